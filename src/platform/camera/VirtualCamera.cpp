/*
 * Keeps a scene's virtual cameras in a shared set, poses each from its targets and ranks them.
 * Enabling a camera or changing its priority draws a new stamp from the set's counter, which Best
 * uses to settle ties. UpdatePose works directly on the camera's own transform, so each eased step
 * starts from the result of the last.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"

namespace ts {

TS_REGISTER_COMPONENT(VirtualCamera)

void VirtualCamera::Fields(FieldSink& f) {
    f("_priority", _priority);
    f("_follow", _follow);
    f("_lookAt", _lookAt);
    f("_fieldOfView", _fieldOfView);
    f("_followOffset", _followOffset);
    f("_damping", _damping);
}

void VirtualCamera::OnEnable() {
    auto& set = scene().System<VirtualCameraSet>();
    set.cameras_.push_back(this);
    _stamp = set.NextStamp();
    // The transform may be far out of date after a spell disabled; easing from there would sweep
    // across the scene.
    _snapNext = true;
}

void VirtualCamera::OnDisable() {
    // FindSystem: during scene teardown no system is created anew.
    if (auto* set = scene().FindSystem<VirtualCameraSet>()) std::erase(set->cameras_, this);
}

void VirtualCamera::SetPriority(int priority) {
    // Setting the same priority again must not draw a new stamp, or a repeated call would make
    // this camera the newest and win ties.
    if (priority == _priority) return;
    _priority = priority;
    _stamp = scene().System<VirtualCameraSet>().NextStamp();
}

void VirtualCamera::SetFollow(Transform* target) {
    if (target != _follow.Get()) _snapNext = true;  // a new target is cut to, not chased
    _follow = target;
}

void VirtualCamera::SetLookAt(Transform* target) { _lookAt = target; }

void VirtualCamera::SetFieldOfView(float degrees) {
    // The negated range test also refuses NaN.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        WarnOnce("fov", "field of view " + std::to_string(degrees) + " is outside (0, 180) degrees; kept " + std::to_string(_fieldOfView));
        return;
    }
    _fieldOfView = degrees;
}

void VirtualCamera::UpdatePose(float dt) {
    const int frame = scene().clock().frameCount;
    // A second step in one frame would ease twice and shorten the damping.
    if (frame == _posedFrame) return;
    _posedFrame = frame;

    Transform& self = transform();
    if (Transform* target = _follow.Get()) {
        const glm::vec3 desired = target->position() + _followOffset;
        if (_snapNext || !(_damping > 0.0f)) {
            self.SetPosition(desired);
        } else {
            // Exponential approach that leaves 1% of the gap after _damping seconds, whatever
            // the frame rate.
            const float k = std::log(100.0f) / _damping;
            // With _damping 1 and dt 0.5, t is 0.9: two such steps leave 0.1 of 0.1, the same 1%
            // as one step of a full second. A negative dt counts as no time.
            const float t = 1.0f - std::exp(-k * std::max(dt, 0.0f));
            self.SetPosition(glm::mix(self.position(), desired, t));
        }
    }
    _snapNext = false;
    // Turned after the move, so the direction is taken from this frame's position.
    if (Transform* look = _lookAt.Get()) self.LookAt(look->position());
}

VirtualCamera* VirtualCameraSet::Best() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        // With priority 10 twice, stamp 7 beats stamp 3; a priority 11 beats both whatever its
        // stamp.
        if (!best || c->_priority > best->_priority ||
            (c->_priority == best->_priority && c->ActivationStamp() > best->ActivationStamp()))
            best = c;
    }
    return best;
}

}  // namespace ts
