/*
 * Ties one ad unit to the network's events from start to destruction. A request stores its area
 * and placement, and the display and finish events that follow report those stored values. A
 * failed load schedules another through a routine, while a click only changes the result that the
 * finish will carry.
 */
#include "monetisation/AdUnit.h"

#include <algorithm>
#include <cmath>

#include "platform/Fields.h"
#include "platform/Scene.h"
#include "platform/sdk/AdNetwork.h"

namespace ts {

void AdUnit::Fields(FieldSink& f) { f("_adUnitId", _adUnitId); }

// Attempt 3 gives 8 seconds; the clamp holds attempt 9 at 64 and a negative one at 1.
float AdUnit::RetryDelay(int attempt) { return std::ldexp(1.0f, std::clamp(attempt, 0, 6)); }

void AdUnit::Start() {
    // A request copies its placement here; room for the usual names keeps that off the heap.
    _placement.reserve(kPlacementRoom);
    _network = &scene().System<AdNetwork>();
    AdUnitEvents& events = _network->Events(_adUnitId);
    _loaded = events.Loaded.Add([this] { OnLoaded(); });
    _loadFailed = events.LoadFailed.Add([this] { OnLoadFailed(); });
    _displayed = events.Displayed.Add([this] { OnDisplayed(); });
    _clicked = events.Clicked.Add([this] { OnClicked(); });
    _hidden = events.Hidden.Add([this] { OnHidden(); });
    _displayFailed = events.DisplayFailed.Add([this] { OnDisplayFailed(); });
    // Every subscription is in place before the first load, so its answer finds a listener.
    Subscribe(events);
    Load();
}

void AdUnit::OnDestroy() {
    if (!_network || scene().isTearingDown()) return;
    AdUnitEvents& events = _network->Events(_adUnitId);
    events.Loaded.Remove(_loaded);
    events.LoadFailed.Remove(_loadFailed);
    events.Displayed.Remove(_displayed);
    events.Clicked.Remove(_clicked);
    events.Hidden.Remove(_hidden);
    events.DisplayFailed.Remove(_displayFailed);
    Unsubscribe(events);
}

bool AdUnit::Request(int area, const std::string& placement) {
    ++_requests;
    _area = area;
    _placement = placement;
    // Readiness is read once, so the event, the show and the return value agree.
    const bool ready = IsReady();
    Requested.Raise(area, placement, ready);
    if (ready) ShowAd(placement);
    return ready;
}

void AdUnit::RaiseFinished() {
    // The result is copied and reset before the event goes out, so a listener already finds the
    // unit back at its default.
    const std::string result = _result;
    _result = "watched";
    Finished.Raise(_area, _placement, result);
}

void AdUnit::OnLoaded() { _retryAttempt = 0; }

void AdUnit::OnLoadFailed() {
    ++_retryAttempt;
    // Stopping the pending retry leaves at most one waiting.
    StopRoutine(_retry);
    _retry = StartRoutine(RetryLater(RetryDelay(_retryAttempt)));
}

Routine AdUnit::RetryLater(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    Load();
}

void AdUnit::OnDisplayed() {
    ++_displays;
    Displayed.Raise(_area, _placement, true);
}

void AdUnit::OnClicked() { _result = "clicked"; }

}  // namespace ts
