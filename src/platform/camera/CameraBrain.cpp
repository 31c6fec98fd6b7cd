/*
 * Each LateUpdate poses the scene's virtual cameras, picks the best one and writes its pose,
 * straight or blended, to this object's transform and Camera. A change of live camera stores the
 * current view as the blend's start, while the blend's end is read again every frame.
 */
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
    // Smoothstep: 0.25 gives 0.15625, 0.5 gives 0.5.
    t = glm::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

void CameraBrain::Fields(FieldSink& f) { f("_defaultBlend", _defaultBlend); }

float CameraBrain::BlendProgress() const {
    if (!_blending || _blendDuration <= 0.0f) return 1.0f;
    return glm::clamp(_blendElapsed / _blendDuration, 0.0f, 1.0f);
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
    // Unscaled, so slowing or stopping game time does not hold up camera moves and blends.
    const float dt = time().unscaledDeltaTime;
    auto* set = scene().FindSystem<VirtualCameraSet>();
    if (!set) return;
    // Cameras that are not live are posed too, so one that takes over is already where its targets
    // put it.
    for (VirtualCamera* c : set->Cameras()) c->UpdatePose(dt);

    VirtualCamera* best = set->Best();
    if (!best) return;  // nothing to film through: the view stays where it is

    if (best != _live.Get()) {
        float blend = _defaultBlend;
        // Written as a negated test so that NaN is caught along with negative values.
        if (!(blend >= 0.0f)) {
            WarnOnce("blend", "_defaultBlend " + std::to_string(blend) + " is not a duration; cutting instead");
            blend = 0.0f;
        }
        _live = best;
        // _hadLive is read before it is set, which is what makes the first camera a cut.
        _blending = _hadLive && blend > 0.0f;
        _hadLive = true;
        // Taken before Apply runs, so it is still last frame's view, including a half-finished
        // blend. With the elapsed time at zero, this frame repeats that view and movement begins
        // on the next.
        _blendFrom = CurrentPose();
        _blendElapsed = 0.0f;
        _blendDuration = blend;
    } else if (_blending) {
        _blendElapsed += dt;
        if (_blendElapsed >= _blendDuration) _blending = false;
    }

    const Transform& t = best->transform();
    Pose target{t.position(), t.rotation(), best->FieldOfView()};
    if (_blending) {
        // The duration is above zero whenever _blending is true, so the division holds. Half a
        // second into a 2 second blend is 0.25, eased to about 0.16 of the way.
        const float e = EaseInOut(_blendElapsed / _blendDuration);
        target.position = glm::mix(_blendFrom.position, target.position, e);
        target.rotation = glm::slerp(_blendFrom.rotation, target.rotation, e);
        target.fieldOfView = glm::mix(_blendFrom.fieldOfView, target.fieldOfView, e);
    }
    Apply(target);
}

}  // namespace ts
