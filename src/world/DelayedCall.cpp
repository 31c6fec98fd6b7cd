/*
 * Waits out the delay in real time, then calls the action unless it is empty.
 */
#include "world/DelayedCall.h"

namespace ts {

Routine DelayedCall::Run(std::function<void()> action, float delayTime) {
    co_await WaitForSecondsRealtime(delayTime);
    if (action) action();
}

}  // namespace ts
