#include "ui/WorldUIRaycaster.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

namespace ts {

TS_REGISTER_COMPONENT(WorldUIRaycaster)

void WorldUIRaycaster::OnPointerDown(PointerEventData& e) { _pressPosition = e.position; }

void WorldUIRaycaster::OnPointerUp(PointerEventData& e) {
    if (glm::distance(e.position, _pressPosition) > kMaxSlide) return;
    EventSystem& events = scene().System<EventSystem>();
    events.RaycastAll(e.position, _hits);
    // Clicking may change what is under the pointer; the hits of the release stand.
    for (const RaycastResult& hit : _hits) {
        GameObject* go = hit.gameObject;
        if (go && go->GetComponent<Button>())
            EventSystem::Execute<IPointerClickHandler>(*go, e, &IPointerClickHandler::OnPointerClick);
    }
}

}  // namespace ts
