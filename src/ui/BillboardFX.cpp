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
    const Transform* parent = self.parent();
    const uint32_t parentVersion = parent ? parent->worldVersion() : 0;
    if (_turned && along == _facedAlong && parent == _turnedUnder && parentVersion == _parentVersion &&
        self.localPosition() == _turnedAtPosition && self.localRotation() == _turnedTo)
        return;
    self.LookAt(self.position() + along);
    _facedAlong = along;
    _turnedUnder = parent;
    _parentVersion = parentVersion;
    _turnedAtPosition = self.localPosition();
    _turnedTo = self.localRotation();
    _turned = true;
}

}  // namespace ts
