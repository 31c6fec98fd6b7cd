/*
 * Starts the customers once: Start settles the handler and the delay, then Open waits and calls
 * StartSpawning.
 */
#include "tutorial/ShopOpening.h"

#include <cmath>
#include <string>

#include "customers/CustomersHandler.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace ts {

TS_REGISTER_COMPONENT(ShopOpening)

void ShopOpening::Fields(FieldSink& f) {
    f("_customersHandler", _customersHandler);
    f("_openingDelay", _openingDelay);
}

void ShopOpening::Start() {
    if (!_customersHandler) _customersHandler = scene().FindObjectOfType<CustomersHandler>();
    if (!_customersHandler) {
        WarnOnce("noHandler", "found no CustomersHandler; no customer will come");
        return;
    }
    float delay = _openingDelay;
    // NaN compares false with everything, so the test for below 0 alone would let it through.
    if (!std::isfinite(delay) || delay < 0.0f) {
        WarnOnce("delay", "_openingDelay must be 0 or more; the shop opens at once");
        delay = 0.0f;
    }
    StartRoutine(Open(delay));
}

Routine ShopOpening::Open(float delay) {
    if (delay > 0.0f) co_await WaitForSecondsRealtime(delay);
    // Fetched again after the wait, as the handler may have gone meanwhile; the shop then does not
    // count as open.
    if (CustomersHandler* handler = _customersHandler.Get()) {
        handler->StartSpawning();
        _opened = true;
    }
}

}  // namespace ts
