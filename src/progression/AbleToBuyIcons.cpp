/*
 * Keeps a marker's picture and floor effect in step with whether a matching toy head can be
 * bought. Awake finds the handlers and picks out the buttons of the marker's colour; Start
 * subscribes to zones, production and purchases, then refreshes once. After that the events drive
 * Refresh, which asks the buttons again and switches the highlight. A first highlight, remembered
 * in the preferences, is laid over that result until a later Refresh replaces it.
 */
#include "progression/AbleToBuyIcons.h"

#include <string>

#include "constructor/ConstructorStates.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/TweenAnimation.h"
#include "platform/ui/Image.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "ui/LevelEventsListener.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(AbleToBuyIcons)

void AbleToBuyIcons::Fields(FieldSink& f) {
    f("_fullToy", _fullToy);
    f("_zoneFX", _zoneFX);
    f("_tipToBuy", _tipToBuy);
    f("_portableType", _portableType);
    f("_ableToBuyColor", _ableToBuyColor);
}

void AbleToBuyIcons::Awake() {
    _zonesHandler = scene().FindObjectOfType<ZonesHandler>();
    if (LevelEventsListener* level = scene().FindObjectOfType<LevelEventsListener>(true)) {
        _toyTemplate = level->ToyTemplate;
        _constructorStates = level->ConstructorStates;
    }
    if (ToyTemplate* t = _toyTemplate.Get()) _headButtons = t->HeadButtons;
    // Buttons of other colours are dropped here, so Refresh and the purchase listeners deal only
    // with this marker's colour.
    for (const Ref<ToyPartButton>& ref : _headButtons)
        if (const ToyPartButton* b = ref.Get(); b && b->_portableType == _portableType) _colourHeadButtons.push_back(ref);
    if (!_toyTemplate)
        Log::WarnOnce("AbleToBuyIcons.NoTemplate",
                      gameObject().Path() + ": no LevelEventsListener with a ToyTemplate; the marker never lights up");
}

void AbleToBuyIcons::Start() {
    if (ZonesHandler* zones = _zonesHandler.Get()) {
        // Desks registered later are caught by this listener, those already present by the loop
        // below.
        _zoneRegisteredHandle = zones->ZoneRegistered.Add([this](Zone* zone) {
            ListenToCashDesk(zone);
            Refresh();
        });
        for (const Ref<Zone>& zone : zones->Zones()) ListenToCashDesk(zone.Get());
    }
    if (ConstructorStates* states = _constructorStates.Get())
        _productionHandle = states->ProductionStarted.Add([this] { OnProductionStarted(); });
    for (const Ref<ToyPartButton>& ref : _colourHeadButtons)
        if (ToyPartButton* b = ref.Get()) _buttonListeners.push_back({ref, b->Bought.Add([this](ToyPartButton&) { Refresh(); })});
    // Must be read before the first Refresh: that may already tint the picture, and the highlight
    // colour would then be kept as the one to return to.
    if (const Image* image = _fullToy.Get()) _originalColor = image->color;
    Refresh();

    const ZonesHandler* zones = _zonesHandler.Get();
    const size_t conveyors = zones ? zones->GetConveyors(PortableType::Any).size() : 0;
    // The count is part of the key: with two conveyors it is "FirstBoughtConveyor2", so a third
    // conveyor gives a new key and a new first highlight. Without a handler the count is 0.
    const std::string key = kFirstBoughtConveyorKey + std::to_string(conveyors);
    Preferences& prefs = scene().preferences();
    if (prefs.HasKey(key)) return;
    if (GameObject* fx = _zoneFX.Get()) fx->SetActive(true);
    // Comes after Refresh, which would otherwise switch the effect and highlight off again when no
    // head is affordable.
    _firstHighlight = true;
    SetHighlight(true);
    prefs.SetInt(key, 1);
    if (prefs.HasKey(kBlueTutorialFinishedKey))
        if (GameObject* tip = _tipToBuy.Get()) tip->SetActive(true);
}

// The listeners capture this, so they are removed by handle before the marker goes. Each source is
// reached through its Ref because it may have been destroyed first.
void AbleToBuyIcons::OnDestroy() {
    if (ZonesHandler* zones = _zonesHandler.Get()) zones->ZoneRegistered.Remove(_zoneRegisteredHandle);
    if (ConstructorStates* states = _constructorStates.Get()) states->ProductionStarted.Remove(_productionHandle);
    for (ButtonListener& l : _buttonListeners)
        if (ToyPartButton* b = l.button.Get()) b->Bought.Remove(l.handle);
    for (DeskListener& l : _deskListeners)
        if (ContainerZone* z = l.zone.Get()) z->RemovePlayerLeftListener(l.handle);
    _buttonListeners.clear();
    _deskListeners.clear();
}

void AbleToBuyIcons::ListenToCashDesk(Zone* zone) {
    // After money is picked up at a desk the player may afford a head.
    if (!zone || !zone->gameObject().GetComponent<CashMachineMarker>()) return;
    auto* desk = dynamic_cast<ContainerZone*>(zone);
    // The zone found may be another component on the desk's object, so the container is looked up
    // beside it.
    if (!desk) desk = zone->gameObject().GetComponent<ContainerZone>();
    if (!desk) return;
    // A desk can be offered more than once, by the initial loop and by the event; a second
    // listener would refresh twice for each visit.
    for (const DeskListener& l : _deskListeners)
        if (l.zone.Get() == desk) return;
    _deskListeners.push_back({Ref<ContainerZone>(desk), desk->AddPlayerLeftListener([this](ContainerZone*, int) { Refresh(); })});
}

void AbleToBuyIcons::Refresh() {
    _anyAffordable = false;
    for (const Ref<ToyPartButton>& ref : _colourHeadButtons) {
        const ToyPartButton* button = ref.Get();
        if (!button) continue;
        const bool state = button->CanBuyNow();
        // Only heads count, and the first affordable one settles it. With heads that are
        // unaffordable, affordable, unaffordable, the highlight goes off, then on, and the third
        // cannot turn it off.
        if (button->_partType == PartType::Head && !_anyAffordable) {
            SetHighlight(state);
            if (state) _anyAffordable = true;
        }
    }
    if (GameObject* fx = _zoneFX.Get()) fx->SetActive(_anyAffordable);
}

void AbleToBuyIcons::SetHighlight(bool on) {
    _highlighted = on;
    Image* image = _fullToy.Get();
    if (!image) return;
    TweenAnimation* pulse = image->gameObject().GetComponent<TweenAnimation>();
    if (on) {
        if (pulse) pulse->DOPlay();
        image->SetColor(_ableToBuyColor);
    } else {
        if (pulse) pulse->DOPause();
        image->SetColor(_originalColor);
    }
}

void AbleToBuyIcons::OnProductionStarted() {
    // Only the first production start after a first highlight matters: it hides the hint and lets
    // Refresh bring the marker back to what is affordable.
    if (!_firstHighlight) return;
    if (GameObject* tip = _tipToBuy.Get()) tip->SetActive(false);
    Refresh();
    _firstHighlight = false;
}

}  // namespace ts
