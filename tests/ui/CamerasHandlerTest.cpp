// The cameras handler: switching the fixed cameras and the timed camera show.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "ui/CamerasHandler.h"

namespace ts {
namespace {

// Builds a small scene with a brain, a player camera at priority 10 and four other cameras at 9,
// then drives the handler by stepping quarter-second frames. The highest priority decides which
// camera is live; the handler sets priorities, and the brain is asked for its choice only after a
// frame has run. A show also widens the player's field of view and moves the changable camera, so
// the tests check that the player's view and that camera's parent are put back. The parameterised
// suites reuse the same fixture for the timeline, overlapping shows and the fixed cameras.
constexpr float kDt = 0.25f;

class CamerasHandlerTest : public ::testing::Test {
public:  // the switch table names the camera members
    // The virtual cameras start as children of the handler's object. The target stays outside that
    // object, so a parent check can tell a returned camera from one left elsewhere.
    CamerasHandlerTest() {
        GameObject& main = scene.CreateObject("Main Camera");
        main.AddComponent<Camera>();
        brain = main.AddComponent<CameraBrain>();
        GameObject& h = scene.CreateObject("Cameras");
        handler = h.AddComponent<CamerasHandler>();
        // Priority 10 against 9 for the rest makes this the live camera whenever nothing is shown.
        // Its 45 degrees differ from the 60 of the others, so a mixed-up restore is noticed.
        player = Vcam("Player", 10, 45.0f, &h.transform());
        handler->_playerCamera = player;
        handler->_shopEntranceCamera = entrance = Vcam("Entrance", 9, 60.0f, &h.transform());
        handler->_cashMachineCamera = cash = Vcam("Cash", 9, 60.0f, &h.transform());
        handler->_upgradesCamera = upgrades = Vcam("Upgrades", 9, 60.0f, &h.transform());
        handler->_changableCamera = changable = Vcam("Changable", 9, 60.0f, &h.transform());
        target = &scene.CreateObject("NewZone").transform();
        target->SetPosition({8.0f, 0.0f, 3.0f});
    }
    VirtualCamera* Vcam(const char* name, int priority, float fov, Transform* parent) {
        auto* v = scene.CreateObject(name, parent).AddComponent<VirtualCamera>();
        v->_priority = priority;
        v->_fieldOfView = fov;
        return v;
    }
    // Steps whole frames until s seconds have passed: 2.75 gives 11 steps. The small slack keeps a
    // rounding error in s from adding one frame more, which would move a check past the moment it
    // is meant for.
    void Seconds(float s) {
        for (float t = 0; t < s - 1e-4f; t += kDt) scene.Step(kDt);
    }

    Scene scene;
    CameraBrain* brain;
    CamerasHandler* handler;
    VirtualCamera *player, *entrance, *cash, *upgrades, *changable;
    Transform* target;
};

// The show is still on at 2.75 s and over at 3.0 s. Priority, field of view and parent are
// restored within that last frame, while the brain needs one more step to be asked for the player
// camera again.
TEST_F(CamerasHandlerTest, ShowWithoutPreDelayEndsAfterThreeSecondsWithTheOriginalFieldOfView) {
    handler->StartShowObject(0.0f, target, 40.0f);
    Seconds(2.75f);
    EXPECT_EQ(changable->Priority(), CamerasHandler::kShowPriority);
    EXPECT_EQ(brain->ActiveVirtualCamera(), changable);
    EXPECT_FLOAT_EQ(player->FieldOfView(), 70.0f);
    Seconds(0.25f);
    EXPECT_EQ(changable->Priority(), CamerasHandler::kOffPriority);
    EXPECT_FLOAT_EQ(player->FieldOfView(), 45.0f);
    EXPECT_EQ(changable->transform().parent(), &handler->transform());
    scene.Step(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), player);
}

// Compared exactly with the table's values, which works because the same constant is stored there.
// No real field of view is negative, so it cannot hide a wanted check.
constexpr float kAny = -1.0f;  // a field of view still tweening at that moment

// One moment of the show with the state expected then. Each row is a fresh run from the start, so
// a wrong row does not disturb the later ones.
struct ShowStep {
    float at;  // seconds after the start of a show with preDelay 1
    int changablePriority;
    float playerFov;
    float changableFov;
};

class CameraShowTimeline : public CamerasHandlerTest, public ::testing::WithParamInterface<ShowStep> {};

// With the time scale at 0, a wait or tween that counted game time would never advance, and the
// rows after the pre-delay would fail.
TEST_P(CameraShowTimeline, StepsFollowTheirRealTimeWaits) {
    const ShowStep& s = GetParam();
    scene.clock().timeScale = 0.0f;  // every wait and tween counts real time
    handler->StartShowObject(1.0f, target, 30.0f);
    Seconds(s.at);
    EXPECT_EQ(changable->Priority(), s.changablePriority);
    if (s.playerFov != kAny) {
        EXPECT_FLOAT_EQ(player->FieldOfView(), s.playerFov);
    }
    if (s.changableFov != kAny) {
        EXPECT_FLOAT_EQ(changable->FieldOfView(), s.changableFov);
    }
}

// With the 1 s pre-delay taken off, the show camera goes live at 0.5 s, starting at the player's
// wide 70. The player reaches 70 by 1 s, the show camera reaches its 30 by 2 s, and everything
// ends at 3 s. The last row keeps 30 for the changable camera: only the player's field of view is
// restored.
INSTANTIATE_TEST_SUITE_P(Times, CameraShowTimeline,
                         ::testing::Values(ShowStep{0.75f, 9, 45.0f, 60.0f},   // pre-delay
                                           ShowStep{1.25f, 9, kAny, 60.0f},    // player zooming out
                                           ShowStep{1.5f, 12, kAny, 70.0f},    // show camera live
                                           ShowStep{2.0f, 12, 70.0f, kAny},    // zooming in
                                           ShowStep{3.0f, 12, 70.0f, 30.0f},   // holding
                                           ShowStep{3.75f, 12, 70.0f, 30.0f},
                                           ShowStep{4.0f, 9, 45.0f, 30.0f}),  // back
                         [](const auto& info) { return "At" + test::NumberName(info.param.at) + "s"; });

TEST_F(CamerasHandlerTest, ShowCameraFollowsTheObjectToShow) {
    handler->StartShowObject(0.0f, target, 40.0f);
    Seconds(1.0f);
    EXPECT_EQ(changable->Follow(), target);
}

// The routine is handed over with std::move after 4 s. Had the show begun at creation, it would be
// over by then; priority 12 one second after StartRoutine shows that its time counts from there.
TEST_F(CamerasHandlerTest, ShowObjectCreatesTheRoutineWithoutRunningIt) {
    Routine show = handler->ShowObject(0.0f, target, 40.0f);
    Seconds(4.0f);
    EXPECT_EQ(changable->Priority(), 9);
    handler->StartRoutine(std::move(show));
    Seconds(1.0f);
    EXPECT_EQ(changable->Priority(), 12);
}

// At 1.5 s an ordinary show would have priority 12 and the player at 70, so the unchanged 9 and 45
// mean that no part of it ran.
TEST_F(CamerasHandlerTest, AShowWithoutTargetDoesNothing) {
    {
        const test::LogCapture quiet;
        handler->StartShowObject(0.0f, nullptr, 40.0f);
        Seconds(1.5f);
    }
    EXPECT_EQ(changable->Priority(), 9);
    EXPECT_FLOAT_EQ(player->FieldOfView(), 45.0f);
}

TEST_F(CamerasHandlerTest, ShowSurvivesItsTargetBeingDestroyed) {
    handler->StartShowObject(0.0f, target, 40.0f);
    Seconds(1.0f);
    scene.Destroy(target->gameObject());
    Seconds(2.5f);
    EXPECT_EQ(changable->Priority(), 9);
    EXPECT_FLOAT_EQ(player->FieldOfView(), 45.0f);
}

// A second show started while the first runs: a purchase right after another, or a hint with a
// pre-delay during a purchase's show.
struct OverlapCase {
    const char* name;
    float secondStartsAt;
    // Moves the second show's end too: it finishes at secondStartsAt + secondPreDelay + 3 seconds.
    float secondPreDelay;
};

class OverlappingShows : public CamerasHandlerTest, public ::testing::WithParamInterface<OverlapCase> {};

// The first show ends at 3 s while the second still runs, and that end must not lower the priority
// or take the follow target away. When the second begins its zoom the player is already at 70, so
// a show that saved the view for itself would restore 70 instead of 45.
TEST_P(OverlappingShows, EndWithTheCameraAsBeforeTheFirstAndNeitherIsCutShort) {
    const OverlapCase& c = GetParam();
    Transform* second = &scene.CreateObject("SecondZone").transform();
    handler->StartShowObject(0.0f, target, 40.0f);
    Seconds(c.secondStartsAt);
    handler->StartShowObject(c.secondPreDelay, second, 30.0f);
    // For the pre-delay case this is 4 s from a start at 0.5 s, so the second show ends at 4.5 s.
    // The checks fall one frame before that and on it.
    const float secondRuns = c.secondPreDelay + 3.0f;
    Seconds(secondRuns - kDt);
    EXPECT_EQ(changable->Priority(), CamerasHandler::kShowPriority) << "the second show still runs";
    EXPECT_EQ(changable->Follow(), second);
    Seconds(kDt);
    EXPECT_EQ(changable->Priority(), CamerasHandler::kOffPriority);
    EXPECT_FLOAT_EQ(player->FieldOfView(), 45.0f) << "the field of view before the first show";
    // Two quiet seconds let any tween left over from either show reveal itself by moving the field
    // of view again.
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(player->FieldOfView(), 45.0f);
    EXPECT_EQ(handler->ShowsRunning(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, OverlappingShows,
    ::testing::Values(OverlapCase{"SecondStartsWhileTheFirstZoomsOut", 1.0f, 0.0f},
                      OverlapCase{"SecondStartsWhileTheFirstShowsItsObject", 2.0f, 0.0f},
                      OverlapCase{"SecondWaitsAPreDelayFirst", 0.5f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// No frame is stepped after StopRoutine, so the restore must happen inside that call and not wait
// for the routine to be resumed.
TEST_F(CamerasHandlerTest, AShowStoppedMidwayPutsTheCamerasBack) {
    RoutineHandle show = handler->StartShowObject(0.0f, target, 40.0f);
    Seconds(1.5f);
    ASSERT_EQ(changable->Priority(), CamerasHandler::kShowPriority);
    handler->StopRoutine(show);
    EXPECT_EQ(changable->Priority(), CamerasHandler::kOffPriority);
    EXPECT_FLOAT_EQ(player->FieldOfView(), 45.0f);
    EXPECT_EQ(changable->transform().parent(), &handler->transform());
}

// Plain function pointers, not pointers to member functions: GCC 12's sanitizers check the
// virtual-call path of a member-function-pointer call even for non-virtual targets and abort.
struct SwitchCase {
    const char* name;
    void (*show)(CamerasHandler&);
    void (*hide)(CamerasHandler&);
    // A pointer to member, because the table is built before any fixture exists. The test applies
    // it to its own instance to get the camera.
    VirtualCamera* CamerasHandlerTest::*camera;
};

class CameraSwitch : public CamerasHandlerTest, public ::testing::WithParamInterface<SwitchCase> {};

// Eleven beats the player's 10 and nine loses to it, so raising or dropping one camera is enough
// to switch the view. The step after each call gives the brain a frame to choose.
TEST_P(CameraSwitch, ShowRaisesToElevenAndHideDropsToNine) {
    const SwitchCase& c = GetParam();
    VirtualCamera* cam = this->*c.camera;
    c.show(*handler);
    scene.Step(kDt);
    EXPECT_EQ(cam->Priority(), 11);
    EXPECT_EQ(brain->ActiveVirtualCamera(), cam);
    c.hide(*handler);
    scene.Step(kDt);
    EXPECT_EQ(cam->Priority(), 9);
    EXPECT_EQ(brain->ActiveVirtualCamera(), player);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraSwitch,
    ::testing::Values(
        SwitchCase{"ShopEntrance", [](CamerasHandler& h) { h.ShowShopEntrance(); },
                   [](CamerasHandler& h) { h.HideShopEntrance(); }, &CamerasHandlerTest::entrance},
        SwitchCase{"CashMachine", [](CamerasHandler& h) { h.ShowCashMachine(); },
                   [](CamerasHandler& h) { h.HideCashMachine(); }, &CamerasHandlerTest::cash},
        SwitchCase{"Upgrades", [](CamerasHandler& h) { h.ShowUpgrades(); },
                   [](CamerasHandler& h) { h.HideUpgrades(); }, &CamerasHandlerTest::upgrades}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts
