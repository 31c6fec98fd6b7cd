/*
 * Tracks the enabled cameras of a scene and converts between world space and screen pixels. The
 * enable hooks maintain the list in SceneCameras, and Main takes the first usable entry from it,
 * so list order decides between several main cameras. Both conversions go through the same view
 * and projection matrices, which keeps picking and placing on screen in agreement.
 */
#include "platform/camera/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Fields.h"
#include "platform/Scene.h"

namespace ts {

TS_REGISTER_COMPONENT(Camera)

void Camera::Fields(FieldSink& f) {
    f("_fieldOfView", _fieldOfView);
    f("_nearClip", _nearClip);
    f("_farClip", _farClip);
    f("_isMain", _isMain);
    f("_background", _background);
}

void Camera::OnEnable() {
    std::vector<Camera*>& list = scene().System<SceneCameras>().enabled_;
    // Guards against a second entry for the same camera, and appends because Main depends on the
    // order.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
    if (SceneCameras* cameras = scene().FindSystem<SceneCameras>()) std::erase(cameras->enabled_, this);
}

Camera* Camera::Main(Scene& scene) {
    const SceneCameras* cameras = scene.FindSystem<SceneCameras>();
    if (!cameras) return nullptr;
    // An object waiting for the end of the frame to be destroyed no longer counts.
    for (Camera* c : cameras->enabled())
        if (c->_isMain && !c->gameObject().isDestroyed()) return c;
    return nullptr;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    // Scenes are laid out with +X to the right of a camera looking along +Z (left-handed, as
    // designers expect); GL's view space is right-handed, so the view mirrors X.
    return glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) * glm::lookAt(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // An aspect of zero or less, as from a window with no size, falls back to 1 to avoid a
    // division by zero.
    return glm::perspective(glm::radians(_fieldOfView), aspect > 0 ? aspect : 1.0f, _nearClip, _farClip);
}

Ray Camera::ScreenPointToRay(const glm::vec2& px) const {
    const ScreenInfo& screen = scene().screen();
    // Maps pixels to -1..1 with y flipped: on an 800 by 600 screen, pixel (200, 150) becomes
    // (-0.5, 0.5), left of and above the centre.
    const float ndcX = 2.0f * px.x / static_cast<float>(screen.width) - 1.0f;
    const float ndcY = 1.0f - 2.0f * px.y / static_cast<float>(screen.height);
    const glm::mat4 inv = glm::inverse(ProjectionMatrix(screen.aspect()) * ViewMatrix());
    // Unprojects the pixel on the near and far planes. The inverse leaves w other than 1, hence
    // the divisions; the ray starts on the near plane, not at the eye.
    glm::vec4 nearP = inv * glm::vec4(ndcX, ndcY, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndcX, ndcY, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    return Ray{glm::vec3(nearP), glm::normalize(glm::vec3(farP - nearP))};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const ScreenInfo& screen = scene().screen();
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(screen.aspect()) * view;
    // w is zero for a point level with the eye; the tiny divisor keeps the result from becoming
    // infinite or NaN.
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const float ndcX = clip.x / w, ndcY = clip.y / w;
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(screen.width), (1.0f - ndcY) * 0.5f * static_cast<float>(screen.height),
            -view.z};
}

}  // namespace ts
