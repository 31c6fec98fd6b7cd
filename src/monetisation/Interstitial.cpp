#include "monetisation/Interstitial.h"

#include <algorithm>
#include <cmath>

#include "platform/Fields.h"
#include "platform/Scene.h"
#include "platform/sdk/AdNetwork.h"

namespace ts {

TS_REGISTER_COMPONENT(Interstitial)

void Interstitial::Fields(FieldSink& f) { f("_adUnitId", _adUnitId); }

float Interstitial::RetryDelay(int attempt) { return std::ldexp(1.0f, std::clamp(attempt, 0, 6)); }

void Interstitial::Start() {
    network_ = &scene().System<AdNetwork>();
    AdUnitEvents& events = network_->Events(_adUnitId);
    loaded_ = events.Loaded.Add([this] { OnLoaded(); });
    loadFailed_ = events.LoadFailed.Add([this] { OnLoadFailed(); });
    displayed_ = events.Displayed.Add([this] { OnDisplayed(); });
    clicked_ = events.Clicked.Add([this] { OnClicked(); });
    hidden_ = events.Hidden.Add([this] { OnHidden(); });
    displayFailed_ = events.DisplayFailed.Add([this] { OnDisplayFailed(); });
    Load();
}

void Interstitial::OnDestroy() {
    if (!network_ || scene().isTearingDown()) return;
    AdUnitEvents& events = network_->Events(_adUnitId);
    events.Loaded.Remove(loaded_);
    events.LoadFailed.Remove(loadFailed_);
    events.Displayed.Remove(displayed_);
    events.Clicked.Remove(clicked_);
    events.Hidden.Remove(hidden_);
    events.DisplayFailed.Remove(displayFailed_);
}

void Interstitial::Load() { network_->LoadInterstitial(_adUnitId); }

void Interstitial::Show(int area, const std::string& placement) {
    if (!network_) return;
    ++requests_;
    _area = area;
    _placement = placement;
    const bool ready = network_->IsInterstitialReady(_adUnitId);
    Requested.Raise(area, placement, ready);
    if (ready) network_->ShowInterstitial(_adUnitId, placement);
}

void Interstitial::OnLoaded() { _retryAttempt = 0; }

void Interstitial::OnLoadFailed() {
    ++_retryAttempt;
    StopRoutine(retry_);
    retry_ = StartRoutine(RetryLater(RetryDelay(_retryAttempt)));
}

Routine Interstitial::RetryLater(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    Load();
}

void Interstitial::OnDisplayed() {
    ++displays_;
    Displayed.Raise(_area, _placement, true);
}

void Interstitial::OnClicked() { _result = "clicked"; }

void Interstitial::OnHidden() {
    const std::string result = _result;
    _result = "watched";
    Finished.Raise(_area, _placement, result);
    Load();
}

void Interstitial::OnDisplayFailed() { Load(); }

}  // namespace ts
