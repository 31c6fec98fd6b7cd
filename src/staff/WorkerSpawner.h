#pragma once
// The zone a buy zone places when the player hires a cashier. Half a second later it creates
// one worker, sends it to the stand point of the nearest cashier station (a cash desk or the
// gift counter) and marks the station staffed at once, so customers are served while the worker
// is still on the way.
#include "platform/Object.h"
#include "platform/Routine.h"
#include "world/Zone.h"

namespace ts {

class ICashier;
class NavMeshAgent;
class ParticleSystem;

class WorkerSpawner : public Zone {
    TS_COMPONENT(WorkerSpawner)
public:
    Ref<NavMeshAgent> _worker;
    Ref<Transform> _spawnPoint;
    Ref<ParticleSystem> _spawnFX;
    float _spawnDelay = kDefaultSpawnDelay;
    float _settleDistance = kDefaultSettleDistance;
    // Fields:
    //   _worker          worker figure template (walks on the navigation mesh)
    //   _spawnPoint      parent of the new worker (the spawner itself when unset)
    //   _spawnFX         played when the worker is hired in play
    //   _spawnDelay      real seconds between being placed and the worker appearing
    //   _settleDistance  metres over the floor within which the worker stands at the station

    // What _spawnDelay and _settleDistance fall back to when a file gives a value out of range.
    static constexpr float kDefaultSpawnDelay = 0.5f;
    static constexpr float kDefaultSettleDistance = 0.2f;
    // Seconds the worker takes to turn to the station's facing.
    static constexpr float kTurnSeconds = 0.5f;

    void Fields(FieldSink& f) override;
    void OnSpawned(bool isLoading) override;

    // Creates the worker for the nearest cashier station; with none registered nothing is
    // created (one log line).
    void SpawnWorker();

    NavMeshAgent* Worker() const;
    ICashier* Station() const;
    bool IsSettled() const { return _settled; }

private:
    Routine Settle(Ref<Transform> point, Ref<NavMeshAgent> worker);
    // Puts a tuning field out of its range back to its default, with a warning naming it.
    void RefuseBadTuning();

    Ref<NavMeshAgent> _spawnedWorker;
    Ref<Component> _station;
    bool _pending = false;
    bool _settled = false;
};

}  // namespace ts
