#pragma once
// Keeps a world-space effect or label facing the same way as the camera, after everything
// else has moved this frame.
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
};

}  // namespace ts
