#include "staff/Carrier.h"

#include <cmath>
#include <string>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ShelfMarker.h"
#include "world/AnimatorStates.h"
#include "world/Container.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(Carrier)

namespace {

// Where a carrier stands to stock a zone: its pick-up point, or the zone itself without one.
Transform* PickupOf(ContainerZone& zone) {
    Transform* point = zone._pickupPoint.Get();
    return point ? point : &zone.transform();
}

float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    const float x = a.x - b.x, z = a.z - b.z;
    return std::sqrt(x * x + z * z);
}

}  // namespace

void Carrier::Fields(FieldSink& f) {
    f("_speed", _speed);
    f("_takeAndPutSpeed", _takeAndPutSpeed);
    f("_navMeshAgent", _navMeshAgent);
    f("_inventory", _inventory);
    f("_animatorStates", _animatorStates);
    f("_arriveMargin", _arriveMargin);
    f("_retryTime", _retryTime);
}

void Carrier::Init(int areaNumber) {
    _areaNumber = areaNumber;
    if (NavMeshAgent* agent = _navMeshAgent.Get())
        agent->SetSpeed(_speed);
    else
        Log::WarnOnce("Carrier.NoAgent:" + gameObject().Path(), gameObject().Path() + ": Carrier has no _navMeshAgent; it cannot walk");
    if (!_inventory)
        Log::WarnOnce("Carrier.NoInventory:" + gameObject().Path(),
                      gameObject().Path() + ": Carrier has no _inventory; it carries nothing");
    KeepTuning(_arriveMargin >= 0.0f && std::isfinite(_arriveMargin), "_arriveMargin", _arriveMargin,
               kDefaultArriveMargin, "a distance from 0 up");
    // Not above 0 would look for a job every frame.
    KeepTuning(_retryTime > 0.0f && std::isfinite(_retryTime), "_retryTime", _retryTime, kDefaultRetryTime,
               "a number of seconds above 0");
    _zonesHandler = scene().FindObjectOfType<ZonesHandler>();
    StopRoutine(_work);
    _work = StartRoutine(WorkLoop());
}

void Carrier::SetSpeed(float speed) {
    _speed = speed;
    if (NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetSpeed(speed);
}

void Carrier::SetCapacity(int count) {
    if (Container* inventory = _inventory.Get()) inventory->SetMaxItems(count);
}

ContainerZone* Carrier::CurrentZone() const { return _currentZone.Get(); }

Container* Carrier::Inventory() const { return _inventory.Get(); }

bool Carrier::Arrived(const Transform& point) const {
    // Measured over the floor: the agent keeps its height, so a point set above or below the
    // floor would otherwise never count as reached.
    const NavMeshAgent* agent = _navMeshAgent.Get();
    const float stopping = agent ? agent->stoppingDistance() : 0.0f;
    if (FlatDistance(transform().position(), point.position()) <= stopping + _arriveMargin) return true;
    // A point inside a wall's clearance is reached as near as the floor allows; waiting there
    // for ever would end the carrier's work.
    return agent && agent->hasPath() && !agent->pathComplete() && agent->remainingDistance() <= stopping &&
           FlatDistance(agent->destination(), point.position()) < 1e-3f;
}

void Carrier::SetHold(bool on) {
    if (AnimatorStates* states = _animatorStates.Get()) states->SetHold(on);
}

void Carrier::DropLeftovers() {
    SetHold(false);
    if (Container* inventory = _inventory.Get()) inventory->ReleaseAll();
}

bool Carrier::ChooseJob() {
    ZonesHandler* zones = _zonesHandler.Get();
    if (!zones) return false;
    // Zones of its area that take items and have room.
    zones->GetPutZones(PortableType::Any, _areaNumber, _putZones);
    // Only customer shelves; a shelf of no single kind gives no job, as toys are fetched by kind.
    std::erase_if(_putZones, [](const ContainerZone* z) {
        return !z->GetComponent<ShelfMarker>() || z->_portableType == PortableType::Any;
    });
    if (_putZones.empty()) return false;
    ContainerZone* shelf = _putZones[static_cast<size_t>(Random::Global().Range(0, static_cast<int>(_putZones.size())))];
    _carryType = shelf->_portableType;
    _itemsToCarry = shelf->GetCapacity() - shelf->GetCount();
    // The source may stand in any area.
    ContainerZone* source = zones->GetNearestTakeZone(transform(), _carryType, -1);
    if (!source) return false;
    _currentZone = source;
    return true;
}

Routine Carrier::WorkLoop() {
    while (true) {
        _phase = Phase::Choosing;
        if (!ChooseJob()) {
            co_await WaitForSecondsRealtime(_retryTime);
            continue;
        }
        // Fetch: walk to the source and fill the stack there.
        _phase = Phase::Fetching;
        Ref<ContainerZone> source = _currentZone;
        bool arrived = false;
        co_await GoTo(&source->transform(), &arrived);
        if (!arrived || !source) continue;
        _phase = Phase::Taking;
        co_await Take(source);
        co_await NextFrame();

        // Deliver: the nearest shelf of its own area that takes the kind, again after a shelf
        // that went away on the way.
        while (true) {
            _phase = Phase::Delivering;
            ZonesHandler* zones = _zonesHandler.Get();
            ContainerZone* destination = zones ? zones->GetNearestPutZone(transform(), _carryType, _areaNumber) : nullptr;
            if (!destination) {
                DropLeftovers();
                break;
            }
            Ref<ContainerZone> target = destination;
            _currentZone = target;
            arrived = false;
            co_await GoTo(PickupOf(*destination), &arrived);
            if (!arrived || !target) continue;
            _phase = Phase::Putting;
            co_await Put(target);
            break;
        }
    }
}

Routine Carrier::GoTo(Ref<Transform> point, bool* arrived) {
    while (true) {
        const Transform* p = point.Get();
        if (!p) co_return;
        if (Arrived(*p)) break;
        if (NavMeshAgent* agent = _navMeshAgent.Get(); agent && agent->isActiveAndEnabled()) agent->SetDestination(p->position());
        co_await NextFrame();
    }
    *arrived = true;
}

Routine Carrier::Take(Ref<ContainerZone> source) {
    // Never from under the player's feet: the player takes first.
    while (true) {
        Container* inventory = _inventory.Get();
        if (!inventory || !inventory->HasFreeSpace() || inventory->Count() >= _itemsToCarry) break;
        co_await WaitForSecondsRealtime(_takeAndPutSpeed);
        ContainerZone* zone = source.Get();
        if (!zone) break;
        if (!zone->HasPlayer() && zone->GiveTo(_inventory.Get())) SetHold(true);
    }
}

Routine Carrier::Put(Ref<ContainerZone> destination) {
    while (true) {
        const Container* inventory = _inventory.Get();
        if (!inventory || inventory->Count() == 0) break;
        // A full shelf ends the delivery; what is left is thrown away below.
        co_await WaitForSecondsRealtime(_takeAndPutSpeed);
        ContainerZone* zone = destination.Get();
        if (!zone || !zone->TakeFrom(_inventory.Get())) break;
    }
    DropLeftovers();
}

}  // namespace ts
