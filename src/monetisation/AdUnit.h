#pragma once
// What the interstitial and the rewarded unit share: the unit's identifier, the network's events
// for it, the three events every unit reports (requested, displayed, finished) and keeping an ad
// loaded: a failed load is tried again after 2, 4, 8, 16, 32 and then 64 seconds, and a fill
// starts that count again. Each unit says how it loads and shows and what its events mean.
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"

namespace ts {

class AdNetwork;
struct AdUnitEvents;

class AdUnit : public Component {
public:
    std::string _adUnitId;
    // Fields:
    //   _adUnitId   the unit's identifier (16 hexadecimal characters)

    // (area, placement, an ad was ready)
    Event<int, const std::string&, bool> Requested;
    // (area, placement, true)
    Event<int, const std::string&, bool> Displayed;
    // (area, placement, "watched" or "clicked")
    Event<int, const std::string&, const std::string&> Finished;

    void Fields(FieldSink& f) override;
    void Start() override;
    void OnDestroy() override;

    int retryAttempt() const { return _retryAttempt; }
    // Counted for the run report: show requests, and ads that were displayed.
    int requests() const { return _requests; }
    int displays() const { return _displays; }
    // Seconds before the next load after the attempt-th failure in a row: 2^min(6, attempt).
    static float RetryDelay(int attempt);

protected:
    // The network's calls for this kind of unit.
    virtual void Load() = 0;
    virtual bool IsReady() const = 0;
    virtual void ShowAd(const std::string& placement) = 0;
    // The network's events for this unit, beyond the ones every unit answers alike.
    virtual void OnLoaded();
    virtual void OnDisplayed();
    virtual void OnHidden() = 0;
    virtual void OnDisplayFailed() = 0;
    virtual void Subscribe(AdUnitEvents&) {}
    virtual void Unsubscribe(AdUnitEvents&) {}

    // A show request: counted, remembered for the events that follow, reported, and shown when an
    // ad is ready. Returns whether one was.
    bool Request(int area, const std::string& placement);
    // The ad on screen ran its course: Finished with what the player did, then back to "watched".
    void RaiseFinished();
    AdNetwork* network() const { return _network; }

    int _area = 1;
    static constexpr size_t kPlacementRoom = 64;
    std::string _placement;

private:
    void OnLoadFailed();
    void OnClicked();
    Routine RetryLater(float seconds);

    int _retryAttempt = 0;
    std::string _result = "watched";
    int _requests = 0;
    int _displays = 0;
    AdNetwork* _network = nullptr;
    RoutineHandle _retry;
    EventHandle _loaded, _loadFailed, _displayed, _clicked, _hidden, _displayFailed;
};

}  // namespace ts
