#include "ui/BillboardFX.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/camera/Camera.h"

namespace ts {

TS_REGISTER_COMPONENT(BillboardFX)

void BillboardFX::Start() {
    if (Camera* main = Camera::Main(scene())) _camera = &main->transform();
}

void BillboardFX::LateUpdate() {
    // Looked up once at start; a scene without a main camera leaves the effect as it is.
    Transform* camera = _camera.Get();
    if (!camera) return;
    Transform& self = transform();
    const glm::vec3 along = camera->forward();
    if (_turned && along == _facedAlong && self.worldVersion() == _turnedAt) return;
    self.LookAt(self.position() + along);
    _facedAlong = along;
    _turnedAt = self.worldVersion();
    _turned = true;
}

}  // namespace ts
