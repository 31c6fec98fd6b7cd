#pragma once
// Runs an action once after a number of real seconds. The caller starts the routine on one of
// its own components, so the call dies with that component.
#include <functional>

#include "platform/Routine.h"

namespace ts {

class DelayedCall {
public:
    static Routine Run(std::function<void()> action, float delayTime);
};

}  // namespace ts
