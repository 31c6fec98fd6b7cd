#pragma once
// The rewarded ad unit: keeps an ad loaded with the same back-off as the interstitial unit,
// announces whether one is ready, shows it on request and runs the request's reward callback
// when the ad was watched. A callback runs at most once, and only the request whose ad was on
// screen is rewarded by that ad's reward: a request replaced by a newer one gets nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"

namespace ts {

class AdNetwork;

class Rewarded : public Component {
    TS_COMPONENT(Rewarded)
public:
    std::string _adUnitId;
    // Fields:
    //   _adUnitId   the rewarded unit's identifier (16 hexadecimal characters)

    Event<int, const std::string&, bool> Requested;
    Event<int, const std::string&, bool> Displayed;
    Event<int, const std::string&, const std::string&> Finished;
    Event<bool> AvailabilityChanged;

    void Fields(FieldSink& f) override;
    void Start() override;
    void OnDestroy() override;

    // A new request replaces a pending one; nothing is shown (and nothing granted) when no ad
    // is ready.
    void Show(int area, const std::string& placement, std::function<void()> onRewarded);

    int retryAttempt() const { return _retryAttempt; }
    bool HasPendingReward() const { return static_cast<bool>(_onRewarded); }
    // Counted for the run report: show requests, ads displayed, rewards granted.
    int requests() const { return _requests; }
    int displays() const { return _displays; }
    int rewards() const { return _rewards; }

private:
    void Load();
    void OnLoaded();
    void OnLoadFailed();
    void OnDisplayed();
    void OnClicked();
    void OnRewardReceived();
    void OnHidden();
    void OnDisplayFailed();
    void GrantPending();
    Routine RetryLater(float seconds);

    int _retryAttempt = 0;
    std::string _placement;
    int _area = 1;
    std::string _result = "watched";
    std::function<void()> _onRewarded;
    uint64_t _pendingRequest = 0;    // the request _onRewarded belongs to
    uint64_t _displayedRequest = 0;  // the request whose ad is (or last was) on screen
    uint64_t _shownRequest = 0;      // the request the last show went out for
    uint64_t _lastRequest = 0;

    int _requests = 0;
    int _displays = 0;
    int _rewards = 0;
    AdNetwork* _network = nullptr;
    RoutineHandle _retry;
    EventHandle _loaded, _loadFailed, _displayed, _clicked, _revenue, _reward, _hidden, _displayFailed;
};

}  // namespace ts
