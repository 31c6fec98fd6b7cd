#pragma once
// The upgrade desk: standing on it opens the upgrades popup; an effect on the floor shows while
// something there can be bought.
#include "platform/Event.h"
#include "platform/Object.h"
#include "world/Zone.h"

namespace ts {

class GameObject;
class UpgradesPopup;

class UpgradesZone : public Zone {
    TS_COMPONENT(UpgradesZone)
public:
    Ref<GameObject> _ableVFX;
    // Fields:
    //   _ableVFX  floor effect shown while some upgrade is affordable

    void Fields(FieldSink& f) override;
    void Start() override;
    void OnDestroy() override;

    void DoAction(int times) override;
    void OnPlayerExit(Player* player) override;

    UpgradesPopup* GetPopup() const { return _upgradesPopup.Get(); }

private:
    UpgradesPopup* FindPopup();
    void SetPopupOpen(bool open);

    Ref<UpgradesPopup> _upgradesPopup;
    EventHandle _affordableHandle;
};

}  // namespace ts
