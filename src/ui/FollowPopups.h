#pragma once
// Moves a screen element along with a point of the world for a while (a button over a buy
// zone while the camera flies), then runs a callback. Started by calls bound in the scene.
#include <functional>
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace ts {

class Camera;
class Transform;

class FollowPopups : public Component {
    TS_COMPONENT(FollowPopups)
public:
    // _buyZoneButton: the button that follows its buy zone.
    Ref<Transform> _buyZoneButton;

    void Fields(FieldSink& f) override;
    void Awake() override;

    // Each frame for `duration` real seconds, while `objToAttach` exists, puts it where
    // `targetPosition` shows on screen; then calls `action` once.
    Routine AttachToWorldPoint(Transform* objToAttach, glm::vec3 targetPosition, float duration,
                               std::function<void()> action);
    RoutineHandle StartAttachToWorldPoint(Transform* objToAttach, glm::vec3 targetPosition, float duration,
                                          std::function<void()> action);

private:
    // Run-time: the main camera.
    Ref<Camera> _camera;
};

}  // namespace ts
