/*
 * Pins an object to the screen position of a fixed world point for a set time, then runs a
 * callback. The point is projected again each frame, so the object follows camera movement.
 */
#include "ui/FollowPopups.h"

#include <utility>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/camera/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSpace.h"

namespace ts {

TS_REGISTER_COMPONENT(FollowPopups)

void FollowPopups::Fields(FieldSink& f) { f("_buyZoneButton", _buyZoneButton); }

void FollowPopups::Awake() { _camera = Camera::Main(scene()); }

Routine FollowPopups::AttachToWorldPoint(Transform* objToAttach, glm::vec3 targetPosition, float duration,
                                         std::function<void()> action) {
    // The object may be destroyed between frames; the loop then ends early.
    const Ref<Transform> attached = objToAttach;
    float curentTime = 0.0f;
    while (curentTime < duration && attached) {
        if (Camera* camera = _camera.Get()) {
            const glm::vec3 screen = camera->WorldToScreenPoint(targetPosition);
            const glm::vec2 ui = ScreenToUi(scene().screen(), glm::vec2(screen));
            Transform* t = attached.Get();
            // Interface elements are placed in UI points; anything else takes the point as its
            // position at depth 0.
            if (auto* rect = t->gameObject().GetComponent<RectTransform>())
                rect->SetUiPosition(ui);
            else
                t->SetPosition(glm::vec3(ui, 0.0f));
        }
        // Unscaled time keeps this running while the game is paused. With a duration of 0.5 and
        // frames of 0.2 seconds, it places the object three times.
        curentTime += time().unscaledDeltaTime;
        co_await NextFrame();
    }
    // Runs even if the object is gone, and at once for a zero duration.
    if (action) action();
}

RoutineHandle FollowPopups::StartAttachToWorldPoint(Transform* objToAttach, glm::vec3 targetPosition, float duration,
                                                    std::function<void()> action) {
    return StartRoutine(AttachToWorldPoint(objToAttach, targetPosition, duration, std::move(action)));
}

}  // namespace ts
