#include "monetisation/Rewarded.h"

#include <utility>

#include "monetisation/Interstitial.h"
#include "platform/Fields.h"
#include "platform/Scene.h"
#include "platform/sdk/AdNetwork.h"

namespace ts {

TS_REGISTER_COMPONENT(Rewarded)

void Rewarded::Fields(FieldSink& f) { f("_adUnitId", _adUnitId); }

void Rewarded::Start() {
    network_ = &scene().System<AdNetwork>();
    AdUnitEvents& events = network_->Events(_adUnitId);
    loaded_ = events.Loaded.Add([this] { OnLoaded(); });
    loadFailed_ = events.LoadFailed.Add([this] { OnLoadFailed(); });
    displayed_ = events.Displayed.Add([this] { OnDisplayed(); });
    clicked_ = events.Clicked.Add([this] { OnClicked(); });
    revenue_ = events.RevenuePaid.Add([] {});
    reward_ = events.RewardReceived.Add([this] { OnRewardReceived(); });
    hidden_ = events.Hidden.Add([this] { OnHidden(); });
    displayFailed_ = events.DisplayFailed.Add([this] { OnDisplayFailed(); });
    Load();
}

void Rewarded::OnDestroy() {
    if (!network_ || scene().isTearingDown()) return;
    AdUnitEvents& events = network_->Events(_adUnitId);
    events.Loaded.Remove(loaded_);
    events.LoadFailed.Remove(loadFailed_);
    events.Displayed.Remove(displayed_);
    events.Clicked.Remove(clicked_);
    events.RevenuePaid.Remove(revenue_);
    events.RewardReceived.Remove(reward_);
    events.Hidden.Remove(hidden_);
    events.DisplayFailed.Remove(displayFailed_);
}

void Rewarded::Load() { network_->LoadRewardedAd(_adUnitId); }

void Rewarded::Show(int area, const std::string& placement, std::function<void()> onRewarded) {
    if (!network_) return;
    ++requests_;
    _area = area;
    _placement = placement;
    _onRewarded = std::move(onRewarded);
    pendingRequest_ = ++lastRequest_;
    const bool ready = network_->IsRewardedAdReady(_adUnitId);
    Requested.Raise(area, placement, ready);
    if (ready) {
        shownRequest_ = pendingRequest_;
        network_->ShowRewardedAd(_adUnitId, placement);
    }
}

void Rewarded::OnLoaded() {
    _retryAttempt = 0;
    AvailabilityChanged.Raise(true);
}

void Rewarded::OnLoadFailed() {
    ++_retryAttempt;
    StopRoutine(retry_);
    retry_ = StartRoutine(RetryLater(Interstitial::RetryDelay(_retryAttempt)));
}

Routine Rewarded::RetryLater(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    Load();
}

void Rewarded::OnDisplayed() {
    ++displays_;
    displayedRequest_ = shownRequest_;
    Displayed.Raise(_area, _placement, true);
    AvailabilityChanged.Raise(false);
}

void Rewarded::OnClicked() { _result = "clicked"; }

void Rewarded::OnRewardReceived() {
    const std::string result = _result;
    _result = "watched";
    Finished.Raise(_area, _placement, result);
    // The reward of this ad belongs to the request it was shown for; if that request was
    // replaced meanwhile, the newer one was not watched and gets nothing from it.
    if (_onRewarded && pendingRequest_ == displayedRequest_) GrantPending();
}

void Rewarded::OnHidden() {
    if (!network_->IsRewardedAdReady(_adUnitId) && _onRewarded) GrantPending();
    Load();
}

void Rewarded::OnDisplayFailed() {
    AvailabilityChanged.Raise(false);
    Load();
}

void Rewarded::GrantPending() {
    // Cleared before it runs, so a callback that asks for another ad cannot be run twice.
    std::function<void()> reward = std::move(_onRewarded);
    _onRewarded = nullptr;
    pendingRequest_ = 0;
    ++rewards_;
    reward();
}

}  // namespace ts
