#include "platform/camera/CameraBrain.h"

#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"

namespace ts {

TS_REGISTER_COMPONENT(CameraBrain)

namespace {
// Zero slope at both ends: the view starts and settles gently.
float EaseInOut(float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

void CameraBrain::Fields(FieldSink& f) { f("_defaultBlend", _defaultBlend); }

float CameraBrain::BlendProgress() const {
    if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
    return glm::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

CameraBrain::Pose CameraBrain::CurrentPose() const {
    Pose p;
    p.position = transform().position();
    p.rotation = transform().rotation();
    if (const Camera* cam = GetComponent<Camera>()) p.fieldOfView = cam->_fieldOfView;
    return p;
}

void CameraBrain::Apply(const Pose& pose) {
    transform().SetPosition(pose.position);
    transform().SetRotation(pose.rotation);
    if (Camera* cam = GetComponent<Camera>()) {
        cam->_fieldOfView = pose.fieldOfView;
    } else {
        WarnOnce("noCamera", "no Camera; only its transform is moved");
    }
}

void CameraBrain::LateUpdate() {
    const float dt = time().unscaledDeltaTime;
    auto* set = scene().FindSystem<VirtualCameraSet>();
    if (!set) return;
    for (VirtualCamera* c : set->Cameras()) c->UpdatePose(dt);

    VirtualCamera* best = set->Best();
    if (!best) return;  // nothing to film through: the view stays where it is

    if (best != live_.Get()) {
        float blend = _defaultBlend;
        if (!(blend >= 0.0f)) {
            WarnOnce("blend", "_defaultBlend " + std::to_string(blend) + " is not a duration; cutting instead");
            blend = 0.0f;
        }
        live_ = best;
        blending_ = hadLive_ && blend > 0.0f;
        hadLive_ = true;
        blendFrom_ = CurrentPose();
        blendElapsed_ = 0.0f;
        blendDuration_ = blend;
    } else if (blending_) {
        blendElapsed_ += dt;
        if (blendElapsed_ >= blendDuration_) blending_ = false;
    }

    const Transform& t = best->transform();
    Pose target{t.position(), t.rotation(), best->FieldOfView()};
    if (blending_) {
        const float e = EaseInOut(blendElapsed_ / blendDuration_);
        target.position = glm::mix(blendFrom_.position, target.position, e);
        target.rotation = glm::slerp(blendFrom_.rotation, target.rotation, e);
        target.fieldOfView = glm::mix(blendFrom_.fieldOfView, target.fieldOfView, e);
    }
    Apply(target);
}

}  // namespace ts
