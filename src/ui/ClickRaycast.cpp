/*
 * Turns a press into a ray from the main camera, taken once in Awake, and logs the name of the
 * object whose collider it hits.
 */
#include "ui/ClickRaycast.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSpace.h"

namespace ts {

TS_REGISTER_COMPONENT(ClickRaycast)

void ClickRaycast::Awake() { _camera = Camera::Main(scene()); }

void ClickRaycast::Update() {
    EventSystem* events = scene().FindSystem<EventSystem>();
    Camera* camera = _camera.Get();
    Physics* physics = scene().FindSystem<Physics>();
    glm::vec2 pressed;
    // The press is asked for last, so its position is read only once everything else is present.
    if (!events || !camera || !physics || !events->PressedThisFrame(&pressed)) return;
    // The press arrives in UI points and must become a screen position first.
    const Ray ray = camera->ScreenPointToRay(UiToScreen(scene().screen(), pressed));
    RaycastHit hit;
    if (physics->Raycast(ray, Physics::kInfinity, Physics::kAllLayers, hit) && hit.collider)
        Log::Debug("ClickRaycast: " + hit.collider->gameObject().name);
}

}  // namespace ts
