/*
 * Runs a hire in three stages: OnSpawned starts the delay, SpawnWorker creates the worker, sends
 * it off and staffs the station, and Settle watches the walk and turns the worker at its end.
 * _pending covers the delay and _spawnedWorker the time after it, which together keep the spawner
 * to one worker.
 */
#include "staff/WorkerSpawner.h"

#include <cmath>
#include <string>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/media/ParticleSystem.h"
#include "platform/navigation/NavMeshAgent.h"
#include "shopfloor/ICashier.h"
#include "world/DelayedCall.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(WorkerSpawner)

namespace {
float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    const float x = a.x - b.x, z = a.z - b.z;
    return std::sqrt(x * x + z * z);
}
}  // namespace

void WorkerSpawner::Fields(FieldSink& f) {
    Zone::Fields(f);
    f("_worker", _worker);
    f("_spawnPoint", _spawnPoint);
    f("_spawnFX", _spawnFX);
    f("_spawnDelay", _spawnDelay);
    f("_settleDistance", _settleDistance);
}

void WorkerSpawner::RefuseBadTuning() {
    // The finite check matters because infinity passes >= 0: an endless delay would never bring
    // the worker.
    KeepTuning(_spawnDelay >= 0.0f && std::isfinite(_spawnDelay), "_spawnDelay", _spawnDelay, kDefaultSpawnDelay,
               "a number of seconds from 0 up");
    KeepTuning(_settleDistance >= 0.0f && std::isfinite(_settleDistance), "_settleDistance", _settleDistance,
               kDefaultSettleDistance, "a distance from 0 up");
}

NavMeshAgent* WorkerSpawner::Worker() const { return _spawnedWorker.Get(); }

ICashier* WorkerSpawner::Station() const { return dynamic_cast<ICashier*>(_station.Get()); }

void WorkerSpawner::OnSpawned(bool isLoading) {
    // One spawner, one worker, however often it is told.
    if (_pending || _spawnedWorker) return;
    _pending = true;
    RefuseBadTuning();
    StartRoutine(DelayedCall::Run([this] { SpawnWorker(); }, _spawnDelay));
    if (!isLoading)
        if (ParticleSystem* fx = _spawnFX.Get()) fx->Play();
}

void WorkerSpawner::SpawnWorker() {
    // Cleared before the checks below, so a try that finds no station or template leaves the
    // spawner open to another OnSpawned.
    _pending = false;
    // SpawnWorker is public, so a direct call during the delay may already have made the worker.
    if (_spawnedWorker) return;
    const ZonesHandler* zones = zonesHandler();
    ICashier* station = zones ? zones->GetNearestZoneOfType<ICashier>(transform()) : nullptr;
    if (!station) {
        Log::WarnOnce("WorkerSpawner.NoStation:" + gameObject().Path(),
                      gameObject().Path() + ": no cash desk or gift counter registered; no worker spawned");
        return;
    }
    NavMeshAgent* original = _worker.Get();
    if (!original) {
        Log::WarnOnce("WorkerSpawner.NoTemplate:" + gameObject().Path(),
                      gameObject().Path() + ": no _worker template; no worker spawned");
        return;
    }
    Transform* point = station->GetStandPoint();
    Transform* parent = _spawnPoint.Get();
    NavMeshAgent* worker = scene().Instantiate(*original, parent ? parent : &transform());
    if (!worker) return;
    worker->gameObject().SetActive(true);
    _spawnedWorker = worker;
    // ICashier is only an interface, so the component behind it is stored and Station() casts it
    // back.
    _station = dynamic_cast<Component*>(station);
    if (point && worker->isActiveAndEnabled()) worker->SetDestination(point->position());
    // Staffed from now on, while the worker is still walking.
    station->AssignCashier();
    if (point) StartRoutine(Settle(point, worker));
}

Routine WorkerSpawner::Settle(Ref<Transform> point, Ref<NavMeshAgent> worker) {
    while (true) {
        const Transform* p = point.Get();
        const NavMeshAgent* w = worker.Get();
        // If the point or the worker goes away, the routine ends with the worker never counted as
        // settled.
        if (!p || !w) co_return;
        // Measured over the floor: the agent keeps its height.
        if (FlatDistance(p->position(), w->transform().position()) <= _settleDistance) break;
        // A stand point inside a counter's clearance is reached as near as the floor allows.
        if (w->hasPath() && !w->pathComplete() && w->remainingDistance() <= w->stoppingDistance()) break;
        co_await NextFrame();
    }
    _settled = true;
    if (Transform* p = point.Get(); p && worker)
        scene().tweens().Rotate(worker->transform(), p->localEulerAngles(), kTurnSeconds).SetUpdate(true);
}

}  // namespace ts
