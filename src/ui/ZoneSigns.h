#pragma once
// Signs over the floor zones, so a new player can read what each coloured tile does: one copy
// of a sign template per registered zone of a kind that has a sign, with that kind's label and
// icon. Zones registered later (bought areas) get theirs when they register.
#include <glm/glm.hpp>
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "ui/ZoneSign.h"

namespace ts {

class Zone;
class ZonesHandler;

enum class ZoneSignKind { None, Terminal, Tray, Shelf, CashDesk, GiftCounter, PassiveIncome, WasteBin };

class ZoneSigns : public Component {
    TS_COMPONENT(ZoneSigns)
public:
    // _signTemplate: the sign copied onto each zone; _offset: where it sits in the zone's space.
    // Per kind, the label and the icon sprite; an empty label means that kind has no sign.
    Ref<ZoneSign> _signTemplate;
    glm::vec3 _offset{0.0f, 0.02f, 0.0f};
    std::string _terminalLabel, _terminalIcon;
    std::string _trayLabel, _trayIcon;
    std::string _shelfLabel, _shelfIcon;
    std::string _cashDeskLabel, _cashDeskIcon;
    std::string _giftCounterLabel, _giftCounterIcon;
    std::string _passiveIncomeLabel, _passiveIncomeIcon;
    std::string _wasteBinLabel, _wasteBinIcon;

    void Fields(FieldSink& f) override;
    void Start() override;
    void OnDestroy() override;

    // What a zone does, read from its components: a conveyor's terminal, its output tray, a
    // customer shelf, a cash desk, the gift counter, passive income or the waste bin.
    static ZoneSignKind KindOf(const Zone& zone);
    // The sign put on `zone`, or nullptr when its kind has none (or it has one already).
    ZoneSign* AddSign(Zone& zone);

private:
    const std::string* LabelOf(ZoneSignKind kind, const std::string** icon) const;

    Ref<ZonesHandler> _zonesHandler;
    EventHandle _registeredHandle;
};

}  // namespace ts
