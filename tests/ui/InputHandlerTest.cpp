// The input bridge: the joystick steers the character's inputs, and an open popup keeps new
// joystick touches out until no popup is open any more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "ui/InputHandler.h"
#include "ui/Popup.h"
#include "ui/PopupsHandler.h"

namespace ts {
namespace {

// Puts a joystick on a canvas with a raycaster, a character's inputs and two popups into one
// scene, then plays touches through the event system. A touch moves the joystick, the handler
// copies its direction into the inputs on a frame, and the tests read the inputs after stepping.
// Popup events reach the same handler, which answers by switching the canvas's raycaster off or
// on. The blocking cases therefore check both the raycaster and the result of a real drag.
constexpr float kDt = 0.25f;

class InputHandlerTest : public ::testing::Test {
protected:
    InputHandlerTest() {
        GameObject& canvas = scene.CreateObject("InputCanvas");
        inputCanvas = canvas.AddComponent<Canvas>();
        raycaster = canvas.AddComponent<GraphicRaycaster>();
        GameObject& j = scene.CreateObject("Joystick", &canvas.transform());
        j.AddComponent<RectTransform>();
        joystick = j.AddComponent<Joystick>();
        // Fixes the scale of the tests: a drag of 40 pixels is half of 80 and so gives 0.5.
        joystick->_radius = 80.0f;

        inputs = scene.CreateObject("Player").AddComponent<StarterAssetsInputs>();

        terminal = MakePopup("TerminalPopup");
        upgrades = MakePopup("UpgradesPopup");
        auto* popups = scene.CreateObject("Popups").AddComponent<PopupsHandler>();
        popups->TerminalPopup = terminal;
        popups->UpgradesPopup = upgrades;

        // Woken with its references set, as a loaded scene does.
        GameObject& h = scene.CreateObject("InputHandler");
        // Adding the component to an inactive object delays its waking until the references below
        // are in place. The popups are wired to their handler before this for the same reason.
        h.SetActive(false);
        handler = h.AddComponent<InputHandler>();
        handler->_dynamicJoystick = joystick;
        handler->_starterAssetsInputs = inputs;
        handler->_inputCanvas = inputCanvas;
        h.SetActive(true);
        scene.Step(kDt);
    }
    Popup* MakePopup(const char* name) {
        GameObject& o = scene.CreateObject(name);
        return o.AddComponent<Popup>();
    }
    EventSystem& events() { return scene.System<EventSystem>(); }
    // Presses, drags 40 px right (half the radius), reads the move input, releases.
    glm::vec2 DragRight() {
        events().PointerDown(0, {200, 300});
        scene.Step(kDt);
        events().PointerMove(0, {240, 300});
        scene.Step(kDt);
        const glm::vec2 move = inputs->move;
        events().PointerUp(0, {240, 300});
        scene.Step(kDt);
        return move;
    }

    Scene scene;
    Canvas* inputCanvas;
    GraphicRaycaster* raycaster;
    Joystick* joystick;
    StarterAssetsInputs* inputs;
    Popup* terminal;
    Popup* upgrades;
    InputHandler* handler;
};

// A drag of 40 pixels on both axes gives 0.5 on each, inside the stick's radius, so no clamping
// enters the result. After the release both inputs must return to zero, or the character would
// keep walking.
TEST_F(InputHandlerTest, JoystickDirectionDrivesBothMoveAndLook) {
    events().PointerDown(0, {200, 300});
    scene.Step(kDt);
    events().PointerMove(0, {240, 340});
    scene.Step(kDt);
    EXPECT_FLOAT_EQ(inputs->move.x, 0.5f);
    EXPECT_FLOAT_EQ(inputs->move.y, 0.5f);
    EXPECT_EQ(inputs->look, inputs->move);
    events().PointerUp(0, {240, 340});
    scene.Step(kDt);
    EXPECT_EQ(inputs->move, glm::vec2(0.0f));
    EXPECT_EQ(inputs->look, glm::vec2(0.0f));
}

enum class Op { ShowTerminal, HideTerminal, ShowUpgrades, HideUpgrades };

struct BlockCase {
    const char* name;
    std::vector<Op> ops;
    // Expected for the raycaster and the drag alike: true means enabled and a move of 0.5, false
    // means disabled and a move of 0.
    bool stickWorks;
};

class InputBlocking : public InputHandlerTest, public ::testing::WithParamInterface<BlockCase> {};

// The operations run one after another with no frame between them, so the block must follow the
// events themselves and not a state sampled once per frame. The touch begins after them all, which
// makes it a new touch.
TEST_P(InputBlocking, OpenPopupBlocksNewTouchesUntilTheLastOpenOneCloses) {
    for (Op op : GetParam().ops) {
        switch (op) {
            case Op::ShowTerminal: terminal->Show(); break;
            case Op::HideTerminal: terminal->Hide(); break;
            case Op::ShowUpgrades: upgrades->Show(); break;
            case Op::HideUpgrades: upgrades->Hide(); break;
        }
    }
    scene.Step(kDt);
    EXPECT_EQ(raycaster->enabled(), GetParam().stickWorks);
    EXPECT_FLOAT_EQ(DragRight().x, GetParam().stickWorks ? 0.5f : 0.0f);
}

// The pairs with both popups open close them in either order, so a handler that unblocks on any
// Hidden event, or watches just one of the popups, fails a row. ClosedThenReopened checks that the
// block can be set again after it was lifted.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputBlocking,
    ::testing::Values(BlockCase{"NoPopup", {}, true}, BlockCase{"TerminalOpen", {Op::ShowTerminal}, false},
                      BlockCase{"UpgradesOpen", {Op::ShowUpgrades}, false},
                      BlockCase{"TerminalClosed", {Op::ShowTerminal, Op::HideTerminal}, true},
                      BlockCase{"UpgradesClosed", {Op::ShowUpgrades, Op::HideUpgrades}, true},
                      // Closing one popup while the other is still open keeps the stick blocked.
                      BlockCase{"BothOpenTerminalClosed", {Op::ShowTerminal, Op::ShowUpgrades, Op::HideTerminal}, false},
                      BlockCase{"BothOpenUpgradesClosed", {Op::ShowUpgrades, Op::ShowTerminal, Op::HideUpgrades}, false},
                      BlockCase{"BothOpenBothClosed",
                                {Op::ShowUpgrades, Op::ShowTerminal, Op::HideUpgrades, Op::HideTerminal},
                                true},
                      BlockCase{"ClosedThenReopened", {Op::ShowTerminal, Op::HideTerminal, Op::ShowTerminal}, false},
                      // Hiding a popup that is not shown raises nothing, so it unblocks nothing.
                      BlockCase{"StrayHideKeepsBlock", {Op::ShowTerminal, Op::HideUpgrades}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One event of each popup is checked for leftover listeners. The Show that follows would reach the
// destroyed handler if it were still registered; the raycaster staying on shows that nothing
// reacted.
TEST_F(InputHandlerTest, DestroyedHandlerNoLongerListens) {
    scene.Destroy(handler->gameObject());
    scene.Step(kDt);
    EXPECT_EQ(terminal->Shown.ListenerCount(), 0u);
    EXPECT_EQ(upgrades->Hidden.ListenerCount(), 0u);
    terminal->Show();
    EXPECT_TRUE(raycaster->enabled());
}

// A resting joystick would write zero into the move input. The preset 0.3 survives the frame only
// if the handler leaves the inputs alone when it has no joystick.
TEST_F(InputHandlerTest, MissingReferencesDoNothing) {
    handler->_dynamicJoystick = nullptr;
    inputs->move = {0.3f, 0.3f};
    scene.Step(kDt);
    EXPECT_EQ(inputs->move, glm::vec2(0.3f, 0.3f));
}

}  // namespace
}  // namespace ts
