#pragma once
// Keeps a world-space effect or label facing the same way as the camera, after everything
// else has moved this frame.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Object.h"

namespace ts {

class Transform;

class BillboardFX : public Component {
    TS_COMPONENT(BillboardFX)
public:
    void Start() override;
    void LateUpdate() override;

private:
    // Run-time: the main camera's transform.
    Ref<Transform> _camera;
    // What the last turn was worked out from: while neither the camera's facing nor this
    // object's place (its parent's world pose, its own local position) has changed, and its
    // local rotation is still the one the turn left, turning again would give the same pose.
    // Most signs stand still under a camera that only slides, so they are not turned every
    // frame; nothing here reads this object's own world pose, which a moving sign would then
    // have to work out once more after each turn.
    glm::vec3 _facedAlong{0.0f};
    glm::vec3 _turnedAtPosition{0.0f};
    glm::quat _turnedTo{1.0f, 0.0f, 0.0f, 0.0f};
    const Transform* _turnedUnder = nullptr;  // compared only, never followed
    uint32_t _parentVersion = 0;
    bool _turned = false;
};

}  // namespace ts
