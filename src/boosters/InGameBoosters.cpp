/*
 * Drives the spawning of booster objects: SpawnCycle waits a random pause and then calls SpawnOne
 * once per opened area. SpawnOne picks a template, then a free spot, and wires the copy's Touched
 * to the coordinator and its Removed back to OnRemoved. _openedAreaNumber sets both the number of
 * tries and which spots qualify, while _spawned is the list that the limit per kind is counted
 * from.
 */
#include "boosters/InGameBoosters.h"

#include <algorithm>

#include "boosters/Boosters.h"
#include "boosters/InGameBooster.h"
#include "boosters/InGameBoosterPlace.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "progression/NewArea.h"

namespace ts {

TS_REGISTER_COMPONENT(InGameBoosters)

void InGameBoosters::Fields(FieldSink& f) {
    f("_minTimeDelay", _minTimeDelay);
    f("_maxTimeDelay", _maxTimeDelay);
    f("_timeToShowBooster", _timeToShowBooster);
    f("_inGameBoostersPref", _inGameBoostersPref);
    f("_newAreas", _newAreas);
    f("_boosterPlaces", _boosterPlaces);
    f("_boosters", _boosters);
}

void InGameBoosters::Awake() {
    // Restored areas do not count: they raise Restored, not Opened.
    for (const Ref<NewArea>& ref : _newAreas)
        if (NewArea* area = ref.Get()) _opened.emplace_back(ref, area->Opened.Add([this](int n) { SetOpenedArea(n); }));
}

void InGameBoosters::Start() { StartRoutine(SpawnCycle()); }

void InGameBoosters::OnDestroy() {
    for (auto& [ref, handle] : _opened)
        if (NewArea* area = ref.Get()) area->Opened.Remove(handle);
    _opened.clear();
    _spawned.clear();
}

void InGameBoosters::SetOpenedArea(int areaNumber) { _openedAreaNumber = areaNumber; }

Routine InGameBoosters::SpawnCycle() {
    while (true) {
        // The two bounds may be set in either order; the smaller one is the lower limit.
        const float lo = std::min(_minTimeDelay, _maxTimeDelay);
        const float hi = std::max(_minTimeDelay, _maxTimeDelay);
        co_await WaitForSecondsRealtime(Random::Global().Range(lo, hi));
        // A pass that is not allowed is dropped, not postponed: the next chance comes after a
        // whole new pause.
        if (!_isSpawnAllowed) continue;
        // With three areas opened a pass makes three tries. Each one checks limits and spots
        // afresh, so fewer than three objects may appear.
        for (int i = 0; i < _openedAreaNumber; ++i) SpawnOne();
    }
}

int InGameBoosters::AliveOfKind(int kind) const {
    int n = 0;
    // A dismissed booster leaves _spawned through Removed at once, so it no longer counts while
    // its model is still shrinking.
    for (const Ref<InGameBooster>& ref : _spawned)
        if (const InGameBooster* b = ref.Get(); b && static_cast<int>(b->GetBoosterType()) == kind) ++n;
    return n;
}

InGameBooster* InGameBoosters::SpawnOne() {
    // 1. A template of a kind with room and not running on screen.
    _candidates.clear();
    for (const Ref<InGameBooster>& ref : _inGameBoostersPref)
        if (InGameBooster* b = ref.Get()) _candidates.push_back(b);
    const Boosters* boosters = _boosters.Get();
    InGameBooster* chosen = nullptr;
    while (!_candidates.empty()) {
        // The draw is among templates, not kinds: with two templates of one kind and one of
        // another, the first kind is tried first two times out of three.
        InGameBooster* pick = _candidates[static_cast<size_t>(Random::Global().Range(0, static_cast<int>(_candidates.size())))];
        const BoosterType type = pick->GetBoosterType();
        const bool running = boosters && boosters->IsBoosterActive(type);
        if (AliveOfKind(static_cast<int>(type)) < kMaxAlivePerKind && !running) {
            chosen = pick;
            break;
        }
        // Whatever ruled out this template rules out the others of its kind, so they all go. The
        // list shrinks on every turn, which ends the loop.
        std::erase_if(_candidates, [type](const InGameBooster* b) { return b->GetBoosterType() == type; });
    }
    if (!chosen) return nullptr;
    // 2. A free spot in the open areas.
    _free.clear();
    // With two areas opened, spots numbered 1 and 2 qualify and one numbered 3 does not.
    for (const Ref<InGameBoosterPlace>& ref : _boosterPlaces)
        if (InGameBoosterPlace* p = ref.Get(); p && p->_areaNumber <= _openedAreaNumber && !p->_isOccupied) _free.push_back(p);
    if (_free.empty()) return nullptr;
    InGameBoosterPlace* spot = _free[static_cast<size_t>(Random::Global().Range(0, static_cast<int>(_free.size())))];
    // 3. The copy lies on the spot until its lifetime ends or its offer is taken.
    GameObject& copyObject = scene().Instantiate(chosen->gameObject(), &spot->transform());
    copyObject.transform().SetLocalPosition(glm::vec3(0.0f));
    copyObject.SetActive(true);
    InGameBooster* copy = copyObject.GetComponent<InGameBooster>();
    if (!copy) return nullptr;
    _spawned.push_back(copy);
    ++_spawnedTotal;
    spot->_isOccupied = true;
    // The listeners hold Refs instead of raw pointers because the coordinator or this component
    // may be gone when the copy raises its events.
    const Ref<Boosters> boostersRef = _boosters;
    copy->Touched.Add([boostersRef](InGameBooster& touched) {
        if (Boosters* b = boostersRef.Get()) b->OnInGameBoosterTouched(&touched);
    });
    const Ref<InGameBoosters> self(this);
    copy->Removed.Add([self](InGameBooster& removed) {
        if (InGameBoosters* owner = self.Get()) owner->OnRemoved(removed);
    });
    // Comes after the listeners are attached, so that the end of the lifetime finds OnRemoved in
    // place and the copy leaves _spawned.
    copy->StartLifetime(_timeToShowBooster, spot);
    Spawned.Raise(*copy);
    return copy;
}

void InGameBoosters::OnRemoved(InGameBooster& booster) {
    // Also sweeps out null entries. An object destroyed without Dismiss raises no Removed, so its
    // entry stays until another booster is removed.
    std::erase_if(_spawned, [&booster](const Ref<InGameBooster>& ref) { return ref.Get() == &booster || !ref; });
}

}  // namespace ts
