/*
 * Turns the object in two cached steps each late update: the facing is recomputed when the
 * camera's forward changes, and the rotation is written when the last turn no longer holds.
 */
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
    if (!_faced || along != _facedAlong) {
        // A failed look rotation leaves before the new forward is stored, so the object keeps its
        // pose.
        if (!LookRotation(along, glm::vec3(0, 1, 0), _facing)) return;
        _facedAlong = along;
        _faced = true;
        _turned = false;
    }
    const Transform* parent = self.parent();
    const glm::quat parentRotation = parent ? parent->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (_turned && parent == _turnedUnder && parentRotation == _parentRotation && self.localRotation() == _turnedTo)
        return;
    self.SetRotation(_facing);
    _turnedUnder = parent;
    _parentRotation = parentRotation;
    // Read back after the write because the check above compares exactly.
    _turnedTo = self.localRotation();
    _turned = true;
}

}  // namespace ts
