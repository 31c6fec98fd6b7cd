// Delayed calls by name: timing in scaled time, cancelling, unknown names, and owners that go
// away before the call falls due.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Invoke.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace ts {
namespace {

// A quarter second is exact in binary, so the summed time has no rounding error and a call falls
// due on a definite frame: 0.5 / 0.25 = frame 2.
constexpr float kDt = 0.25f;

// One log shared by all the bells, in the order they were called. It outlives a single test, so
// the fixture empties it before each one.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Doorbell : public Component {
    TS_COMPONENT(Doorbell)
public:
    virtual void Ring() { Note("Ring"); }
    void Chime() { Note("Chime"); }
    // Schedules itself again, as a repeating timer written with Invoke does.
    void Tick() {
        // A call has to leave the pending list before it runs. Otherwise this would note the other
        // text and the expected list would not match.
        Note(IsInvoking(*this, "Tick") ? "Tick(still pending)" : "Tick");
        // Schedules again after the first and second run but not the third, so there are three
        // calls in all.
        if (++ticks < 3) Invoke(*this, "Tick", 0.5f);
    }
    int ticks = 0;

protected:
    // Adds the frame number, so one string checks both which method ran and when: a call in the
    // first Step reads as Ring@1.
    void Note(const char* what) { Calls().push_back(std::string(what) + "@" + std::to_string(scene().clock().frameCount)); }
};
// Makes the methods reachable by the name passed to Invoke. A name without such a line, like Knock
// below, is only logged.
TS_INVOKABLE(Doorbell, Ring)
TS_INVOKABLE(Doorbell, Chime)
TS_INVOKABLE(Doorbell, Tick)

class LoudDoorbell : public Doorbell {
    TS_COMPONENT(LoudDoorbell)
public:
    void Ring() override { Note("LoudRing"); }
};

class Invokes : public ::testing::Test {
protected:
    Invokes() {
        Calls().clear();
        bell = scene.CreateObject("bell").AddComponent<Doorbell>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
    Scene scene;
    Doorbell* bell;
};

struct DelayCase {
    float delay;
    float timeScale;
    const char* expected;  // the one call, with its frame
};

class InvokeDelay : public Invokes, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(InvokeDelay, CallsOnceWhenTheScaledDelayHasPassed) {
    const DelayCase& c = GetParam();
    scene.clock().timeScale = c.timeScale;
    Invoke(*bell, "Ring", c.delay);
    EXPECT_TRUE(IsInvoking(*bell, "Ring"));
    // Runs past the latest case, so a second call would show up as well. With a delay of 1 s, time
    // scale 2 gives 0.5 s a frame and frame 2, while scale 0.5 gives 0.125 s and frame 8.
    Frames(12);
    EXPECT_EQ(Calls(), (std::vector<std::string>{c.expected}));
    EXPECT_FALSE(IsInvoking(*bell, "Ring"));
}

INSTANTIATE_TEST_SUITE_P(Delays, InvokeDelay,
                         ::testing::Values(DelayCase{0.0f, 1.0f, "Ring@1"},    // never in the scheduling frame
                                           DelayCase{-2.0f, 1.0f, "Ring@1"},   // a negative delay is no delay
                                           DelayCase{0.5f, 1.0f, "Ring@2"},
                                           DelayCase{1.0f, 1.0f, "Ring@4"},
                                           DelayCase{1.0f, 2.0f, "Ring@2"},    // scaled time runs faster
                                           DelayCase{1.0f, 0.5f, "Ring@8"}),
                         [](const auto& info) { return "Delay" + test::NumberName(info.param.delay) + "sAtTimeScale" + test::NumberName(info.param.timeScale); });

TEST_F(Invokes, TimeScaleZeroHoldsTheCall) {
    scene.clock().timeScale = 0.0f;
    Invoke(*bell, "Ring", 0.5f);
    // Five unscaled seconds, ten times the delay. The waiting call isn't lost, and needs just two
    // frames once time runs again.
    Frames(20);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(IsInvoking(*bell, "Ring"));
    scene.clock().timeScale = 1.0f;
    Frames(2);
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(Invokes, EarliestDueRunsFirstWhateverTheSchedulingOrder) {
    Invoke(*bell, "Chime", 1.0f);
    Invoke(*bell, "Ring", 0.5f);
    Invoke(*bell, "Ring", 1.0f);
    Frames(6);
    // Chime and the second Ring fall due together on frame 4 and run in the order they were
    // scheduled.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Ring@2", "Chime@4", "Ring@4"}));
}

TEST_F(Invokes, CancelByNameLeavesOtherNamesAndCancelAllClearsEverything) {
    Invoke(*bell, "Ring", 0.5f);
    Invoke(*bell, "Ring", 0.75f);
    Invoke(*bell, "Chime", 0.5f);
    // One cancel removes both pending Rings, not just the first.
    CancelInvoke(*bell, "Ring");
    EXPECT_FALSE(IsInvoking(*bell, "Ring"));
    EXPECT_TRUE(IsInvoking(*bell, "Chime"));
    EXPECT_TRUE(IsInvoking(*bell));
    Frames(4);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Chime@2"}));

    Invoke(*bell, "Ring", 0.5f);
    Invoke(*bell, "Chime", 0.5f);
    CancelInvoke(*bell);
    EXPECT_FALSE(IsInvoking(*bell));
    Frames(4);
    // Still the one Chime from the first half; nothing was added after the cancel.
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(Invokes, CancelOnlyTouchesItsOwnComponent) {
    auto* other = scene.CreateObject("other").AddComponent<Doorbell>();
    Invoke(*bell, "Ring", 0.5f);
    Invoke(*other, "Ring", 0.5f);
    CancelInvoke(*other, "Ring");
    Frames(3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Ring@2"}));
}

TEST_F(Invokes, ACallCanScheduleItselfAgainAndIsNoLongerPendingWhileItRuns) {
    Invoke(*bell, "Tick", 0.5f);
    Frames(10);
    // Each new delay counts from the running call, so the frames are two apart. Ten frames leave
    // room for a fourth tick at 8, which must not come.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Tick@2", "Tick@4", "Tick@6"}));
}

TEST_F(Invokes, UnknownNameLogsOnceAndDoesNothing) {
    const test::LogCapture logged;
    const std::vector<std::string>& lines = logged.lines;
    Invoke(*bell, "Knock", 0.5f);
    // Another delay but the same name, so this must not log a second line.
    Invoke(*bell, "Knock", 0.1f);
    EXPECT_FALSE(IsInvoking(*bell, "Knock"));
    Frames(4);
    EXPECT_TRUE(Calls().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Knock"), std::string::npos);
    EXPECT_NE(lines[0].find("bell"), std::string::npos);
}

TEST_F(Invokes, DestroyedOwnerIsNeverCalled) {
    Invoke(*bell, "Ring", 0.25f);
    Invoke(*bell, "Chime", 0.5f);
    scene.Destroy(bell->gameObject());  // due before the end-of-frame destroy, and after it
    // The pending call is dropped as soon as Destroy is called, not when the object goes at the
    // end of the frame.
    EXPECT_FALSE(IsInvoking(*bell));
    Frames(4);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Invokes, DestroyingOnlyTheComponentCancelsToo) {
    Invoke(*bell, "Ring", 0.25f);
    scene.Destroy(*bell);  // gone at the end of this frame, after the call would have been due
    EXPECT_FALSE(IsInvoking(*bell, "Ring"));
    Frames(3);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Invokes, DeactivatingTheObjectCancelsEvenIfItComesBackBeforeTheDelay) {
    GameObject& parent = scene.CreateObject("parent");
    bell->transform().SetParent(&parent.transform());
    Invoke(*bell, "Ring", 1.0f);
    parent.SetActive(false);  // through the parent: the bell leaves the active hierarchy
    parent.SetActive(true);
    EXPECT_FALSE(IsInvoking(*bell));
    // One and a half seconds, past the delay of 1 s: switching the object back on must not bring
    // the call back.
    Frames(6);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Invokes, DisabledComponentStillGetsItsCall) {
    Invoke(*bell, "Ring", 0.5f);
    // Unlike deactivating the object, disabling the component cancels nothing.
    bell->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Ring@2"}));
}

TEST_F(Invokes, MethodsRegisteredOnABaseWorkOnDerivedClassesAndDispatchVirtually) {
    // LoudDoorbell registers no names of its own, so both are found through the base class. Ring
    // still reaches the override, because it is virtual.
    auto* loud = scene.CreateObject("loud").AddComponent<LoudDoorbell>();
    Invoke(*loud, "Ring", 0.25f);
    Invoke(*loud, "Chime", 0.25f);
    Frames(2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"LoudRing@1", "Chime@1"}));
}

}  // namespace
}  // namespace ts
