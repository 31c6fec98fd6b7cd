#pragma once
// A camera pose the game can ask for. Virtual cameras do not draw; the CameraBrain on the main
// camera films through the live one: the enabled, active virtual camera with the highest
// priority. Among equal priorities the newest wins, where a camera becomes the newest when it is
// enabled or its priority changes, so raising a camera to an occupied priority takes over.
//
// With a follow target the camera sits at target + _followOffset (world axes), easing towards it
// over about _damping seconds; with a look-at target it turns to face it. Without a follow
// target it keeps the pose its own transform has. The computed pose is written to the camera's
// own transform, so the transform is always what the camera shows.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/Component.h"
#include "platform/Scene.h"

namespace ts {

class VirtualCamera : public Component {
    TS_COMPONENT(VirtualCamera)
public:
    int _priority = 10;
    Ref<Transform> _follow;
    Ref<Transform> _lookAt;  // optional
    float _fieldOfView = 60.0f;  // vertical, degrees
    glm::vec3 _followOffset{0.0f, 12.0f, -8.0f};
    float _damping = 0.0f;  // seconds to (nearly) catch up with the target; 0 = rigid

    void Fields(FieldSink& f) override;
    void OnEnable() override;
    void OnDisable() override;

    int Priority() const { return _priority; }
    void SetPriority(int priority);
    Transform* Follow() const { return _follow.Get(); }
    void SetFollow(Transform* target);
    Transform* LookAt() const { return _lookAt.Get(); }
    void SetLookAt(Transform* target);
    float FieldOfView() const { return _fieldOfView; }
    // Refuses values outside (0, 180) degrees.
    void SetFieldOfView(float degrees);

    // Moves the camera's transform to where its targets put it. `dt` is the real frame time;
    // called by the brain once per frame (further calls in the same frame do nothing).
    void UpdatePose(float dt);
    // Jumps straight to the target pose on the next update, without damping.
    void Snap() { _snapNext = true; }

    // Order of the last enable or priority change; larger is newer.
    uint64_t ActivationStamp() const { return _stamp; }

private:
    uint64_t _stamp = 0;
    int _posedFrame = -1;
    bool _snapNext = true;
};

// The scene's enabled virtual cameras, kept by their enable hooks so the brain finds them
// without searching the scene every frame.
class VirtualCameraSet : public SceneSystem {
public:
    explicit VirtualCameraSet(Scene&) {}
    const std::vector<VirtualCamera*>& Cameras() const { return cameras_; }
    // The live camera: highest priority, then the newest; nullptr when none is enabled.
    VirtualCamera* Best() const;
    uint64_t NextStamp() { return ++lastStamp_; }

private:
    friend class VirtualCamera;
    std::vector<VirtualCamera*> cameras_;
    uint64_t lastStamp_ = 0;
};

}  // namespace ts
