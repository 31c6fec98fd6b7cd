#pragma once
// The rewarded ad unit: keeps an ad loaded with the same back-off as the interstitial unit
// (AdUnit), announces whether one is ready, shows it on request and runs the request's reward
// callback when the ad was watched. A callback runs at most once, and only the request whose ad
// was on screen is rewarded by that ad's reward: a request replaced by a newer one gets nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "monetisation/AdUnit.h"
#include "platform/InlineFunction.h"

namespace ts {

class Rewarded : public AdUnit {
    TS_COMPONENT(Rewarded)
public:
    Event<bool> AvailabilityChanged;
    // Around every reward callback the unit runs: (area, placement) before it, nothing after.
    Event<int, const std::string&> Granting;
    Event<> Granted;

    // A new request replaces a pending one; nothing is shown (and nothing granted) when no ad
    // is ready.
    void Show(int area, const std::string& placement, Callback onRewarded);

    bool HasPendingReward() const { return static_cast<bool>(_onRewarded); }
    // Counted for the run report: rewards granted.
    int rewards() const { return _rewards; }

protected:
    void Load() override;
    bool IsReady() const override;
    void ShowAd(const std::string& placement) override;
    void OnLoaded() override;
    void OnDisplayed() override;
    void OnHidden() override;
    void OnDisplayFailed() override;
    void Subscribe(AdUnitEvents& events) override;
    void Unsubscribe(AdUnitEvents& events) override;

private:
    void OnRewardReceived();
    void GrantPending();

    Callback _onRewarded;
    uint64_t _pendingRequest = 0;    // the request _onRewarded belongs to
    uint64_t _displayedRequest = 0;  // the request whose ad is (or last was) on screen
    uint64_t _shownRequest = 0;      // the request the last show went out for
    uint64_t _lastRequest = 0;

    int _rewards = 0;
    EventHandle _revenue, _reward;
};

}  // namespace ts
