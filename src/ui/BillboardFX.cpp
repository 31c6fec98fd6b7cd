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
    self.LookAt(self.position() + camera->forward());
}

}  // namespace ts
