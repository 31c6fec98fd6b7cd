#pragma once
// Debugging aid: logs the name of the object that a tap or click lands on in the world.
#include "platform/Component.h"
#include "platform/Object.h"

namespace ts {

class Camera;

class ClickRaycast : public Component {
    TS_COMPONENT(ClickRaycast)
public:
    void Awake() override;
    void Update() override;

private:
    // Run-time: the main camera.
    Ref<Camera> _camera;
};

}  // namespace ts
