#pragma once
// The character's input state: what the joystick (or keyboard, or the autopilot) asks of the
// third-person controller this frame. Written by input handlers, read by the controller.
#include <glm/glm.hpp>

#include "platform/Component.h"

namespace ts {

class StarterAssetsInputs : public Component {
    TS_COMPONENT(StarterAssetsInputs)
public:
    // Run-time state, not designer fields.
    glm::vec2 move{0};  // stick direction; x right, y up (away from the camera)
    glm::vec2 look{0};
    bool jump = false;  // the controller jumps while this is set
    bool sprint = false;

    void MoveInput(glm::vec2 direction) { move = direction; }
    void LookInput(glm::vec2 direction) { look = direction; }
    void JumpInput(bool pressed) { jump = pressed; }
    void SprintInput(bool pressed) { sprint = pressed; }
};

}  // namespace ts
