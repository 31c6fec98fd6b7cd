#pragma once
// A worker bought for one area of the shop. For ever it picks a customer shelf of its area that
// has room, fetches toys of that shelf's kind from the nearest tray that gives them out (in any
// area), and stocks the nearest shelf of its own area that takes them. Toys that no longer fit
// are thrown away, so it never comes back carrying leftovers.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "world/GameTypes.h"

namespace ts {

class AnimatorStates;
class Container;
class ContainerZone;
class NavMeshAgent;
class ZonesHandler;

class Carrier : public Component {
    TS_COMPONENT(Carrier)
public:
    float _speed = 3.0f;
    float _takeAndPutSpeed = 0.3f;
    Ref<NavMeshAgent> _navMeshAgent;
    Ref<Container> _inventory;
    Ref<AnimatorStates> _animatorStates;
    float _arriveMargin = kDefaultArriveMargin;
    float _retryTime = kDefaultRetryTime;
    // Fields:
    //   _speed            walking speed given to the agent
    //   _takeAndPutSpeed  real seconds per item taken or put
    //   _navMeshAgent     walks the carrier; its stopping distance defines arriving
    //   _inventory        the carrier's stack
    //   _animatorStates   the hold flag shows while it carries toys
    //   _arriveMargin     metres beyond the stopping distance within which a point is reached
    //   _retryTime        real seconds before it looks for a job again when there is none

    // What the two fields above fall back to when a file gives a value out of their range.
    static constexpr float kDefaultArriveMargin = 0.1f;
    static constexpr float kDefaultRetryTime = 1.0f;

    enum class Phase { Idle, Choosing, Fetching, Taking, Delivering, Putting };

    void Fields(FieldSink& f) override;

    // Stores the area, gives the agent its speed, finds the registry and starts working.
    void Init(int areaNumber);
    // Speed upgrade.
    void SetSpeed(float speed);
    // Stack upgrade.
    void SetCapacity(int count);

    int AreaNumber() const { return _areaNumber; }
    PortableType CarryType() const { return _carryType; }
    int ItemsToCarry() const { return _itemsToCarry; }
    ContainerZone* CurrentZone() const;
    Container* Inventory() const;
    Phase CurrentPhase() const { return _phase; }

private:
    Routine WorkLoop();
    // Walks until the point is reached; false when the point went away on the way.
    Routine GoTo(Ref<Transform> point, bool* arrived);
    // Fills the stack at the source, waiting there while it is empty or the player is on it.
    Routine Take(Ref<ContainerZone> source);
    // Puts one toy after another until the stack is empty or the shelf refuses.
    Routine Put(Ref<ContainerZone> destination);
    // Chooses the job; false when there is none for now.
    bool ChooseJob();
    bool Arrived(const Transform& point) const;
    void SetHold(bool on);
    void DropLeftovers();

    PortableType _carryType = PortableType::Any;
    Ref<ZonesHandler> _zonesHandler;
    Ref<ContainerZone> _currentZone;
    int _areaNumber = 0;
    int _itemsToCarry = 0;

    Phase _phase = Phase::Idle;
    RoutineHandle _work;
    std::vector<ContainerZone*> _putZones;
};

}  // namespace ts
