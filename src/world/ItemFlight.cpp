/*
 * Puts an item under its new holder and brings it to the holder's origin, by tweens or at once.
 * The rotation is set up first, then the travel, and onArrived is tied to the travel alone.
 */
#include "world/ItemFlight.h"

#include <utility>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace ts {

namespace {
constexpr float kJumpPower = 2.0f;
constexpr int kJumpCount = 1;
}  // namespace

bool StartFlight(Transform& item, Transform& holder, float duration, std::function<void()> onArrived,
                 TransferType transferType, const FlightRules& rules) {
    GameObject& go = item.gameObject();
    TweenEngine& tweens = go.scene().tweens();
    // Must precede the new tweens: an earlier flight would pull against them, and killing later
    // would stop them too.
    tweens.Kill(go);
    item.SetParent(&holder, true);

    // Written as a negation so that negative and NaN durations also count as instant.
    const bool instant = rules.landAtOnceWhenInstant && !(duration > 0.0f);
    if (instant) {
        item.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    } else {
        tweens.LocalRotate(item, glm::vec3(0.0f), duration * rules.rotationTimeFactor);
    }

    // A jump goes through a tween even when instant, so only its rotation is settled within the
    // call.
    if (transferType == TransferType::JumpTo) {
        Tween jump = rules.worldJump ? tweens.Jump(item, holder.position(), kJumpPower, kJumpCount, duration)
                                     : tweens.LocalJump(item, glm::vec3(0.0f), kJumpPower, kJumpCount, duration);
        jump.OnComplete(std::move(onArrived));
        return false;
    }
    if (instant) {
        item.SetLocalPosition(glm::vec3(0.0f));
        // Called last, so the callback finds the item already seated.
        if (onArrived) onArrived();
        return true;
    }
    tweens.LocalMove(item, glm::vec3(0.0f), duration).OnComplete(std::move(onArrived));
    return false;
}

}  // namespace ts
