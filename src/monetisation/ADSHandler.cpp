/*
 * Decides when ads may appear. Awake subscribes to shop events and sends them to ShowInterstitial,
 * directly or through the busy-boosters check, or to ShowRewarded. Both kinds of ad start the same
 * cool-down, which blocks interstitials and booster offers for _adsDelay; interstitials also wait
 * for the tutorial's end. Each subscription adds its own undo step to _unsubscribe, and OnDestroy
 * runs them all.
 */
#include "monetisation/ADSHandler.h"

#include "boosters/Boosters.h"
#include "boosters/InGameBoosters.h"
#include "boosters/OfferWindow.h"
#include "constructor/ToyButtonsHandler.h"
#include "constructor/ToyPartButton.h"
#include "monetisation/Interstitial.h"
#include "monetisation/Rewarded.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/Button.h"
#include "progression/BuyZone.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ShelfMarker.h"
#include "tutorial/TutorialHandler.h"
#include "ui/Popup.h"
#include "world/Zone.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(ADSHandler)

void ADSHandler::Fields(FieldSink& f) {
    f("_interstitial", _interstitial);
    f("_rewarded", _rewarded);
    f("_adsDelay", _adsDelay);
    f("_debuggerButton", _debuggerButton);
    f("_zonesHandler", _zonesHandler);
    f("_popups", _popups);
    f("_tutorialHandler", _tutorialHandler);
    f("_offerWindow", _offerWindow);
    f("_boosters", _boosters);
    f("_inGameBoosters", _inGameBoosters);
    f("_toyButtonsHandler", _toyButtonsHandler);
    f("_upgradesPopup", _upgradesPopup);
}

// Works for any type with a RewardedAdRequested event, so boosters, buy zones, part buttons and
// upgrade panels share one path to ShowRewarded. The undo step holds a Ref, because the requester
// may be destroyed before this handler.
template <class Requester>
void ADSHandler::ListenForRewarded(Requester& requester) {
    EventHandle handle = requester.RewardedAdRequested.Add(
        [this](int area, const std::string& placement, const Callback& onRewarded) {
            ShowRewarded(area, placement, onRewarded);
        });
    const Ref<Requester> ref(&requester);
    _unsubscribe.push_back([ref, handle]() mutable {
        if (Requester* r = ref.Get()) r->RewardedAdRequested.Remove(handle);
    });
}

void ADSHandler::Awake() {
    // 1. Buy zones: bought, or left before they were paid off.
    if (ZonesHandler* zones = _zonesHandler.Get()) {
        for (const Ref<BuyZone>& ref : zones->_allBuyZone) {
            BuyZone* zone = ref.Get();
            if (!zone) continue;
            // The name is copied into both listeners and becomes the ad's placement; it stays as
            // read here even if the object is renamed later.
            const std::string name = zone->gameObject().name;
            EventHandle bought = zone->BoughtByPlayer.Add([this, ref, name] {
                if (BuyZone* z = ref.Get()) ShowInterstitial(z->AreaNumber(), name);
            });
            // Buying the zone asks for an interstitial directly, while walking away unpaid does so
            // only when all boosters are active.
            EventHandle left = zone->LeftUnpaid.Add([this, ref, name] {
                if (BuyZone* z = ref.Get()) ShowInterstitialIfBoostersBusy(z->AreaNumber(), name);
            });
            _unsubscribe.push_back([ref, bought, left]() mutable {
                if (BuyZone* z = ref.Get()) {
                    z->BoughtByPlayer.Remove(bought);
                    z->LeftUnpaid.Remove(left);
                }
            });
        }
    }
    // 2. Popups whose closing may show an interstitial.
    for (const Ref<Popup>& ref : _popups) {
        Popup* popup = ref.Get();
        if (!popup) continue;
        // A popup has no zone to take an area number from, so -1 is passed instead.
        EventHandle handle = popup->Hidden.Add([this] { ShowInterstitial(-1, kPopupClosedPlacement); });
        _unsubscribe.push_back([ref, handle]() mutable {
            if (Popup* p = ref.Get()) p->Hidden.Remove(handle);
        });
    }
    // 3. The tutorial's end: free play.
    if (TutorialHandler* tutorial = _tutorialHandler.Get()) {
        EventHandle handle = tutorial->AddFreePlayStartedListener([this] { OnTutorialCompleted(); });
        const Ref<TutorialHandler> ref(tutorial);
        _unsubscribe.push_back([ref, handle]() mutable {
            if (TutorialHandler* t = ref.Get()) t->RemoveFreePlayStartedListener(handle);
        });
    }
    // 4. Zones are hooked up a second after they register. Those of the scene file may have
    // registered before this handler was created; they are hooked up the same way.
    if (ZonesHandler* zones = _zonesHandler.Get()) {
        // Present zones are handled by the loop and later ones by the event. Nothing registers
        // between the two steps, because the hook-up routine waits before it does any work.
        for (const Ref<Zone>& zone : zones->Zones())
            if (zone) StartRoutine(ZoneHookUp(zone));
        EventHandle handle = zones->ZoneRegistered.Add([this](Zone* zone) {
            if (zone) StartRoutine(ZoneHookUp(zone));
        });
        const Ref<ZonesHandler> ref(zones);
        _unsubscribe.push_back([ref, handle]() mutable {
            if (ZonesHandler* z = ref.Get()) z->ZoneRegistered.Remove(handle);
        });
    }
    // 5. An offer closed without taking it.
    if (OfferWindow* offer = _offerWindow.Get()) {
        // The placement text is built in a member that is reused, so a prefix and title that fit
        // the reserved room cause no allocation when an offer closes.
        _closedOfferPlacement.reserve(kPlacementRoom);
        EventHandle handle = offer->AddClosedListener([this](const std::string& title) {
            _closedOfferPlacement.assign(kOfferWindowPlacementPrefix).append(title);
            ShowInterstitial(-1, _closedOfferPlacement);
        });
        const Ref<OfferWindow> ref(offer);
        _unsubscribe.push_back([ref, handle]() mutable {
            if (OfferWindow* o = ref.Get()) o->Closed.Remove(handle);
        });
    }
    // 6. Every requester of a rewarded ad.
    if (Boosters* boosters = _boosters.Get()) ListenForRewarded(*boosters);
    if (ZonesHandler* zones = _zonesHandler.Get())
        for (const Ref<BuyZone>& ref : zones->_allBuyZone)
            if (BuyZone* zone = ref.Get()) ListenForRewarded(*zone);
    if (ToyButtonsHandler* buttons = _toyButtonsHandler.Get())
        for (const Ref<ToyPartButton>& ref : buttons->_toyPartButtons)
            if (ToyPartButton* button = ref.Get()) ListenForRewarded(*button);
    if (UpgradesPopup* upgrades = _upgradesPopup.Get()) {
        // Upgrade panels are not in a list that could be walked here, so each is hooked up when
        // the popup announces it.
        EventHandle handle = upgrades->PanelAdded.Add([this](UpgradePanel& panel) { ListenForRewarded(panel); });
        const Ref<UpgradesPopup> ref(upgrades);
        _unsubscribe.push_back([ref, handle]() mutable {
            if (UpgradesPopup* u = ref.Get()) u->PanelAdded.Remove(handle);
        });
    }
    // 7. Whether a rewarded ad is loaded decides whether boosters are offered.
    if (Rewarded* rewarded = _rewarded.Get()) {
        EventHandle handle = rewarded->AvailabilityChanged.Add([this](bool available) { SetRewardedAvailable(available); });
        const Ref<Rewarded> ref(rewarded);
        _unsubscribe.push_back([ref, handle]() mutable {
            if (Rewarded* r = ref.Get()) r->AvailabilityChanged.Remove(handle);
        });
    }
    // 8. The mediation debugger.
    if (Button* debugger = _debuggerButton.Get()) {
        EventHandle handle = debugger->onClick.Add([this] { scene().System<AdNetwork>().ShowMediationDebugger(); });
        const Ref<Button> ref(debugger);
        _unsubscribe.push_back([ref, handle]() mutable {
            if (Button* b = ref.Get()) b->onClick.Remove(handle);
        });
    }
}

// The listeners capture this handler, so they must be gone before it is. The list also holds the
// steps that ZoneHookUp added long after Awake.
void ADSHandler::OnDestroy() {
    for (auto& undo : _unsubscribe) undo();
    _unsubscribe.clear();
}

// Sets readiness directly, so the next event can show an interstitial even while a rewarded
// request's cool-down is still counting.
void ADSHandler::OnTutorialCompleted() {
    _tutorialDone = true;
    _isReadyToShowInterstitial = true;
}

void ADSHandler::ShowInterstitial(int area, const std::string& placement) {
    // Interstitials wait for the end of the tutorial even when a rewarded request's cool-down
    // has already ended before it: the tutorial is never interrupted by an ad.
    if (!_isReadyToShowInterstitial || !_tutorialDone) return;
    // Counts requests that passed the check, not ads shown: the count rises and the cool-down
    // starts even with no _interstitial set.
    ++interstitialsRequested;
    if (Interstitial* interstitial = _interstitial.Get()) interstitial->Show(area, placement);
    StartCoolDown();
}

// With no boosters object the condition cannot be met, so nothing is shown.
void ADSHandler::ShowInterstitialIfBoostersBusy(int area, const std::string& placement) {
    const Boosters* boosters = _boosters.Get();
    if (!boosters || !boosters->AreAllBoostersActive()) return;
    ShowInterstitial(area, placement);
}

// Neither the tutorial nor the cool-down holds back a rewarded request; it goes straight on, with
// the callback handed to Rewarded.
void ADSHandler::ShowRewarded(int area, const std::string& placement, const Callback& onRewarded) {
    ++rewardedRequested;
    if (Rewarded* rewarded = _rewarded.Get()) rewarded->Show(area, placement, onRewarded);
    // The cool-down starts over, and zones waiting for their hook-up are left unhooked.
    StopAllRoutines();
    StartCoolDown();
}

// Follows whether an ad is loaded, separately from SetOfferAllowed, which follows the cool-down.
// Boosters keeps the two answers in different flags, so neither overwrites the other.
void ADSHandler::SetRewardedAvailable(bool value) {
    if (Boosters* boosters = _boosters.Get()) boosters->_isRewardedAvailable = value;
    if (InGameBoosters* inGame = _inGameBoosters.Get()) inGame->_isSpawnAllowed = value;
}

void ADSHandler::SetOfferAllowed(bool value) {
    if (Boosters* boosters = _boosters.Get()) boosters->_isOfferAllowed = value;
}

void ADSHandler::StartCoolDown() {
    // Two running at once would let the older one open the way early: the tutorial's end makes
    // interstitials ready while a rewarded request's cool-down may still run.
    StopRoutine(_coolDown);
    _coolDown = StartRoutine(CoolDown(_adsDelay));
}

// With a duration of 1 and frames of 0.4 the sum goes 0.4, 0.8, 1.2, so the way opens on the third
// frame; a duration of 0 skips the loop. If the routine is stopped midway both flags stay closed,
// so whoever stops it must start another, as StartCoolDown and ShowRewarded do.
Routine ADSHandler::CoolDown(float duration) {
    _isReadyToShowInterstitial = false;
    SetOfferAllowed(false);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await NextFrame();
        elapsed += time().deltaTime;
    }
    _isReadyToShowInterstitial = true;
    SetOfferAllowed(true);
}

// The zone is passed as a Ref by value: the routine keeps its own copy across the wait and looks
// the zone up again afterwards, since it may have been destroyed meanwhile.
Routine ADSHandler::ZoneHookUp(Ref<Zone> zoneRef) {
    co_await WaitForSecondsRealtime(kZoneHookUpDelay);
    Zone* zone = zoneRef.Get();
    if (!zone) co_return;
    // Counts every zone that survived the wait, including those with neither a cash desk nor a
    // shelf.
    ++_hookedUpZones;
    if (CashMachineMarker* desk = zone->gameObject().GetComponent<CashMachineMarker>()) {
        const Ref<Zone> ref(zone);
        const std::string name = desk->gameObject().name;
        EventHandle handle = desk->AddPlayerLeftAfterChangeListener([this, ref, name] {
            if (Zone* z = ref.Get()) ShowInterstitialIfBoostersBusy(z->AreaNumber(), name);
        });
        const Ref<CashMachineMarker> deskRef(desk);
        _unsubscribe.push_back([deskRef, handle]() mutable {
            if (CashMachineMarker* d = deskRef.Get()) d->RemovePlayerLeftAfterChangeListener(handle);
        });
    }
    // Shelves in area 1 never lead to an interstitial: a refill there is not listened to, while
    // one in area 2 is. Cash desks have no such limit.
    if (ShelfMarker* shelf = zone->gameObject().GetComponent<ShelfMarker>(); shelf && zone->AreaNumber() > 1) {
        const Ref<Zone> ref(zone);
        const std::string name = shelf->gameObject().name;
        EventHandle handle = shelf->AddRefilledListener([this, ref, name] {
            if (Zone* z = ref.Get()) ShowInterstitialIfBoostersBusy(z->AreaNumber(), name);
        });
        const Ref<ShelfMarker> shelfRef(shelf);
        _unsubscribe.push_back([shelfRef, handle]() mutable {
            if (ShelfMarker* s = shelfRef.Get()) s->RemoveRefilledListener(handle);
        });
    }
}

}  // namespace ts
