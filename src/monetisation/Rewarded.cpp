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
    _network = &scene().System<AdNetwork>();
    AdUnitEvents& events = _network->Events(_adUnitId);
    _loaded = events.Loaded.Add([this] { OnLoaded(); });
    _loadFailed = events.LoadFailed.Add([this] { OnLoadFailed(); });
    _displayed = events.Displayed.Add([this] { OnDisplayed(); });
    _clicked = events.Clicked.Add([this] { OnClicked(); });
    _revenue = events.RevenuePaid.Add([] {});
    _reward = events.RewardReceived.Add([this] { OnRewardReceived(); });
    _hidden = events.Hidden.Add([this] { OnHidden(); });
    _displayFailed = events.DisplayFailed.Add([this] { OnDisplayFailed(); });
    Load();
}

void Rewarded::OnDestroy() {
    if (!_network || scene().isTearingDown()) return;
    AdUnitEvents& events = _network->Events(_adUnitId);
    events.Loaded.Remove(_loaded);
    events.LoadFailed.Remove(_loadFailed);
    events.Displayed.Remove(_displayed);
    events.Clicked.Remove(_clicked);
    events.RevenuePaid.Remove(_revenue);
    events.RewardReceived.Remove(_reward);
    events.Hidden.Remove(_hidden);
    events.DisplayFailed.Remove(_displayFailed);
}

void Rewarded::Load() { _network->LoadRewardedAd(_adUnitId); }

void Rewarded::Show(int area, const std::string& placement, std::function<void()> onRewarded) {
    if (!_network) return;
    ++_requests;
    _area = area;
    _placement = placement;
    _onRewarded = std::move(onRewarded);
    _pendingRequest = ++_lastRequest;
    const bool ready = _network->IsRewardedAdReady(_adUnitId);
    Requested.Raise(area, placement, ready);
    if (ready) {
        _shownRequest = _pendingRequest;
        _network->ShowRewardedAd(_adUnitId, placement);
    }
}

void Rewarded::OnLoaded() {
    _retryAttempt = 0;
    AvailabilityChanged.Raise(true);
}

void Rewarded::OnLoadFailed() {
    ++_retryAttempt;
    StopRoutine(_retry);
    _retry = StartRoutine(RetryLater(Interstitial::RetryDelay(_retryAttempt)));
}

Routine Rewarded::RetryLater(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    Load();
}

void Rewarded::OnDisplayed() {
    ++_displays;
    _displayedRequest = _shownRequest;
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
    if (_onRewarded && _pendingRequest == _displayedRequest) GrantPending();
}

void Rewarded::OnHidden() {
    if (!_network->IsRewardedAdReady(_adUnitId) && _onRewarded) GrantPending();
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
    _pendingRequest = 0;
    ++_rewards;
    reward();
}

}  // namespace ts
