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
    _network = &scene().System<AdNetwork>();
    AdUnitEvents& events = _network->Events(_adUnitId);
    _loaded = events.Loaded.Add([this] { OnLoaded(); });
    _loadFailed = events.LoadFailed.Add([this] { OnLoadFailed(); });
    _displayed = events.Displayed.Add([this] { OnDisplayed(); });
    _clicked = events.Clicked.Add([this] { OnClicked(); });
    _hidden = events.Hidden.Add([this] { OnHidden(); });
    _displayFailed = events.DisplayFailed.Add([this] { OnDisplayFailed(); });
    Load();
}

void Interstitial::OnDestroy() {
    if (!_network || scene().isTearingDown()) return;
    AdUnitEvents& events = _network->Events(_adUnitId);
    events.Loaded.Remove(_loaded);
    events.LoadFailed.Remove(_loadFailed);
    events.Displayed.Remove(_displayed);
    events.Clicked.Remove(_clicked);
    events.Hidden.Remove(_hidden);
    events.DisplayFailed.Remove(_displayFailed);
}

void Interstitial::Load() { _network->LoadInterstitial(_adUnitId); }

void Interstitial::Show(int area, const std::string& placement) {
    if (!_network) return;
    ++_requests;
    _area = area;
    _placement = placement;
    const bool ready = _network->IsInterstitialReady(_adUnitId);
    Requested.Raise(area, placement, ready);
    if (ready) _network->ShowInterstitial(_adUnitId, placement);
}

void Interstitial::OnLoaded() { _retryAttempt = 0; }

void Interstitial::OnLoadFailed() {
    ++_retryAttempt;
    StopRoutine(_retry);
    _retry = StartRoutine(RetryLater(RetryDelay(_retryAttempt)));
}

Routine Interstitial::RetryLater(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    Load();
}

void Interstitial::OnDisplayed() {
    ++_displays;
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
