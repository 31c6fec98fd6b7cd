// Keyboard steering goes through the joystick, so popups block it exactly as they block touches.
#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace ts {
namespace {

// Sets up a scene with a canvas that carries the raycaster and a joystick parented under it, then
// feeds key directions in and reads the resulting direction back. The canvas comes first because
// the stick needs its transform as parent. No test steps the scene, so each expected direction
// must hold right after the call that caused it.
struct KeysRig {
    Scene scene;
    // Bound from scene, which must stay declared above it.
    GameObject& canvasObject = scene.CreateObject("InputCanvas");
    Joystick* joystick = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    KeysRig() {
        canvasObject.AddComponent<RectTransform>();
        canvasObject.AddComponent<Canvas>();
        raycaster = canvasObject.AddComponent<GraphicRaycaster>();
        GameObject& stick = scene.CreateObject("Joystick", &canvasObject.transform());
        stick.AddComponent<RectTransform>();
        joystick = stick.AddComponent<Joystick>();
    }
};

TEST(JoystickKeys, KeyDirectionSteersClampedAndStopsWhenReleased) {
    KeysRig rig;
    rig.joystick->SetKeyDirection({1, 1});
    EXPECT_NEAR(glm::length(rig.joystick->Direction()), 1.0f, 1e-5);
    // {1, 1} cut to length 1 gives about 0.707 per axis.
    EXPECT_GT(rig.joystick->Horizontal(), 0.7f);
    rig.joystick->SetKeyDirection({0, -0.5f});
    EXPECT_EQ(rig.joystick->Direction(), glm::vec2(0, -0.5f));
    rig.joystick->SetKeyDirection({0, 0});
    EXPECT_EQ(rig.joystick->Direction(), glm::vec2(0, 0));
}

TEST(JoystickKeys, DisabledRaycasterBlocksKeysLikeTouches) {
    KeysRig rig;
    rig.joystick->SetKeyDirection({-1, 0});
    rig.raycaster->SetEnabled(false);
    EXPECT_EQ(rig.joystick->Direction(), glm::vec2(0, 0));
    // The keys are not sent again, so blocking must hide the held direction, not erase it.
    rig.raycaster->SetEnabled(true);
    EXPECT_EQ(rig.joystick->Direction(), glm::vec2(-1, 0));
}

}  // namespace
}  // namespace ts
