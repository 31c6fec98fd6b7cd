/*
 * Flies a cash stack to its holder, lets it take on the value of further payments and sends it
 * back to its pool. The absorbed value lasts until the pool next hands the stack out, when
 * ResetFromTemplate overwrites it.
 */
#include "world/Money.h"

#include <utility>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "world/ItemFlight.h"

namespace ts {

TS_REGISTER_COMPONENT(Money)

void Money::Fields(FieldSink& f) {
    f("_portableType", _portableType);
    f("_cost", _cost);
}

void Money::MoveTo(Transform* holder, float duration, std::function<void()> onArrived, TransferType transferType,
                   bool) {
    if (!holder) {
        WarnOnce("MoveTo.noHolder", "no holder; not moved");
        return;
    }
    // Money has no instant landing: even a zero-length flight ends on the next tween phase.
    static constexpr FlightRules kRules{1.0f, false, false};
    StartFlight(transform(), *holder, duration, std::move(onArrived), transferType, kRules);
}

void Money::Release() {
    // A tween left running would go on moving the stack after its return.
    scene().tweens().Kill(gameObject());
    ReturnToPool();
}

bool Money::AddCost(int n) {
    // The limit is tested before adding: a stack worth 5 takes a payment of 10, becomes 15 and
    // then refuses more.
    if (!CanAbsorb()) return false;
    _cost += n;
    return true;
}

void Money::ResetFromTemplate(const PooledObject& original) {
    if (const auto* money = dynamic_cast<const Money*>(&original)) _cost = money->_cost;
}

}  // namespace ts
