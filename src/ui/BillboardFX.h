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
    // A sign's world rotation is the camera's facing alone, wherever the sign stands, so a turn
    // needs only the parent's world rotation: no matrix of the sign or its parent is worked out.
    // What the last turn was worked out from: while neither the camera's facing nor the
    // parent's rotation has changed, and the local rotation is still the one the turn left,
    // turning again would give the same pose. Most signs stand still under a camera that only
    // slides, so they are not turned every frame.
    glm::vec3 _facedAlong{0.0f};
    glm::quat _facing{1.0f, 0.0f, 0.0f, 0.0f};  // the world rotation that looks along _facedAlong
    glm::quat _parentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat _turnedTo{1.0f, 0.0f, 0.0f, 0.0f};
    const Transform* _turnedUnder = nullptr;  // compared only, never followed
    bool _faced = false;
    bool _turned = false;
};

}  // namespace ts
