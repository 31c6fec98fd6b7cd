#pragma once
// The one place that decides when ads are shown. Certain moments of play (a zone bought or left
// unpaid, a popup or offer closed, a shelf refilled, money taken from a desk) may show an
// interstitial, never within a cool-down of the last ad request and never before the tutorial
// is over. Every request for a rewarded ad in the game comes here and goes on to the rewarded
// unit, which grants the thing only for a watched ad.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/InlineFunction.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace ts {

class Boosters;
class Button;
class InGameBoosters;
class Interstitial;
class OfferWindow;
class Popup;
class Rewarded;
class ToyButtonsHandler;
class TutorialHandler;
class UpgradesPopup;
class Zone;
class ZonesHandler;

class ADSHandler : public Component {
    TS_COMPONENT(ADSHandler)
public:
    Ref<Interstitial> _interstitial;
    Ref<Rewarded> _rewarded;
    float _adsDelay = 60.0f;
    Ref<Button> _debuggerButton;
    Ref<ZonesHandler> _zonesHandler;
    std::vector<Ref<Popup>> _popups;
    Ref<TutorialHandler> _tutorialHandler;
    Ref<OfferWindow> _offerWindow;
    Ref<Boosters> _boosters;
    Ref<InGameBoosters> _inGameBoosters;
    Ref<ToyButtonsHandler> _toyButtonsHandler;
    Ref<UpgradesPopup> _upgradesPopup;
    // Fields:
    //   _interstitial, _rewarded   the ad units
    //   _adsDelay                  seconds of cool-down after any ad request
    //   _debuggerButton            optional: opens the network's mediation debugger
    //   _zonesHandler              the zone registry (buy zones, desks, shelves)
    //   _popups                    popups whose closing may show an interstitial
    //   _tutorialHandler           its free play starting ends the tutorial
    //   _offerWindow, _boosters, _inGameBoosters   the boosters
    //   _toyButtonsHandler         the constructor's part buttons
    //   _upgradesPopup             announces the upgrade panels as they are made

    static constexpr float kZoneHookUpDelay = 1.0f;
    static constexpr const char* kPopupClosedPlacement = "Popup closed";
    static constexpr const char* kOfferWindowPlacementPrefix = "OfferWindow: ";

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    bool IsReadyToShowInterstitial() const { return _isReadyToShowInterstitial; }
    bool IsTutorialDone() const { return _tutorialDone; }
    // The tutorial's completion: interstitials may be shown from now on.
    void OnTutorialCompleted();

    // Counters for the run report.
    int interstitialsRequested = 0;
    int rewardedRequested = 0;
    // Zones whose hook-up ran to its end (desks and shelves among them are listened to).
    int hookedUpZones() const { return _hookedUpZones; }

private:
    void ShowInterstitial(int area, const std::string& placement);
    void ShowInterstitialIfBoostersBusy(int area, const std::string& placement);
    void ShowRewarded(int area, const std::string& placement, const Callback& onRewarded);
    void SetRewardedAvailable(bool value);
    void SetOfferAllowed(bool value);
    // Starts the cool-down over: one that still runs is stopped first.
    void StartCoolDown();
    Routine CoolDown(float duration);
    Routine ZoneHookUp(Ref<Zone> zone);
    // Subscribes ShowRewarded to a requester's event and remembers how to unsubscribe.
    template <class Requester>
    void ListenForRewarded(Requester& requester);

    bool _isReadyToShowInterstitial = false;
    bool _tutorialDone = false;
    int _hookedUpZones = 0;
    RoutineHandle _coolDown;

    // "OfferWindow: <title>", written here for each closed offer (room kept for the usual titles).
    static constexpr size_t kPlacementRoom = 64;
    std::string _closedOfferPlacement;

    // Every subscription, undone when the handler goes.
    std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace ts
