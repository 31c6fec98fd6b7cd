// Helpers for world-space effects and labels: billboards, screen elements that follow a world
// point, and the click logger.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSpace.h"
#include "ui/BillboardFX.h"
#include "ui/ClickRaycast.h"
#include "ui/FollowPopups.h"

namespace ts {
namespace {

// A quarter is exact in binary, so four steps add up to exactly 1.0 second. The follow test needs
// this: with a duration of 1.0f it expects three frames of following and the action on the fourth.
constexpr float kDt = 0.25f;

class WorldSpaceHelpersTest : public ::testing::Test {
protected:
    // From height 12 and pitched 50 degrees down, the view's centre line meets the ground about 10
    // units ahead, near (0, 0, 2). The world points the tests project, such as the origin and (2,
    // 0, 5), lie close to it.
    WorldSpaceHelpersTest() {
        GameObject& cam = scene.CreateObject("Main Camera");
        camera = cam.AddComponent<Camera>();
        cam.transform().SetPosition({0, 12, -8});
        cam.transform().SetEulerAngles({50, 0, 0});
    }
    void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
        EXPECT_NEAR(a.z, b.z, eps);
    }
    // Uses the camera's pose at the moment of the call, so call it after the camera has moved. The
    // conversion to vec2 drops the depth, which has no meaning in UI space.
    glm::vec2 UiOf(glm::vec3 world) const { return ScreenToUi(scene.screen(), glm::vec2(camera->WorldToScreenPoint(world))); }

    Scene scene;
    // Belongs to the scene. Once a test destroys the camera's object, this pointer must not be
    // used again.
    Camera* camera;
};

// ---- BillboardFX ----

class Billboard : public WorldSpaceHelpersTest, public ::testing::WithParamInterface<glm::vec3> {};

// The sign stands off to the side at (3, 1, 4), so turning it towards the camera's position would
// fail here; its forward must equal the camera's forward. The second round adds 40 degrees of yaw,
// which catches a sign that is turned only on its first frame.
TEST_P(Billboard, FacesTheWayTheCameraLooksAfterEveryFrame) {
    camera->transform().SetEulerAngles(GetParam());
    GameObject& fx = scene.CreateObject("Sparkle");
    fx.transform().SetPosition({3, 1, 4});
    fx.AddComponent<BillboardFX>();
    scene.Step(kDt);
    ExpectNear(fx.transform().forward(), camera->transform().forward());
    camera->transform().SetEulerAngles(GetParam() + glm::vec3(0, 40, 0));
    scene.Step(kDt);
    ExpectNear(fx.transform().forward(), camera->transform().forward());
}

// GoogleTest accepts only unique names made of letters, digits and underscores. The name leaves
// out roll, so two cases that differ only in roll would clash.
INSTANTIATE_TEST_SUITE_P(CameraAngles, Billboard,
                         ::testing::Values(glm::vec3(50, 0, 0), glm::vec3(0, 90, 0), glm::vec3(30, -135, 0),
                                           glm::vec3(90, 0, 0)),
                         [](const auto& info) { return "Pitch" + test::NumberName(info.param.x) + "Yaw" + test::NumberName(info.param.y); });  // straight down

// A sign is turned again only when something it depends on changed; each of these changes must
// bring it back to the camera's facing at the next frame.
TEST_F(WorldSpaceHelpersTest, BillboardFacesTheCameraAgainAfterWhateverMovedIt) {
    struct Change {
        const char* what;
        // The transforms come in as arguments because the objects are made anew for each case,
        // after the table is built. Entries that need the scene or the camera capture the fixture.
        std::function<void(Transform& parent, Transform& sign, Transform& other)> apply;
    };
    const Change changes[] = {
        {"the parent turns", [](Transform& p, Transform&, Transform&) { p.SetEulerAngles({0, 70, 0}); }},
        {"the parent moves", [](Transform& p, Transform&, Transform&) { p.SetPosition({-4, 0, 9}); }},
        {"the parent's parent turns",
         [this](Transform& p, Transform&, Transform&) {
             Transform& floor = scene.CreateObject("Floor").transform();
             // The parent is hung under the floor first and the floor turned afterwards, so the
             // turn reaches the sign only through its grandparent.
             p.SetParent(&floor);
             floor.SetEulerAngles({0, -75, 0});
         }},
        {"the sign is turned by something else", [](Transform&, Transform& s, Transform&) { s.SetLocalRotation(glm::quat(glm::radians(glm::vec3(10, 20, 30)))); }},
        {"the sign moves on its parent", [](Transform&, Transform& s, Transform&) { s.SetLocalPosition({0, 2, 1}); }},
        {"the sign goes under another parent", [](Transform&, Transform& s, Transform& o) { s.SetParent(&o, false); }},
        {"the camera turns", [this](Transform&, Transform&, Transform&) { camera->transform().SetEulerAngles({35, 25, 0}); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // The case that turns the camera leaves it at (35, 25, 0). Resetting it here keeps every
        // case independent of its place in the table.
        camera->transform().SetEulerAngles({50, 0, 0});
        GameObject& parent = scene.CreateObject("Customer");
        parent.transform().SetPosition({3, 0, 4});
        parent.transform().SetEulerAngles({0, -30, 0});
        GameObject& other = scene.CreateObject("Shelf");
        other.transform().SetEulerAngles({0, 120, 0});
        GameObject& fx = scene.CreateObject("Bubble", &parent.transform());
        fx.transform().SetLocalPosition({0, 1, 0});
        fx.AddComponent<BillboardFX>();
        scene.Step(kDt);
        scene.Step(kDt);  // a frame with nothing changed in between
        ExpectNear(fx.transform().forward(), camera->transform().forward());
        c.apply(parent.transform(), fx.transform(), other.transform());
        scene.Step(kDt);
        ExpectNear(fx.transform().forward(), camera->transform().forward());
        // Both go, because the sign hangs under the shelf after the reparenting case and under the
        // customer in the others. The step that follows gives the scene a frame before the next
        // case reuses the names.
        scene.Destroy(parent);
        scene.Destroy(other);
        scene.Step(kDt);
    }
}

// The camera is gone before the billboard is added, so the component has none from its first frame
// on. The comparison is exact, without a tolerance: the rotation must come through the frame
// unchanged.
TEST_F(WorldSpaceHelpersTest, BillboardWithoutACameraStaysAsItIs) {
    scene.Destroy(camera->gameObject());
    scene.Step(kDt);
    GameObject& fx = scene.CreateObject("Sparkle");
    fx.transform().SetEulerAngles({0, 30, 0});
    const glm::quat before = fx.transform().rotation();
    fx.AddComponent<BillboardFX>();
    scene.Step(kDt);
    EXPECT_EQ(fx.transform().rotation(), before);
}

// ---- FollowPopups ----

class FollowPopupsTest : public WorldSpaceHelpersTest {
protected:
    FollowPopupsTest() {
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& b = scene.CreateObject("BuyButton", &canvas.transform());
        button = b.AddComponent<RectTransform>();
        button->sizeDelta = {80, 40};
        follower = scene.CreateObject("Follow").AddComponent<FollowPopups>();
        // Assigned before the first step, so the component already has its button when its first
        // frame runs.
        follower->_buyZoneButton = &b.transform();
        scene.Step(kDt);  // started from a running game, as calls bound in the scene are
    }
    glm::vec2 ButtonUi() const { return button->UiCenter(); }
    RectTransform* button;
    FollowPopups* follower;
};

// With a duration of 1.0 the steps end at 0.25, 0.5 and 0.75, where the element must sit on the
// point and the action must not have run. The fourth reaches 1.0 and runs it.
TEST_F(FollowPopupsTest, KeepsTheElementOverTheWorldPointForTheDurationThenCallsTheActionOnce) {
    const glm::vec3 target{2, 0, 5};
    int calls = 0;
    follower->StartAttachToWorldPoint(&button->transform(), target, 1.0f, [&] { ++calls; });
    for (int frame = 0; frame < 3; ++frame) {
        camera->transform().SetPosition({frame * 0.5f, 12, -8});  // the camera flies
        scene.Step(kDt);
        // Computed after the step from the pose the camera had during it, so an element lagging
        // one frame behind the camera would fail.
        const glm::vec2 expected = UiOf(target);
        EXPECT_NEAR(ButtonUi().x, expected.x, 1e-2f) << "frame " << frame;
        EXPECT_NEAR(ButtonUi().y, expected.y, 1e-2f) << "frame " << frame;
        EXPECT_EQ(calls, 0);
    }
    scene.Step(kDt);
    EXPECT_EQ(calls, 1);
    // Moving the camera to x = 3 shifts where the target projects, so an unchanged position shows
    // that the follow has ended.
    const glm::vec2 left = ButtonUi();
    camera->transform().SetPosition({3, 12, -8});
    scene.Step(kDt);
    scene.Step(kDt);
    EXPECT_EQ(ButtonUi(), left);  // no longer follows
    EXPECT_EQ(calls, 1);
}

// Only 0.75 of the 10 seconds pass, so the action can't come from the time running out. The extra
// step shows that it isn't run twice. After the destroy, the button pointer is no longer usable.
TEST_F(FollowPopupsTest, DestroyedElementEndsTheFollowAndStillRunsTheAction) {
    int calls = 0;
    follower->StartAttachToWorldPoint(&button->transform(), {0, 0, 0}, 10.0f, [&] { ++calls; });
    scene.Step(kDt);
    scene.Destroy(button->gameObject());
    scene.Step(kDt);
    scene.Step(kDt);
    EXPECT_EQ(calls, 1);
}

// No step comes between the call and the checks, so the action must run inside
// StartAttachToWorldPoint itself.
TEST_F(FollowPopupsTest, ZeroDurationOnlyRunsTheAction) {
    int calls = 0;
    const glm::vec2 before = ButtonUi();
    follower->StartAttachToWorldPoint(&button->transform(), {2, 0, 5}, 0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ButtonUi(), before);
}

// ---- ClickRaycast ----

class ClickRaycastTest : public WorldSpaceHelpersTest {
protected:
    ClickRaycastTest() {
        Log::SetMinimumLevel(LogLevel::Debug);
        GameObject& shelf = scene.CreateObject("Shelf");
        shelf.transform().SetPosition({0, 0, 0});
        // Reaches one unit from the origin on each side, so a press aimed at the origin hits it
        // while one aimed at x = 30 passes it by.
        shelf.AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        scene.CreateObject("Logger").AddComponent<ClickRaycast>();
        scene.System<Physics>();
    }
    // The minimum level is shared by the whole process, so leaving it at Debug would change what
    // later tests log.
    ~ClickRaycastTest() override { Log::SetMinimumLevel(LogLevel::Info); }
    test::LogCapture logged{LogLevel::Debug, test::LogCapture::Only::ThisLevel};
    // Bound to a member of the capture, so it must stay declared after it.
    std::vector<std::string>& lines = logged.lines;
};

// The pointer is never released, so the second step sees the same press still held and must not
// add a line. Only the object's name is looked for, which leaves the wording of the message free.
TEST_F(ClickRaycastTest, LogsTheNameOfTheObjectAPressLandsOnOnce) {
    scene.System<EventSystem>().PointerDown(0, UiOf({0, 0, 0}));
    scene.Step(kDt);
    scene.Step(kDt);  // held: no new press
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Shelf"), std::string::npos);
}

TEST_F(ClickRaycastTest, APressOnNothingLogsNothing) {
    scene.System<EventSystem>().PointerDown(0, UiOf({30, 0, 0}));
    scene.Step(kDt);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace ts
