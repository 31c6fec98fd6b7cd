#pragma once
// Keeps a world-space effect or label facing the same way as the camera, after everything
// else has moved this frame.
#include <cstdint>

#include <glm/glm.hpp>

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
    // object's world pose has changed since, turning again would give the same pose. Most
    // signs stand still under a camera that only slides, so they are not turned every frame.
    glm::vec3 _facedAlong{0.0f};
    uint32_t _turnedAt = 0;
    bool _turned = false;
};

}  // namespace ts
