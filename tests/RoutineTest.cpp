// Routines: eager start, scaled and unscaled waits, stopping, and their owner's lifetime.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/Routine.h"

namespace ts::test {
namespace {

// Starts coroutines on a Runner component, moves a Scene on in fixed 0.1 s steps, and compares the
// Runner's log with the expected text. The coroutines append to that log as they run, with the
// frame number where timing matters, so one comparison checks both order and frame. The fixture
// gives every test a fresh scene and runner. Routine bodies hold the Runner by reference, so the
// component must outlive any step that can still resume them.
struct Runner : Component {
    TS_COMPONENT(Runner)
public:
    std::vector<std::string> log;
};

// The entry before the wait shows what runs at the start; the one after it carries the frame in
// which the wait ended.
Routine WaitScaled(Runner& r, float s) {
    r.log.push_back("begin");
    co_await WaitForSeconds(s);
    r.log.push_back("scaled@" + std::to_string(r.scene().clock().frameCount));
}

Routine WaitReal(Runner& r, float s) {
    co_await WaitForSecondsRealtime(s);
    r.log.push_back("real@" + std::to_string(r.scene().clock().frameCount));
}

// Logs before it waits, so the first entry comes from the starting call. The last wait still needs
// one more step before the loop can end.
Routine Frames(Runner& r, int n) {
    for (int i = 0; i < n; ++i) {
        r.log.push_back("frame" + std::to_string(r.scene().clock().frameCount));
        co_await NextFrame();
    }
}

class Routines : public ::testing::Test {
protected:
    Routines() { runner = scene.CreateObject("runner").AddComponent<Runner>(); }
    void StepFrames(int n) {
        // The 0.1 s is real time; the clock's timeScale decides how much of it counts for scaled
        // waits.
        for (int i = 0; i < n; ++i) scene.Step(0.1f);
    }
    Scene scene;
    Runner* runner;
};

TEST_F(Routines, StartRunsToFirstWaitBeforeReturning) {
    runner->StartRoutine(WaitScaled(*runner, 1.0f));
    // No step has been made, so "begin" can only come from inside StartRoutine.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, ScaledWaitStretchesUnderTimeScaleAndRealtimeDoesNot) {
    scene.clock().timeScale = 0.5f;
    runner->StartRoutine(WaitScaled(*runner, 1.0f));
    runner->StartRoutine(WaitReal(*runner, 1.0f));
    StepFrames(25);
    // 0.1 s real per frame: real time reaches 1 s at frame 10, scaled time at frame 20.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin", "real@10", "scaled@20"}));
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaits) {
    scene.clock().timeScale = 0.0f;
    auto h = runner->StartRoutine(WaitScaled(*runner, 0.5f));
    // These steps make 3 s of real time, six times the wait, yet at scale zero none of it may
    // count.
    StepFrames(30);
    EXPECT_TRUE(runner->IsRunning(h));
    scene.clock().timeScale = 1.0f;
    // Five steps of 0.1 s make up the 0.5 s wait, which starts counting only now.
    StepFrames(5);
    EXPECT_FALSE(runner->IsRunning(h));
}

TEST_F(Routines, NextFrameResumesOncePerFrameAndNeverInTheStartingFrame) {
    runner->StartRoutine(Frames(*runner, 3));
    StepFrames(5);
    // frame0 is logged by the start, frame1 and frame2 by the first two steps. The third step ends
    // the loop, and the last two add nothing.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"frame0", "frame1", "frame2"}));
}

TEST_F(Routines, ZeroSecondWaitResumesNextFrame) {
    runner->StartRoutine(WaitScaled(*runner, 0.0f));
    // A zero wait still suspends, so only "begin" is there before the step.
    EXPECT_EQ(runner->log.size(), 1u);
    StepFrames(1);
    EXPECT_EQ(runner->log.back(), "scaled@1");
}

TEST_F(Routines, StopOneAndStopAll) {
    auto a = runner->StartRoutine(WaitScaled(*runner, 0.3f));
    auto b = runner->StartRoutine(WaitReal(*runner, 0.3f));
    runner->StopRoutine(a);
    EXPECT_FALSE(a);  // the handle is cleared
    StepFrames(5);
    // "begin" was logged before the stop. The real wait ends at 3 x 0.1 s, and no scaled entry
    // follows.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin", "real@3"}));
    EXPECT_FALSE(runner->IsRunning(b));  // finished

    runner->log.clear();
    runner->StartRoutine(WaitScaled(*runner, 0.3f));
    runner->StartRoutine(WaitReal(*runner, 0.3f));
    runner->StopAllRoutines();
    StepFrames(5);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
    // The count covers the whole scene, so it also shows that nothing from the first half is left.
    EXPECT_EQ(scene.routines().ActiveCount(), 0u);
}

TEST_F(Routines, DeactivatingOrDestroyingTheOwnerEndsThem) {
    auto h = runner->StartRoutine(Frames(*runner, 100));
    StepFrames(2);
    runner->gameObject().SetActive(false);
    // Checked without a step in between: deactivating ends the routine at once, and activating
    // again doesn't bring it back.
    EXPECT_FALSE(runner->IsRunning(h));
    runner->gameObject().SetActive(true);
    StepFrames(2);
    EXPECT_EQ(runner->log.size(), 3u);  // frames 0, 1, 2; nothing after deactivation

    Runner* other = scene.CreateObject("other").AddComponent<Runner>();
    auto h2 = other->StartRoutine(Frames(*other, 100));
    scene.Destroy(other->gameObject());
    StepFrames(1);
    // Asked of the scene rather than of the component, whose object has been destroyed by now.
    EXPECT_FALSE(scene.routines().IsRunning(h2));
}

TEST_F(Routines, DisablingTheComponentAloneKeepsThemRunning) {
    auto h = runner->StartRoutine(Frames(*runner, 100));
    // Unlike SetActive(false) on the object, this leaves the routine alive.
    runner->SetEnabled(false);
    StepFrames(2);
    EXPECT_TRUE(runner->IsRunning(h));
}

Routine Child(Runner& r) {
    r.log.push_back("child-start");
    co_await NextFrame();
    r.log.push_back("child-end");
}
Routine Parent(Runner& r) {
    r.log.push_back("parent-start");
    co_await Child(r);
    r.log.push_back("parent-end");
}

TEST_F(Routines, AwaitingAnotherRoutineRunsItInside) {
    runner->StartRoutine(Parent(*runner));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"parent-start", "child-start"}));
    // A single step gives both end entries: the parent goes on in the same frame in which its
    // child finishes.
    StepFrames(1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(Routines, WaitUntilChecksEachFrame) {
    bool go = false;
    // The flag comes in as a parameter, not a capture: a coroutine keeps its parameters in its own
    // frame, while captures stay in the lambda object. The reference still needs `go` to outlive
    // the steps.
    auto body = [](Runner& r, bool& flag) -> Routine {
        co_await WaitUntil([&flag] { return flag; });
        r.log.push_back("go@" + std::to_string(r.scene().clock().frameCount));
    };
    runner->StartRoutine(body(*runner, go));
    StepFrames(3);
    // Steps 1 to 3 see false, so step 4 is the first that can pass.
    go = true;
    StepFrames(2);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"go@4"}));
}

// Throws after a wait, so the exception arises during a step and not inside StartRoutine.
Routine Throws(Runner& r) {
    co_await NextFrame();
    r.log.push_back("before");
    throw std::runtime_error("routine failed");
}

TEST_F(Routines, ExceptionEndsOnlyThatRoutine) {
    auto bad = runner->StartRoutine(Throws(*runner));
    auto good = runner->StartRoutine(Frames(*runner, 100));
    StepFrames(3);
    EXPECT_FALSE(runner->IsRunning(bad));
    EXPECT_TRUE(runner->IsRunning(good));
}

Routine StopsItself(Runner& r) {
    r.log.push_back("a");
    co_await NextFrame();
    r.StopAllRoutines();
    r.log.push_back("b");  // runs to the next wait, then ends
    co_await NextFrame();
    r.log.push_back("never");
}

TEST_F(Routines, RoutineStoppingItselfEndsAtItsNextWait) {
    runner->StartRoutine(StopsItself(*runner));
    StepFrames(3);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"a", "b"}));
}

// Finishes without ever waiting. The co_return is what makes this function a coroutine at all.
Routine Instant(Runner& r) {
    r.log.push_back("instant");
    co_return;
}

// However a component's earlier routines ended (on their own, stopped, by an exception, at
// once), switching it off or destroying it still ends the ones it has left.
TEST_F(Routines, OwnersEndWhatTheyHaveLeftHoweverEarlierOnesEnded) {
    Runner* other = scene.CreateObject("other").AddComponent<Runner>();
    runner->StartRoutine(Instant(*runner));
    runner->StartRoutine(Frames(*runner, 1));
    auto stopped = runner->StartRoutine(Frames(*runner, 100));
    runner->StartRoutine(Throws(*runner));
    // In the first step this one calls StopAllRoutines on the shared runner, which reaches its
    // other routines too but not those of `other`.
    runner->StartRoutine(StopsItself(*runner));
    other->StartRoutine(Frames(*other, 1));
    StepFrames(3);
    runner->StopRoutine(stopped);
    auto left = runner->StartRoutine(Frames(*runner, 100));
    auto otherLeft = other->StartRoutine(Frames(*other, 100));
    StepFrames(1);
    ASSERT_TRUE(runner->IsRunning(left));
    runner->gameObject().SetActive(false);
    EXPECT_FALSE(runner->IsRunning(left));
    // Ownership is per component: switching off the runner's object must not touch routines
    // started by another.
    EXPECT_TRUE(other->IsRunning(otherLeft));

    scene.Destroy(other->gameObject());
    StepFrames(1);
    EXPECT_FALSE(scene.routines().IsRunning(otherLeft));
    EXPECT_EQ(scene.routines().ActiveCount(), 0u);
}

}  // namespace

TS_REGISTER_COMPONENT(Runner)

}  // namespace ts::test
