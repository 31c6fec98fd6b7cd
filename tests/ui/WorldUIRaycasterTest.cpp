// Taps passed through a full-screen layer to the buttons under it: a still tap clicks every
// button hit, a sliding one clicks nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/Scene.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/WorldUIRaycaster.h"

namespace ts {
namespace {

constexpr float kDt = 0.25f;

// Counts clicks without being a button.
class ClickCounter : public Component, public IPointerClickHandler {
    TS_COMPONENT(ClickCounter)
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

class WorldUIRaycasterTest : public ::testing::Test {
protected:
    // A tap meets the layer first, as its canvas sorts at 10 and the buttons' canvas at 0. The
    // raycaster on the layer then has to carry the tap down to the buttons.
    WorldUIRaycasterTest() {
        // The layer on top covers the whole screen.
        GameObject& top = Canvas("Layer", 10);
        GameObject& layer = scene.CreateObject("TapLayer", &top.transform());
        auto* rt = layer.AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        // With the anchors in opposite corners, this is added to the parent's size, so zero makes
        // the layer exactly as large as its canvas.
        rt->sizeDelta = {0, 0};
        layer.AddComponent<Image>();
        layer.AddComponent<WorldUIRaycaster>();
        below = &Canvas("Buttons", 0);
    }
    // Within the fixture this name hides the component type, which is why the type is written
    // ts::Canvas.
    GameObject& Canvas(const char* name, int order) {
        GameObject& o = scene.CreateObject(name);
        o.AddComponent<ts::Canvas>()->sortingOrder = order;
        o.AddComponent<GraphicRaycaster>();
        return o;
    }
    GameObject& Widget(const char* name, glm::vec2 center, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject& o = scene.CreateObject(name, &(parent ? parent : below)->transform());
        auto* rt = o.AddComponent<RectTransform>();
        // Both anchors sit in the parent's lower left corner, so the centre is given in the same
        // coordinates as a tap. A 100 by 100 widget at (200, 300) covers x 150 to 250 and y 250 to
        // 350.
        rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(center);
        o.AddComponent<Image>();
        return o;
    }
    // The handler keeps the pointer, so the counter must outlive the last tap in the test.
    Button* MakeButton(const char* name, glm::vec2 center, int* clicks) {
        auto* b = Widget(name, center, {100, 100}).AddComponent<Button>();
        b->onClick += [clicks] { ++*clicks; };
        return b;
    }
    EventSystem& events() { return scene.System<EventSystem>(); }
    void Tap(glm::vec2 press, glm::vec2 release) {
        events().PointerDown(0, press);
        scene.Step(kDt);
        // The comparison is exact: a still tap sends no move at all, while even a shift of 0.0625
        // sends one and gets a frame of its own before the release.
        if (release != press) {
            events().PointerMove(0, release);
            scene.Step(kDt);
        }
        events().PointerUp(0, release);
        scene.Step(kDt);
    }

    Scene scene;
    // The parent Widget falls back on when none is given, so it must be set before the first
    // widget is made.
    GameObject* below;
};

struct SlideCase {
    const char* name;
    // Offset from press to release, in the coordinates Tap takes.
    glm::vec2 slide;
    bool clicks;
};

class WorldUITap : public WorldUIRaycasterTest, public ::testing::WithParamInterface<SlideCase> {};

// The press lands in the middle of a 100 wide button, so even the 30 unit swipe ends inside it, at
// 230 of 250. A missing click is therefore due to the slide and not to leaving the button.
TEST_P(WorldUITap, OnlyATapThatDoesNotSlideClicks) {
    int clicks = 0;
    MakeButton("Buy", {200, 300}, &clicks);
    Tap({200, 300}, glm::vec2(200, 300) + GetParam().slide);
    EXPECT_EQ(clicks, GetParam().clicks ? 1 : 0);
}

// The cases bracket the limit: a diagonal shift of about 0.09 still clicks, half a unit does not.
// One case slides along y alone, so a check of x only would fail.
INSTANTIATE_TEST_SUITE_P(Cases, WorldUITap,
                         ::testing::Values(SlideCase{"Still", {0, 0}, true},
                                           SlideCase{"Jitter", {0.0625f, 0.0625f}, true},
                                           SlideCase{"HalfPixel", {0.5f, 0}, false},
                                           SlideCase{"UpwardPixel", {0, 1}, false},
                                           SlideCase{"Swipe", {30, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A spans x 150 to 250 and B 180 to 280, so the tap at 210 is inside both. Far begins at 400.
TEST_F(WorldUIRaycasterTest, EveryButtonUnderThePointerIsClicked) {
    int a = 0, b = 0, elsewhere = 0;
    MakeButton("A", {200, 300}, &a);
    MakeButton("B", {230, 300}, &b);  // overlaps A at the tap
    MakeButton("Far", {450, 800}, &elsewhere);
    Tap({210, 300}, {210, 300});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(elsewhere, 0);
}

// The picture and the button cover the same area, so the tap hits both, and only having a Button
// decides who gets the click.
TEST_F(WorldUIRaycasterTest, HitObjectsWithoutAButtonGetNoClick) {
    auto* counter = Widget("Picture", {200, 300}, {100, 100}).AddComponent<ClickCounter>();
    int clicks = 0;
    Button* b = MakeButton("Buy", {200, 300}, &clicks);
    auto* onButton = b->gameObject().AddComponent<ClickCounter>();
    Tap({200, 300}, {200, 300});
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_EQ(onButton->clicks, 1);  // a button's object hears the click with all its handlers
    EXPECT_EQ(clicks, 1);
}

TEST_F(WorldUIRaycasterTest, ReachesButtonsOnAWorldSpacePanel) {
    GameObject& cam = scene.CreateObject("Camera");
    cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 0, 10});
    // Turned half round to look from z = 10 back at the panel, which stands at the origin.
    cam.transform().SetEulerAngles({0, 180, 0});
    GameObject& panel = scene.CreateObject("Panel");
    panel.AddComponent<RectTransform>()->sizeDelta = {4, 2};
    panel.AddComponent<ts::Canvas>()->renderMode = RenderMode::WorldSpace;
    panel.AddComponent<GraphicRaycaster>();
    GameObject& bo = Widget("ZoneButton", {0, 0}, {1, 1}, &panel);
    auto* brt = bo.GetComponent<RectTransform>();
    // Widget anchors to the corner; moving the anchors to the middle puts the button at the
    // panel's centre. This has to happen before UiCenter is read for the tap.
    brt->anchorMin = brt->anchorMax = {0.5f, 0.5f};
    int clicks = 0;
    bo.AddComponent<Button>()->onClick += [&] { ++clicks; };
    const glm::vec2 at = brt->UiCenter();
    Tap(at, at);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ts

