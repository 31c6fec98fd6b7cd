#pragma once
// The flight every portable item makes to its new holder: stop what it was doing, become the
// holder's child where it stands, then turn and travel to the holder's origin. The items differ
// only in the details gathered in FlightRules.
#include <functional>

#include "world/GameTypes.h"

namespace ts {

class Transform;

struct FlightRules {
    // Seconds of turning per second of flight.
    float rotationTimeFactor = 1.0f;
    // A zero-length flight lands in the call itself (position and rotation set, onArrived run)
    // instead of through a zero-length tween on the next tween phase.
    bool landAtOnceWhenInstant = false;
    // JumpTo aims at the holder's world position taken now, rather than its moving origin.
    bool worldJump = false;
};

// Kills the item's tweens, re-parents it under `holder` keeping its world pose and starts the
// flight. Returns true when it landed within the call (onArrived has already run).
bool StartFlight(Transform& item, Transform& holder, float duration, std::function<void()> onArrived,
                 TransferType transferType, const FlightRules& rules);

}  // namespace ts
