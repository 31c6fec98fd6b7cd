#pragma once
// Spawns booster objects on the shop floor from time to time, at free spots of the areas opened
// so far: one pass per opened area, never more than three objects of a kind, never a kind that
// is already running on screen, and only while a rewarded ad is loaded.
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace ts {

class Boosters;
class InGameBooster;
class InGameBoosterPlace;
class NewArea;

class InGameBoosters : public Component {
    TS_COMPONENT(InGameBoosters)
public:
    float _minTimeDelay = 30.0f;
    float _maxTimeDelay = 60.0f;
    float _timeToShowBooster = 30.0f;
    std::vector<Ref<InGameBooster>> _inGameBoostersPref;
    std::vector<Ref<NewArea>> _newAreas;
    std::vector<Ref<InGameBoosterPlace>> _boosterPlaces;
    Ref<Boosters> _boosters;
    // Fields:
    //   _minTimeDelay, _maxTimeDelay   bounds of the random pause (real seconds) between passes
    //   _timeToShowBooster             lifetime of a spawned object, real seconds
    //   _inGameBoostersPref            templates, one or more per kind
    //   _newAreas                      areas whose opening in play lets more boosters appear
    //   _boosterPlaces                 the spots
    //   _boosters                      the screen boosters' coordinator

    static constexpr int kMaxAlivePerKind = 3;

    // Run-time.
    bool _isSpawnAllowed = false;  // a rewarded ad is loaded

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // An area was opened in play (restored areas do not count).
    void SetOpenedArea(int areaNumber);
    int openedAreaNumber() const { return _openedAreaNumber; }

    // One spawn as a pass makes it; returns the new object or nullptr.
    InGameBooster* SpawnOne();
    const std::vector<Ref<InGameBooster>>& spawned() const { return _spawned; }
    int spawnedTotal() const { return _spawnedTotal; }
    // A new object lies on its spot (raised once it is set up).
    Event<InGameBooster&> Spawned;

private:
    Routine SpawnCycle();
    void OnRemoved(InGameBooster& booster);
    int AliveOfKind(int kind) const;

    int _openedAreaNumber = 1;
    std::vector<Ref<InGameBooster>> _spawned;
    int _spawnedTotal = 0;
    std::vector<InGameBooster*> _candidates;
    std::vector<InGameBoosterPlace*> _free;
    std::vector<std::pair<Ref<NewArea>, EventHandle>> _opened;
};

}  // namespace ts
