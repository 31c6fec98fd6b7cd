#pragma once
// A rendering camera. The scene's main camera (of the enabled ones marked _isMain, the one
// switched on first) is what the front end draws through and what screen points are cast from.
// A CameraBrain on the same object moves it and sets its _fieldOfView from the live virtual
// camera.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Scene.h"

namespace ts {

class Camera : public Component {
    TS_COMPONENT(Camera)
public:
    float _fieldOfView = 60.0f;  // vertical, degrees
    float _nearClip = 0.1f;
    float _farClip = 200.0f;
    bool _isMain = true;
    Color _background{0.62f, 0.80f, 0.95f, 1.0f};

    void Fields(FieldSink& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // Null when no enabled camera is marked _isMain. Asked on every pointer ray: it reads the
    // scene's list of enabled cameras, never searches the objects.
    static Camera* Main(Scene& scene);

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // Screen pixels have (0, 0) at the top left, as pointer events do.
    Ray ScreenPointToRay(const glm::vec2& screenPixels) const;
    // x, y in screen pixels (top-left origin), z the distance along the view direction
    // (negative behind the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
};

// The enabled cameras of a scene (on active objects), in the order they were switched on.
class SceneCameras final : public SceneSystem {
public:
    explicit SceneCameras(Scene&) {}
    const std::vector<Camera*>& enabled() const { return enabled_; }

private:
    friend class Camera;
    std::vector<Camera*> enabled_;
};

}  // namespace ts
