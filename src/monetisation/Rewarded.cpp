#include "monetisation/Rewarded.h"

#include <utility>

#include "platform/sdk/AdNetwork.h"

namespace ts {

TS_REGISTER_COMPONENT(Rewarded)

void Rewarded::Subscribe(AdUnitEvents& events) {
    _revenue = events.RevenuePaid.Add([] {});
    _reward = events.RewardReceived.Add([this] { OnRewardReceived(); });
}

void Rewarded::Unsubscribe(AdUnitEvents& events) {
    events.RevenuePaid.Remove(_revenue);
    events.RewardReceived.Remove(_reward);
}

void Rewarded::Load() { network()->LoadRewardedAd(_adUnitId); }

bool Rewarded::IsReady() const { return network()->IsRewardedAdReady(_adUnitId); }

void Rewarded::Show(int area, const std::string& placement, Callback onRewarded) {
    if (!network()) return;
    _onRewarded = std::move(onRewarded);
    _pendingRequest = ++_lastRequest;
    Request(area, placement);
}

void Rewarded::ShowAd(const std::string& placement) {
    _shownRequest = _pendingRequest;
    network()->ShowRewardedAd(_adUnitId, placement);
}

void Rewarded::OnLoaded() {
    AdUnit::OnLoaded();
    AvailabilityChanged.Raise(true);
}

void Rewarded::OnDisplayed() {
    _displayedRequest = _shownRequest;
    AdUnit::OnDisplayed();
    AvailabilityChanged.Raise(false);
}

void Rewarded::OnRewardReceived() {
    RaiseFinished();
    // The reward of this ad belongs to the request it was shown for; if that request was
    // replaced meanwhile, the newer one was not watched and gets nothing from it.
    if (_onRewarded && _pendingRequest == _displayedRequest) GrantPending();
}

void Rewarded::OnHidden() {
    if (!IsReady() && _onRewarded) GrantPending();
    Load();
}

void Rewarded::OnDisplayFailed() {
    AvailabilityChanged.Raise(false);
    Load();
}

void Rewarded::GrantPending() {
    // Cleared before it runs, so a callback that asks for another ad cannot be run twice.
    Callback reward = std::move(_onRewarded);
    _onRewarded = nullptr;
    _pendingRequest = 0;
    ++_rewards;
    Granting.Raise(_area, _placement);
    reward();
    Granted.Raise();
}

}  // namespace ts
