#pragma once
// Anything a container can hold: money stacks, toys, gift boxes. The container decides where an
// item goes and how long the flight takes; the item performs the flight and ends its own life.
#include <functional>

#include "world/GameTypes.h"

namespace ts {

class Transform;

class IPortable {
public:
    virtual ~IPortable() = default;

    // Stops the item's tweens, re-parents it under `holder` keeping its world pose, then flies
    // it to the holder's origin. `onArrived` (may be empty) runs when the flight ends. `pulse`
    // asks for a squash-and-grow on the way; only toys honour it.
    virtual void MoveTo(Transform* holder, float duration, std::function<void()> onArrived, TransferType transferType,
                        bool pulse) = 0;
    virtual PortableType GetPortableType() const = 0;
    // Ends the item's life: back to its pool, or destroyed.
    virtual void Release() = 0;
};

}  // namespace ts
