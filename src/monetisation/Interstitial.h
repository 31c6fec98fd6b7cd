#pragma once
// The interstitial ad unit: keeps an ad loaded (retrying failed loads after 2, 4, 8, 16, 32 and
// then 64 seconds), shows it when asked and it is ready, and reports every step as events.
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"

namespace ts {

class AdNetwork;

class Interstitial : public Component {
    TS_COMPONENT(Interstitial)
public:
    std::string _adUnitId;
    // Fields:
    //   _adUnitId   the interstitial unit's identifier (16 hexadecimal characters)

    // (area, placement, an ad was ready)
    Event<int, const std::string&, bool> Requested;
    // (area, placement, true)
    Event<int, const std::string&, bool> Displayed;
    // (area, placement, "watched" or "clicked")
    Event<int, const std::string&, const std::string&> Finished;

    void Fields(FieldSink& f) override;
    void Start() override;
    void OnDestroy() override;

    void Show(int area, const std::string& placement);

    int retryAttempt() const { return _retryAttempt; }
    // Counted for the run report: show requests, and ads that were displayed.
    int requests() const { return _requests; }
    int displays() const { return _displays; }
    // Seconds before the next load after the attempt-th failure in a row: 2^min(6, attempt).
    static float RetryDelay(int attempt);

private:
    void Load();
    void OnLoaded();
    void OnLoadFailed();
    void OnDisplayed();
    void OnClicked();
    void OnHidden();
    void OnDisplayFailed();
    Routine RetryLater(float seconds);

    int _retryAttempt = 0;
    std::string _placement;
    int _area = 1;
    std::string _result = "watched";

    int _requests = 0;
    int _displays = 0;
    AdNetwork* _network = nullptr;
    RoutineHandle _retry;
    EventHandle _loaded, _loadFailed, _displayed, _clicked, _hidden, _displayFailed;
};

}  // namespace ts
