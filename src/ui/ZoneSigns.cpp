/*
 * Puts a labelled sign on each floor zone whose kind has one. Start walks the zones already
 * registered and then subscribes for later ones; both paths end in AddSign. There KindOf sorts the
 * zone by its components, LabelOf picks that kind's texts, and a copy of the template becomes a
 * child of the zone. The copy's object name marks a zone as done, so AddSign can be called again
 * for the same zone.
 */
#include "ui/ZoneSigns.h"

#include "customers/GiftBoxesZone.h"
#include "world/Container.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "shopfloor/PassiveEarningZone.h"
#include "shopfloor/WasteBinZone.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(ZoneSigns)

namespace {
// The copy's object name, so a zone never gets a second sign.
constexpr const char* kSignName = "ZoneSign";
}  // namespace

void ZoneSigns::Fields(FieldSink& f) {
    f("_signTemplate", _signTemplate);
    f("_offset", _offset);
    f("_terminalLabel", _terminalLabel);
    f("_terminalIcon", _terminalIcon);
    f("_trayLabel", _trayLabel);
    f("_trayIcon", _trayIcon);
    f("_shelfLabel", _shelfLabel);
    f("_shelfIcon", _shelfIcon);
    f("_cashDeskLabel", _cashDeskLabel);
    f("_cashDeskIcon", _cashDeskIcon);
    f("_giftCounterLabel", _giftCounterLabel);
    f("_giftCounterIcon", _giftCounterIcon);
    f("_passiveIncomeLabel", _passiveIncomeLabel);
    f("_passiveIncomeIcon", _passiveIncomeIcon);
    f("_wasteBinLabel", _wasteBinLabel);
    f("_wasteBinIcon", _wasteBinIcon);
}

void ZoneSigns::Start() {
    if (!_signTemplate) {
        WarnOnce("noTemplate", "_signTemplate is not set; the floor zones carry no signs");
        return;
    }
    ZonesHandler* zones = scene().FindObjectOfType<ZonesHandler>();
    if (!zones) {
        WarnOnce("noZones", "the scene has no ZonesHandler; the floor zones carry no signs");
        return;
    }
    // Kept so that OnDestroy removes the handler, which captures this, from the same ZonesHandler
    // it was added to.
    _zonesHandler = zones;
    for (const Ref<Zone>& ref : zones->Zones())
        if (Zone* zone = ref.Get()) AddSign(*zone);
    _registeredHandle = zones->ZoneRegistered.Add([this](Zone* zone) {
        if (zone) AddSign(*zone);
    });
}

void ZoneSigns::OnDestroy() {
    if (ZonesHandler* zones = _zonesHandler.Get()) zones->ZoneRegistered.Remove(_registeredHandle);
}

// The first match wins, so the order of the tests matters. The three casts at the top also accept
// derived classes, while the container tests further down demand the exact type.
ZoneSignKind ZoneSigns::KindOf(const Zone& zone) {
    const GameObject& go = zone.gameObject();
    if (dynamic_cast<const ConveyorZone*>(&zone)) return ZoneSignKind::Terminal;
    if (dynamic_cast<const GiftBoxesZone*>(&zone)) return ZoneSignKind::GiftCounter;
    if (dynamic_cast<const PassiveEarningZone*>(&zone)) return ZoneSignKind::PassiveIncome;
    const auto* holding = dynamic_cast<const ContainerZone*>(&zone);
    // Buy zones, upgrade desks and the like explain themselves (a price, a panel).
    if (!holding || &zone.Type() != &ContainerZone::StaticType()) return ZoneSignKind::None;
    // Tested before the contents, so a bin keeps its own sign whatever its container zone holds or
    // accepts.
    if (go.GetComponent<WasteBinZone>()) return ZoneSignKind::WasteBin;
    if (holding->_portableType == PortableType::Money)
        // A desk's tray is where customers pay; other money piles are just money to pick up.
        return go.GetComponent<CashMachineMarker>() || holding->IsAbleToCustomers() ? ZoneSignKind::CashDesk
                                                                                     : ZoneSignKind::None;
    // Customer access outranks _canTakeItems: a non-money zone with both set is a Shelf, and only
    // one closed to customers can be a Tray.
    if (holding->IsAbleToCustomers()) return ZoneSignKind::Shelf;
    if (holding->_canTakeItems) return ZoneSignKind::Tray;
    return ZoneSignKind::None;
}

// Returns pointers to this component's own strings, so nothing is copied and they last no longer
// than it does. For None the result is null and *icon is left untouched; the caller must check the
// result before reading the icon.
const std::string* ZoneSigns::LabelOf(ZoneSignKind kind, const std::string** icon) const {
    switch (kind) {
        case ZoneSignKind::Terminal: *icon = &_terminalIcon; return &_terminalLabel;
        case ZoneSignKind::Tray: *icon = &_trayIcon; return &_trayLabel;
        case ZoneSignKind::Shelf: *icon = &_shelfIcon; return &_shelfLabel;
        case ZoneSignKind::CashDesk: *icon = &_cashDeskIcon; return &_cashDeskLabel;
        case ZoneSignKind::GiftCounter: *icon = &_giftCounterIcon; return &_giftCounterLabel;
        case ZoneSignKind::PassiveIncome: *icon = &_passiveIncomeIcon; return &_passiveIncomeLabel;
        case ZoneSignKind::WasteBin: *icon = &_wasteBinIcon; return &_wasteBinLabel;
        case ZoneSignKind::None: break;
    }
    return nullptr;
}

ZoneSign* ZoneSigns::AddSign(Zone& zone) {
    ZoneSign* original = _signTemplate.Get();
    if (!original) return nullptr;
    const std::string* icon = nullptr;
    const std::string* label = LabelOf(KindOf(zone), &icon);
    // Covers both a kind without a sign and one whose label was left empty; past this line icon is
    // set too.
    if (!label || label->empty()) return nullptr;
    Transform& parent = zone.transform();
    // Only direct children are searched, which is enough because the copy is created directly
    // under the zone.
    for (const Transform* child : parent.children())
        if (child->gameObject().name == kSignName) return nullptr;
    GameObject& copy = scene().Instantiate(original->gameObject(), &parent);
    // Without this name the search above would miss the copy, and a second call would add another
    // sign.
    copy.name = kSignName;
    copy.transform().SetLocalPosition(_offset);
    // The template may be kept switched off in the scene; its copy must show all the same.
    copy.SetActive(true);
    ZoneSign* sign = copy.GetComponent<ZoneSign>();
    // The icon may be empty: ZoneSign::Show then disables the image and leaves the label alone.
    if (sign) sign->Show(*label, *icon);
    return sign;
}

}  // namespace ts
