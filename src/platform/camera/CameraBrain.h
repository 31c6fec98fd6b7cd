#pragma once
// Sits on the main camera's object and films through the live virtual camera. When the live
// camera changes, the view travels from wherever it is at that moment (mid-blend included) to
// the new camera over _defaultBlend real seconds with an ease in-out, following the new camera
// if it moves meanwhile. The first camera the brain sees is cut to, not blended.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

namespace ts {

class Camera;
class VirtualCamera;

class CameraBrain : public Component {
    TS_COMPONENT(CameraBrain)
public:
    float _defaultBlend = 2.0f;  // seconds of real time; 0 cuts

    void Fields(FieldSink& f) override;
    void LateUpdate() override;

    VirtualCamera* ActiveVirtualCamera() const { return _live.Get(); }
    bool IsBlending() const { return _blending; }
    // 0..1 through the current blend (1 when not blending).
    float BlendProgress() const;

private:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float fieldOfView = 60.0f;
    };
    Pose CurrentPose() const;
    void Apply(const Pose& pose);

    Ref<VirtualCamera> _live;
    bool _hadLive = false;
    bool _blending = false;
    float _blendElapsed = 0.0f;
    float _blendDuration = 0.0f;
    Pose _blendFrom;
};

}  // namespace ts
