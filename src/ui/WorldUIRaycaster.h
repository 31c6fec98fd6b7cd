#pragma once
// Sits on a full-screen interface layer and passes taps through it to world-space buttons: on
// release, if the pointer has not slid, every button under it is clicked.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/ui/PointerEvents.h"

namespace ts {

class WorldUIRaycaster : public Component, public IPointerDownHandler, public IPointerUpHandler {
    TS_COMPONENT(WorldUIRaycaster)
public:
    // A release further than this from the press (UI pixels) is a slide, not a tap.
    static constexpr float kMaxSlide = 0.1f;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    // Run-time: where the pointer went down.
    glm::vec2 _pressPosition{0.0f};
    // Kept between taps so a tap does not allocate.
    std::vector<RaycastResult> _hits;
};

}  // namespace ts
