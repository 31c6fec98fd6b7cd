// Virtual cameras and the brain: which camera is live, how the view blends between them, and
// how follow targets and field-of-view changes reach the main camera.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtx/norm.hpp>

#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/Tween.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"

namespace ts {
namespace {

constexpr float kDt = 0.25f;  // exact in binary, so blend ends land on a frame

// The brain sits on the same object as the main camera and drives it. The scene owns all the
// objects, so the raw pointers are good for as long as the fixture lives.
class Cameras : public ::testing::Test {
protected:
    Cameras() {
        GameObject& main = scene.CreateObject("Main Camera");
        camera = main.AddComponent<Camera>();
        brain = main.AddComponent<CameraBrain>();
    }
    // Priority is written to the field rather than through SetPriority, so among equals the order
    // of creation alone decides which camera is newest.
    VirtualCamera* AddVcam(const char* name, int priority, glm::vec3 pos, float fov = 60.0f) {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(pos);
        auto* v = o.AddComponent<VirtualCamera>();
        v->_priority = priority;
        v->_fieldOfView = fov;
        return v;
    }
    // Four frames make one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
    glm::vec3 CamPos() const { return camera->transform().position(); }

    Scene scene;
    Camera* camera;
    CameraBrain* brain;
};

// Both disabled and expected are positions in priorities, not priority values.
struct PickCase {
    const char* name;
    std::vector<int> priorities;  // created and enabled in this order
    int disabled;                 // index switched off before the frame, -1 for none
    int expected;
};

class CameraPick : public Cameras, public ::testing::WithParamInterface<PickCase> {};

TEST_P(CameraPick, LiveCameraIsTheEnabledOneWithTheHighestPriorityNewestFirst) {
    const PickCase& c = GetParam();
    std::vector<VirtualCamera*> vcams;
    // Each camera stands at x equal to its index, so the view's position also tells which one is
    // live.
    for (size_t i = 0; i < c.priorities.size(); ++i)
        vcams.push_back(AddVcam("v", c.priorities[i], glm::vec3(static_cast<float>(i), 0, 0)));
    if (c.disabled >= 0) vcams[c.disabled]->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), vcams[c.expected]);
    // Equal after a single frame because the first live camera is cut to, not blended to.
    EXPECT_EQ(CamPos(), vcams[c.expected]->transform().position());
}

// In DisabledIsSkipped the 12 at index 1 is off, which leaves the 11 at index 2 to beat the 10.
// The names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, CameraPick,
                         ::testing::Values(PickCase{"HighestWins", {10, 12, 11}, -1, 1},
                                           PickCase{"NegativePriorities", {-3, -1, -2}, -1, 1},
                                           PickCase{"TieGoesToNewest", {11, 11, 9}, -1, 1},
                                           PickCase{"DisabledIsSkipped", {10, 12, 11}, 1, 2},
                                           PickCase{"OnlyOne", {9}, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cameras, InactiveObjectCameraIsNotLive) {
    VirtualCamera* low = AddVcam("low", 9, {0, 0, 0});
    VirtualCamera* high = AddVcam("high", 12, {5, 0, 0});
    // The component itself stays enabled; switching off its object alone must be enough to take it
    // out of the choice.
    high->gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
}

TEST_F(Cameras, MainIsTheFirstSwitchedOnCameraMarkedMainAndFollowsSwitchesAndDestroys) {
    ASSERT_EQ(Camera::Main(scene), camera);
    GameObject& second = scene.CreateObject("Second Camera");
    Camera* other = second.AddComponent<Camera>();
    GameObject& third = scene.CreateObject("Preview Camera");
    Camera* preview = third.AddComponent<Camera>();
    // Cameras count as main unless told otherwise, so this one has to be unmarked.
    preview->_isMain = false;
    EXPECT_EQ(Camera::Main(scene), camera) << "the earlier one stays main";

    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), other) << "a switched-off camera gives way";
    // With both marked cameras off, only the preview camera is still on, and it must not step in.
    second.SetActive(false);
    EXPECT_EQ(Camera::Main(scene), nullptr) << "one not marked main never is";
    camera->SetEnabled(true);
    EXPECT_EQ(Camera::Main(scene), camera);
    // Switching on again puts this camera behind the preview camera in the order, which the last
    // check of the test relies on.
    second.SetActive(true);
    // The object still exists until the frame ends, so the next check covers the time between the
    // request and the removal.
    scene.Destroy(camera->gameObject());
    EXPECT_EQ(Camera::Main(scene), other) << "one waiting to be destroyed no longer counts";
    Frames(1);
    EXPECT_EQ(Camera::Main(scene), other);
    preview->_isMain = true;
    EXPECT_EQ(Camera::Main(scene), preview) << "it has been on since before the other came back";
}

// Nothing was live before the first frame, so there is no view to blend from, although the brain's
// default blend is left in place.
TEST_F(Cameras, FirstCameraIsCutToWithoutBlend) {
    VirtualCamera* v = AddVcam("v", 10, {3, 4, 5}, 45.0f);
    Frames(1);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CamPos(), v->transform().position());
    EXPECT_FLOAT_EQ(camera->_fieldOfView, 45.0f);
}

// framesToEnd is blend divided by kDt: 2 s gives 8 and 1 s gives 4. Zero means a cut. The frame
// that notices the switch is not included.
struct BlendCase {
    float blend;
    int framesToEnd;  // at kDt per frame
};

class CameraBlend : public Cameras, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(CameraBlend, BlendsPositionRotationAndFovOverTheSetTimeEasedInAndOut) {
    const BlendCase& c = GetParam();
    brain->_defaultBlend = c.blend;
    VirtualCamera* a = AddVcam("a", 10, {0, 0, 0}, 40.0f);
    VirtualCamera* b = AddVcam("b", 9, {8, 0, 0}, 80.0f);
    // Turned by 90 degrees against a, so that rotation has a halfway value of its own to check.
    b->transform().SetEulerAngles({0, 90, 0});
    Frames(1);
    ASSERT_EQ(brain->ActiveVirtualCamera(), a);

    b->SetPriority(11);
    Frames(1);  // the switch is seen: a blend has not moved the view yet, a cut has
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_EQ(brain->IsBlending(), c.framesToEnd > 0);
    if (c.framesToEnd > 0) {
        EXPECT_EQ(CamPos(), glm::vec3(0, 0, 0));
    }

    // For the 2 s case a quarter is 2 frames. Of the 8 units between the cameras a linear blend
    // would have covered 2 by then, and easing in must show less.
    if (c.framesToEnd >= 4) {
        Frames(c.framesToEnd / 4);  // a quarter of the way in time: less than a quarter in space
        EXPECT_GT(CamPos().x, 0.0f);
        EXPECT_LT(CamPos().x, 2.0f);
        Frames(c.framesToEnd / 4);  // halfway in time: halfway between the two poses
        EXPECT_NEAR(CamPos().x, 4.0f, 1e-4);
        // Halfway between 40 and 80 degrees of view is 60, and half of the 90 degree turn is 45.
        EXPECT_NEAR(camera->_fieldOfView, 60.0f, 1e-3);
        EXPECT_NEAR(glm::degrees(glm::angle(camera->transform().rotation())), 45.0f, 1e-2);
        Frames(c.framesToEnd / 4);
        // Easing out mirrors easing in: after three quarters of the time the view is past 6, where
        // a linear blend would be.
        EXPECT_GT(CamPos().x, 6.0f);
        EXPECT_TRUE(brain->IsBlending());
        // Stops one frame short of the end. With 8 frames that is 8 - 6 - 1 = 1 more; with 4 it is
        // 4 - 3 - 1 = 0, so the check falls right after the third quarter.
        Frames(c.framesToEnd - 3 * (c.framesToEnd / 4) - 1);
        EXPECT_TRUE(brain->IsBlending()) << "ended a frame early";
        Frames(1);
    }
    // The cut case comes straight here after the switch frame and must already show the final
    // pose.
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(CamPos().x, 8.0f, 1e-5);
    EXPECT_FLOAT_EQ(camera->_fieldOfView, 80.0f);
    EXPECT_NEAR(glm::degrees(glm::angle(camera->transform().rotation())), 90.0f, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Durations, CameraBlend,
                         ::testing::Values(BlendCase{2.0f, 8}, BlendCase{1.0f, 4}, BlendCase{0.0f, 0}),
                         [](const auto& info) { return "Blend" + test::NumberName(info.param.blend) + "s"; });

TEST_F(Cameras, BlendCountsRealTimeAndIgnoresTheTimeScale) {
    AddVcam("a", 10, {0, 0, 0});
    VirtualCamera* b = AddVcam("b", 9, {8, 0, 0});
    Frames(1);
    // Stops scaled time altogether, so a blend that counted it would never advance.
    scene.clock().timeScale = 0.0f;
    b->SetPriority(11);
    // One frame to notice the switch and eight for the default blend, which therefore has to last
    // no more than 2 s.
    Frames(1 + 8);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(CamPos().x, 8.0f, 1e-5);
}

TEST_F(Cameras, ReRaisingMidBlendTurnsBackFromWhereTheViewIs) {
    VirtualCamera* a = AddVcam("a", 10, {0, 0, 0});
    VirtualCamera* b = AddVcam("b", 11, {8, 0, 0});
    Frames(1);
    ASSERT_EQ(brain->ActiveVirtualCamera(), b);

    b->SetPriority(9);
    // Four of the eight blend frames bring the view from 8 back to 4.
    Frames(1 + 4);  // halfway back to a
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    const glm::vec3 mid = CamPos();
    EXPECT_NEAR(mid.x, 4.0f, 1e-4);

    // Turning round starts a full new blend from the current view, not from a's pose. From 4 to 8
    // the halfway value is 6, reached after four frames, and the end takes four more.
    b->SetPriority(11);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_EQ(CamPos(), mid) << "the view jumped when the blend turned";
    Frames(4);  // halfway from the turning point to b
    EXPECT_NEAR(CamPos().x, 6.0f, 1e-4);
    Frames(4);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(CamPos().x, 8.0f, 1e-5);
}

TEST_F(Cameras, SettingAnEqualPriorityAgainMakesTheCameraNewest) {
    VirtualCamera* a = AddVcam("a", 11, {0, 0, 0});
    VirtualCamera* b = AddVcam("b", 11, {8, 0, 0});
    Frames(1);
    ASSERT_EQ(brain->ActiveVirtualCamera(), b);
    // Lowered and raised with no frame between, so the brain never sees the 9. The call itself
    // must renew the camera's place among equals, or b would stay live.
    a->SetPriority(9);
    a->SetPriority(11);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
}

TEST_F(Cameras, LosingTheLiveCameraBlendsToTheNextAndNoCameraLeavesTheViewAlone) {
    VirtualCamera* a = AddVcam("a", 10, {0, 0, 0});
    VirtualCamera* b = AddVcam("b", 11, {8, 0, 0});
    Frames(1);
    scene.Destroy(b->gameObject());
    // Destruction takes effect at the end of this frame, so only the next one finds b missing and
    // starts the blend.
    Frames(1);  // gone at the end of this frame
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_TRUE(brain->IsBlending());
    Frames(2);
    const glm::vec3 where = CamPos();
    // Switched off in mid-blend with no other camera left: the view must stop where it is, neither
    // finishing the blend nor jumping back.
    a->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(CamPos(), where);
}

TEST_F(Cameras, FollowCameraTracksItsTargetRigidly) {
    GameObject& player = scene.CreateObject("player");
    // The starting position is far from the target on purpose: following has to replace it
    // completely.
    VirtualCamera* v = AddVcam("follow", 10, {100, 100, 100});
    v->_followOffset = {0, 12, -8};
    v->SetFollow(&player.transform());
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(3, 0, 1), glm::vec3(-2, 1, 7)}) {
        player.transform().SetPosition(p);
        Frames(1);
        // Exact equality, because without damping the pose is simply target plus offset, with no
        // lag even in the frame of the move.
        EXPECT_EQ(CamPos(), p + glm::vec3(0, 12, -8));
    }
}

TEST_F(Cameras, DampedFollowCatchesUpWithinItsDampingTime) {
    GameObject& player = scene.CreateObject("player");
    VirtualCamera* v = AddVcam("follow", 10, {0, 0, 0});
    v->_followOffset = {0, 0, 0};
    v->_damping = 1.0f;
    v->SetFollow(&player.transform());
    Frames(1);  // a new target is cut to
    EXPECT_EQ(CamPos(), glm::vec3(0, 0, 0));

    player.transform().SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_GT(CamPos().x, 0.0f);
    EXPECT_LT(CamPos().x, 10.0f);
    // Together with the frame before, this makes four frames, or 1 s, the whole damping time. At
    // most 0.1 of the 10 units may be left, 1 percent, yet the target is not quite reached.
    Frames(3);  // one second after the move
    EXPECT_NEAR(CamPos().x, 10.0f, 0.1f + 1e-4f);
    EXPECT_LT(CamPos().x, 10.0f);
}

TEST_F(Cameras, WithoutFollowTheCameraKeepsItsOwnPoseAndAGoneTargetIsHarmless) {
    GameObject& target = scene.CreateObject("target");
    target.transform().SetPosition({1, 0, 0});
    VirtualCamera* v = AddVcam("v", 10, {0, 5, 0});
    v->_followOffset = {0, 1, 0};
    v->SetFollow(&target.transform());
    Frames(1);
    EXPECT_EQ(CamPos(), glm::vec3(1, 1, 0));
    scene.Destroy(target);
    // The first frame removes the target and the second runs without it. The camera stays at the
    // last followed pose, (1, 1, 0), and does not return to the (0, 5, 0) it was created with.
    Frames(2);
    EXPECT_EQ(v->Follow(), nullptr);
    EXPECT_EQ(CamPos(), glm::vec3(1, 1, 0));
}

TEST_F(Cameras, LookAtTurnsTheViewToTheTarget) {
    GameObject& target = scene.CreateObject("target");
    target.transform().SetPosition({4, 0, 4});
    VirtualCamera* v = AddVcam("v", 10, {0, 0, 0});
    v->SetLookAt(&target.transform());
    Frames(1);
    // Compares direction vectors, not rotations, so only where the view points matters and not its
    // roll.
    EXPECT_NEAR(glm::distance(camera->transform().forward(), glm::normalize(glm::vec3(1, 0, 1))), 0.0f, 1e-5);
}

TEST_F(Cameras, FieldOfViewChangesAndTweensReachTheMainCamera) {
    VirtualCamera* v = AddVcam("v", 10, {0, 0, 0}, 60.0f);
    Frames(1);
    v->SetFieldOfView(35.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->_fieldOfView, 35.0f);

    // Linear easing makes the middle predictable: two frames are 0.5 s, so 35 + 17.5 = 52.5. This
    // also shows that a tweened value reaches the view in the same frame, since one frame late
    // would read 43.75.
    scene.tweens().Value(35.0f, 70.0f, 1.0f, [v](float f) { v->SetFieldOfView(f); }, v).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(camera->_fieldOfView, 52.5f, 1e-3);
    // Five frames make 1.25 s, past the end of the tween, and the value must rest at exactly 70.
    Frames(3);
    EXPECT_FLOAT_EQ(camera->_fieldOfView, 70.0f);
}

TEST_F(Cameras, ImpossibleFieldOfViewIsRefusedWithOneWarning) {
    const test::LogCapture logged;
    const std::vector<std::string>& lines = logged.lines;
    VirtualCamera* v = AddVcam("v", 10, {0, 0, 0}, 50.0f);
    // Both ends of the range are refused along with negative and NaN values. Four refusals must
    // leave the old 50 in place and give a single log line.
    for (float bad : {0.0f, -10.0f, 180.0f, std::nanf("")}) v->SetFieldOfView(bad);
    EXPECT_FLOAT_EQ(v->FieldOfView(), 50.0f);
    EXPECT_EQ(lines.size(), 1u);
}

// The file adds to the fixture's scene, so the main camera and its brain already exist. _follow
// names the target by its id, "hero", not by its object name. The view lands at (2, 0, 3) + (0,
// 10, -5) = (2, 10, -2).
TEST_F(Cameras, SceneFileSetsUpAFollowCamera) {
    LoadSceneJson(scene,
                  Json::parse(R"({"objects": [
                      {"id": "hero", "name": "Hero", "position": [2, 0, 3]},
                      {"id": "cam", "name": "PlayerCam", "components": [{"type": "VirtualCamera",
                          "_priority": 10, "_follow": "hero", "_followOffset": [0, 10, -5],
                          "_fieldOfView": 55}]}]})"),
                  "cams.json");
    Frames(1);
    ASSERT_NE(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject().name, "PlayerCam");
    EXPECT_EQ(CamPos(), glm::vec3(2, 10, -2));
    EXPECT_FLOAT_EQ(camera->_fieldOfView, 55.0f);
}

}  // namespace
}  // namespace ts
