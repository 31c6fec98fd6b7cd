// Tweens: timing, easing, loops, delays, time scale, kill and complete, gone targets,
// sequences, re-entrant callbacks, end changes, and the TweenAnimation component.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/TweenAnimation.h"

namespace ts::test {
namespace {

// Slack for values reached by interpolation. Where the tests expect a start or end value to be
// written as given, they compare with EXPECT_EQ instead, so a tween that merely lands close to its
// end still fails.
constexpr float kTol = 1e-4f;

// A component to hang value tweens on.
struct Gauge : Component {
    TS_COMPONENT(Gauge)
public:
    float value = 0;
};

// The fixture holds the scene as a member, so it is destroyed after the test body's locals.
// Callbacks capture those locals by reference, so the engine must not be ticked once a body has
// returned.
class Tweens : public ::testing::Test {
protected:
    // Drives the tween engine alone, without stepping the scene, and passes one dt for both of its
    // deltas. The clock's timeScale therefore has no effect here; tests about scaled time call
    // scene.Step instead.
    void Tick(float dt, int steps = 1) {
        for (int i = 0; i < steps; ++i) engine().Tick(dt, dt);
    }
    TweenEngine& engine() { return scene.tweens(); }
    Transform& NewTransform(const char* name) { return scene.CreateObject(name).transform(); }
    Scene scene;
};

void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, kTol);
    EXPECT_NEAR(got.y, want.y, kTol);
    EXPECT_NEAR(got.z, want.z, kTol);
}

// ---- timing ----

struct TimingCase {
    float duration;
    float dt;
    int steps;  // the step on which the tween must end
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in failure
// messages, so it has to stay in the same namespace as TimingCase.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.duration << " s in " << c.steps << " steps of " << c.dt;
}

// Tweens already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TweenTiming : public Tweens, public ::testing::WithParamInterface<TimingCase> {};

// Runs to one step before the end, checks that nothing has finished, takes the last step, then
// ticks five more times to show that the completion does not repeat. This catches a tween ending a
// step early as well as one ending late.
TEST_P(TweenTiming, EndsExactlyOnItsLastStepAndCompletesOnce) {
    const TimingCase c = GetParam();
    Transform& t = NewTransform("mover");
    const glm::vec3 end{1.3f, -2.7f, 0.1f};
    int completions = 0;
    Tween tw = engine().LocalMove(t, end, c.duration).OnComplete([&] {
        ++completions;
        // OnComplete sees the final value already applied.
        EXPECT_EQ(t.localPosition(), end);
    });
    Tick(c.dt, c.steps - 1);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(tw.IsActive());
    // Guards against an early snap to the end: for 0.3 s in steps of 0.1, two steps have played
    // and the mover must still be short of its target.
    EXPECT_NE(t.localPosition(), end);
    Tick(c.dt);
    EXPECT_EQ(completions, 1);
    // Exact on purpose: the last step has to leave the end value itself, with no rounding left
    // over from interpolating towards it.
    EXPECT_EQ(t.localPosition(), end);
    EXPECT_FALSE(tw.IsActive());
    Tick(c.dt, 5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine().ActiveCount(), 0u);
}

// An elapsed time that rounds to a hair below the duration still has to count as the end, or 1 s
// at 1/60 would need a 61st step. In the overshoot case two steps of 0.7 add up to 1.4 s, and the
// value must stop at the end. The generated names must be unique, which is why they carry
// duration, dt and step.
INSTANTIATE_TEST_SUITE_P(Steps, TweenTiming,
                         ::testing::Values(TimingCase{1.0f, 0.1f, 10}, TimingCase{0.5f, 1.0f / 60.0f, 30},
                                           TimingCase{2.0f, 0.25f, 8}, TimingCase{0.3f, 0.1f, 3},
                                           TimingCase{1.0f, 0.7f, 2},  // overshoot clamps
                                           // float sums that land just short of the duration
                                           TimingCase{1.0f, 1.0f / 60.0f, 60}, TimingCase{3.0f, 0.3f, 10},
                                           TimingCase{1.0f, 0.02f, 50}),
                         [](const auto& info) { return NumberName(info.param.duration) + "sInSteps" + NumberName(info.param.dt) + "sEndsOnStep" + std::to_string(info.param.steps); });

// At half time out-quad gives 1 - (1 - 0.5)^2 = 0.75, and 0.75 of the way to 4 is 3. No SetEase is
// called, so this pins the default that other tests here rely on.
TEST_F(Tweens, DefaultEaseIsOutQuadAndMidpointIsThreeQuarters) {
    Transform& t = NewTransform("mover");
    engine().LocalMove(t, {4, 0, 0}, 1.0f);
    Tick(0.25f, 2);
    EXPECT_NEAR(t.localPosition().x, 3.0f, kTol);
}

// ---- easing ----

class EaseEndpoints : public ::testing::TestWithParam<int> {};

// Checked without tolerance, also for curves that leave the 0 to 1 range on the way, because an
// ease that missed 1 by a rounding error would leave a tween beside its end value.
TEST_P(EaseEndpoints, StartAtZeroAndEndAtOneExactly) {
    const Ease e = static_cast<Ease>(GetParam());
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EnumName(e);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EnumName(e);
}
// Range excludes its upper bound, so this runs over 0 to EnumCount - 1. It relies on the Ease
// values being contiguous from zero and on the names array being in the same order.
INSTANTIATE_TEST_SUITE_P(AllEases, EaseEndpoints, ::testing::Range(0, EnumCount<Ease>()),
                         [](const auto& info) { return std::string(EnumInfo<Ease>::names[info.param]); });

struct EaseSample {
    Ease ease;
    float t;
    float expected;
};
class EaseCurves : public ::testing::TestWithParam<EaseSample> {};

TEST_P(EaseCurves, MatchesTheStandardCurve) {
    const EaseSample s = GetParam();
    EXPECT_NEAR(Evaluate(s.ease, s.t), s.expected, 1e-4f) << EnumName(s.ease) << " at " << s.t;
}
INSTANTIATE_TEST_SUITE_P(
    Samples, EaseCurves,
    ::testing::Values(EaseSample{Ease::Linear, 0.3f, 0.3f}, EaseSample{Ease::OutQuad, 0.5f, 0.75f},
                      EaseSample{Ease::InQuad, 0.5f, 0.25f}, EaseSample{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseSample{Ease::InOutQuad, 0.75f, 0.875f}, EaseSample{Ease::InSine, 0.5f, 0.2928932f},
                      EaseSample{Ease::OutSine, 0.5f, 0.7071068f}, EaseSample{Ease::InOutSine, 0.25f, 0.1464466f},
                      EaseSample{Ease::InCubic, 0.5f, 0.125f}, EaseSample{Ease::OutCubic, 0.5f, 0.875f},
                      EaseSample{Ease::InOutCubic, 0.25f, 0.0625f}, EaseSample{Ease::InOutCubic, 0.75f, 0.9375f},
                      EaseSample{Ease::InBack, 0.5f, -0.0876975f}, EaseSample{Ease::OutBack, 0.5f, 1.0876975f},
                      EaseSample{Ease::InOutBack, 0.25f, -0.0996818f}, EaseSample{Ease::OutBounce, 0.5f, 0.765625f},
                      EaseSample{Ease::OutBounce, 0.2f, 0.3025f}, EaseSample{Ease::OutElastic, 0.5f, 1.015625f}),
                         [](const auto& info) { return std::string(EnumName(info.param.ease)) + "At" + NumberName(info.param.t); });

// ---- loops ----

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    // Steps must be in ascending order, since the test only ever ticks forward to reach the next
    // sample.
    std::vector<std::pair<int, float>> samples;  // (quarter-second step, value after it)
    int endStep;                                 // step that completes; 0 = never
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name << " x" << c.loops; }

class TweenLoops : public Tweens, public ::testing::WithParamInterface<LoopCase> {};

// One loop lasts 1 s, which is four quarter-second steps. The completion count is checked after
// each tick, not just at the samples, so an early, late or repeated completion is reported at the
// step where it happens.
TEST_P(TweenLoops, PlaysEachLoopTheWayItsTypeSays) {
    const LoopCase& c = GetParam();
    float value = -1;
    int completions = 0;
    engine()
        .Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++completions; });
    int step = 0;
    for (const auto& [at, expected] : c.samples) {
        while (step < at) {
            Tick(0.25f);
            ++step;
            // The check for 0 is needed because step >= 0 holds from the first tick, which would
            // make the endless cases look finished at once.
            const bool shouldBeDone = c.endStep != 0 && step >= c.endStep;
            ASSERT_EQ(completions, shouldBeDone ? 1 : 0) << "step " << step;
        }
        EXPECT_NEAR(value, expected, kTol) << c.name << " after step " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, TweenLoops,
    ::testing::Values(LoopCase{"Restart", LoopType::Restart, 3, {{1, 0.25f}, {5, 0.25f}, {10, 0.5f}, {12, 1.0f}}, 12},
                      LoopCase{"Yoyo", LoopType::Yoyo, 3, {{1, 0.25f}, {4, 1.0f}, {5, 0.75f}, {10, 0.5f}, {12, 1.0f}}, 12},
                      LoopCase{"YoyoEven", LoopType::Yoyo, 2, {{6, 0.5f}, {8, 0.0f}, {12, 0.0f}}, 8},
                      LoopCase{"Incremental", LoopType::Incremental, 3, {{1, 0.25f}, {5, 1.25f}, {10, 2.5f}, {12, 3.0f}, {16, 3.0f}}, 12},
                      LoopCase{"RestartForever", LoopType::Restart, -1, {{42, 0.5f}}, 0},
                      LoopCase{"YoyoForever", LoopType::Yoyo, -1, {{21, 0.75f}, {43, 0.75f}, {47, 0.25f}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- delay and start capture ----

TEST_F(Tweens, StartIsCapturedWhenTheDelayEndsNotAtCreation) {
    Transform& t = NewTransform("mover");
    Tween tw = engine().LocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Tick(0.25f);
    // While the delay runs the tween must not write to its target, or it would overwrite the move
    // made on the next line.
    EXPECT_EQ(t.localPosition().x, 0.0f);
    t.SetLocalPosition({4, 0, 0});  // moved by someone else while the tween waits
    Tick(0.25f);                      // delay over, nothing played yet
    EXPECT_NEAR(t.localPosition().x, 4.0f, kTol);
    // Halfway from the captured 4 to 10 is 7. A start taken at creation would have been 0 and
    // would give 5 here.
    Tick(0.5f);
    EXPECT_NEAR(t.localPosition().x, 7.0f, kTol);
    Tick(0.5f);
    EXPECT_EQ(t.localPosition().x, 10.0f);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(Tweens, DelayLeftoverCarriesIntoThePlay) {
    float value = -1;
    // A single tick of 0.5 s spends 0.3 s on the delay and must play the remaining 0.2 s in the
    // same tick. Dropping the remainder would make delayed tweens run late by up to a frame.
    engine().Value(0, 1, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetDelay(0.3f);
    Tick(0.5f);
    EXPECT_NEAR(value, 0.2f, kTol);
}

TEST_F(Tweens, VectorReadsItsStartWhenItStarts) {
    glm::vec4 colour{1, 0, 0, 1};
    int reads = 0;
    // The setter writes the same variable the getter reads, so a getter called on each tick would
    // keep moving the start. One read is expected, at the end of the delay, and it must see the
    // colour assigned after the tween was made.
    engine()
        .Vector([&] { ++reads; return colour; }, {0, 0, 1, 0}, 1.0f, [&](const glm::vec4& v) { colour = v; })
        .SetEase(Ease::Linear)
        .SetDelay(0.2f);
    colour = {0, 1, 0, 1};
    Tick(0.1f);
    EXPECT_EQ(reads, 0);
    Tick(0.1f);
    Tick(0.5f);
    EXPECT_EQ(reads, 1);
    // Halfway from (0, 1, 0, 1) to (0, 0, 1, 0). With the colour held at creation as the start, y
    // would be 0 here.
    EXPECT_NEAR(colour.y, 0.5f, kTol);
    EXPECT_NEAR(colour.z, 0.5f, kTol);
    EXPECT_NEAR(colour.w, 0.5f, kTol);
}

// ---- time scale ----

TEST_F(Tweens, UnscaledTweensIgnoreTheTimeScale) {
    float scaled = -1, unscaled = -1;
    engine().Value(0, 1, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    engine().Value(0, 1, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUpdate(true);
    // Steps the scene, since the clock applies its scale there. Ten steps of 0.1 s at half speed
    // give the scaled tween 0.5 s and the unscaled one its full second; at scale 0 the scaled
    // value holds, and five more steps at full speed finish it.
    scene.clock().timeScale = 0.5f;
    for (int i = 0; i < 10; ++i) scene.Step(0.1f);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_NEAR(scaled, 0.5f, kTol);
    scene.clock().timeScale = 0.0f;
    for (int i = 0; i < 10; ++i) scene.Step(0.1f);
    EXPECT_NEAR(scaled, 0.5f, kTol);
    scene.clock().timeScale = 1.0f;
    for (int i = 0; i < 5; ++i) scene.Step(0.1f);
    EXPECT_EQ(scaled, 1.0f);
    EXPECT_EQ(engine().ActiveCount(), 0u);
}

// ---- kill and complete ----

TEST_F(Tweens, KillByTargetStopsOnlyThatTargetsTweensWithoutCompleting) {
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    int completions = 0;
    Tween moveA = engine().LocalMove(a, {1, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Tween scaleA = engine().Scale(a, {2, 2, 2}, 1.0f).OnComplete([&] { ++completions; });
    Tween moveB = engine().LocalMove(b, {1, 0, 0}, 1.0f);
    Tick(0.5f);
    const glm::vec3 heldAt = a.localPosition();
    // The count is taken before the kill, and Kill returns the number of tweens it ended, so the
    // two must agree.
    EXPECT_EQ(engine().CountOn(a), 2);
    EXPECT_EQ(engine().Kill(a), 2);
    EXPECT_FALSE(moveA.IsActive());
    EXPECT_FALSE(scaleA.IsActive());
    EXPECT_TRUE(moveB.IsActive());
    // Brings the time to 1.1 s, past the end of all three tweens, so a tween on a that had
    // survived the kill would have moved it or completed by now.
    Tick(0.6f);
    EXPECT_EQ(a.localPosition(), heldAt);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(b.localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(engine().CountOn(a), 0);
}

TEST_F(Tweens, KillWithCompleteAppliesTheEndAndRunsOnCompleteOnce) {
    Transform& a = NewTransform("a");
    std::vector<std::string> log;
    engine().LocalMove(a, {3, 0, 0}, 1.0f).OnComplete([&] { log.push_back("move x=" + std::to_string(int(a.localPosition().x))); });
    engine().Scale(a, {2, 2, 2}, 1.0f).SetDelay(5.0f).OnComplete([&] { log.push_back("scale"); });
    Tick(0.1f);
    // Completing runs the tweens in the order they were made, and each end value is applied before
    // its callback, which is why the move logs x=3. The scale still has most of its 5 s delay left
    // and is ended all the same.
    EXPECT_EQ(engine().Kill(a, true), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"move x=3", "scale"}));
    EXPECT_EQ(a.localPosition(), glm::vec3(3, 0, 0));
    EXPECT_EQ(a.localScale(), glm::vec3(2, 2, 2));  // ended even though its delay had not
    Tick(1.0f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Tweens, CompleteOnLoopsEndsWhereTheLastLoopEnds) {
    float yoyo = -1, forever = -1;
    engine().Value(0, 1, 1.0f, [&](float v) { yoyo = v; }).SetLoops(2, LoopType::Yoyo);
    Tween f = engine().Value(0, 1, 1.0f, [&](float v) { forever = v; }).SetLoops(-1, LoopType::Restart);
    GameObject& holder = scene.CreateObject("holder");
    // The third tween is the only one made with an owner, so Complete(holder) must end that one
    // and leave the two loops running for KillAll.
    Tween owned = engine().Value(0, 5, 1.0f, [](float) {}, &holder);
    Tick(0.3f);
    EXPECT_EQ(engine().Complete(holder), 1);
    EXPECT_FALSE(owned.IsActive());
    engine().KillAll();
    EXPECT_EQ(engine().ActiveCount(), 0u);
    EXPECT_FALSE(f.IsActive());

    // Handle-level complete: a yoyo with an even loop count ends back at its start.
    engine().Value(0, 1, 1.0f, [&](float v) { yoyo = v; }).SetLoops(2, LoopType::Yoyo).Complete();
    EXPECT_EQ(yoyo, 0.0f);
    // An endless tween has no last loop to end on, so completing it leaves the value at the end of
    // a single loop, 1.
    engine().Value(0, 1, 1.0f, [&](float v) { forever = v; }).SetLoops(-1, LoopType::Restart).Complete();
    EXPECT_EQ(forever, 1.0f);
}

// The three tweens hang on the shelf's transform, on its component and on the object itself.
// Asking by GameObject gathers all three, while asking by component finds that component's tween
// alone. A delayed call that is completed early still runs its callback, which makes the third
// completion.
TEST_F(Tweens, KillByGameObjectReachesItsTransformAndComponents) {
    GameObject& shelf = scene.CreateObject("shelf");
    GameObject& other = scene.CreateObject("other");
    auto* gauge = shelf.AddComponent<Gauge>();
    int completions = 0;
    auto count = [&] { ++completions; };
    engine().LocalMove(shelf.transform(), {1, 0, 0}, 1.0f).OnComplete(count);
    engine().Value(0, 1, 1.0f, [gauge](float v) { gauge->value = v; }, gauge).OnComplete(count);
    engine().DelayedCall(0.5f, count, &shelf);
    Tween survivor = engine().LocalMove(other.transform(), {1, 0, 0}, 1.0f);
    EXPECT_EQ(engine().CountOn(shelf), 3);
    EXPECT_EQ(engine().CountOn(*gauge), 1);
    EXPECT_EQ(engine().Kill(shelf, true), 3);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(gauge->value, 1.0f);
    EXPECT_EQ(shelf.transform().localPosition(), glm::vec3(1, 0, 0));
    EXPECT_TRUE(survivor.IsActive());
    EXPECT_EQ(engine().ActiveCount(), 1u);
}

TEST_F(Tweens, ATweenWhoseTargetIsDestroyedEndsSilently) {
    GameObject& crate = scene.CreateObject("crate");
    auto* gauge = crate.AddComponent<Gauge>();
    int setterCalls = 0, completions = 0;
    Tween value = engine().Value(0, 1, 1.0f, [&](float) { ++setterCalls; }, gauge).OnComplete([&] { ++completions; });
    Tween move = engine().LocalMove(crate.transform(), {1, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    // A paused tween does not advance, so it would stay in the engine for good if gone targets
    // were noticed only while playing.
    Tween paused = engine().Scale(crate.transform(), {2, 2, 2}, 1.0f).Pause();
    Tick(0.1f);
    const int callsBefore = setterCalls;
    // Destroy is followed by FlushDestroyed so that the object is really gone before the next
    // tick. The setter only counts its calls and never touches the gauge, so an unwanted call
    // shows up as a number.
    scene.Destroy(crate);
    scene.FlushDestroyed();
    Tick(0.1f);
    Tick(2.0f);
    EXPECT_EQ(setterCalls, callsBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(value.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(paused.IsActive());
    EXPECT_EQ(engine().ActiveCount(), 0u);
}

TEST_F(Tweens, AStaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
    float first = -1, second = -1;
    Tween old = engine().Value(0, 1, 1.0f, [&](float v) { first = v; });
    old.Kill();
    Tween fresh = engine().Value(0, 1, 1.0f, [&](float v) { second = v; }).SetEase(Ease::Linear);
    // Handles have to tell apart the tweens that held one slot in turn. If these calls went by
    // slot alone, the fresh tween would be killed, paused or completed through the old handle.
    old.Kill();
    old.Pause();
    old.Complete();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    Tick(0.5f);
    // Still -1: neither making the tween, nor killing it, nor completing it through the dead
    // handle has called its setter.
    EXPECT_EQ(first, -1.0f);
    EXPECT_NEAR(second, 0.5f, kTol);
}

// ---- sequences ----

TEST_F(Tweens, SequencePlaysAppendedJoinedAndCallbacksInOrder) {
    Transform& t = NewTransform("box");
    std::vector<std::string> log;
    int step = 0;
    // Builds a callback that reads step when it fires, not when it is made, so each log entry
    // carries the tick it happened on. It holds log and step by reference, and both loops below
    // must count with that same step.
    auto note = [&](const char* what) { return [&log, &step, what] { log.push_back(std::string(what) + "@" + std::to_string(step)); }; };
    Tween seq = engine().Sequence();
    seq.Append(engine().LocalMove(t, {2, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(note("moveA")))
        .Join(engine().Scale(t, {3, 3, 3}, 0.5f).OnComplete(note("scale")))
        .AppendCallback(note("cb1"))
        .Append(engine().LocalMove(t, {2, 4, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(note("moveB")))
        .AppendInterval(0.25f)
        .AppendCallback(note("cb2"))
        .Insert(0.0f, engine().DelayedCall(0.25f, note("early")))
        .OnComplete(note("seq"));
    // The appended parts add up to 0.5 + 0.5 + 0.25. The joined scale runs beside the first move
    // and the inserted call ends at 0.25 s, so neither lengthens the sequence.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
    EXPECT_EQ(engine().ActiveCount(), 1u);  // children are driven by the sequence
    for (step = 1; step <= 3; ++step) Tick(0.25f);
    // The second move started where the first ended.
    ExpectNear(t.localPosition(), {2, 2, 0});
    for (; step <= 6; ++step) Tick(0.25f);
    // Within one tick the order follows the sequence: at 0.5 s the move ends, then the scale
    // joined to it, then the callback appended after both. The sixth tick falls after the end and
    // must add nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"early@1", "moveA@2", "scale@2", "cb1@2", "moveB@4", "cb2@5", "seq@5"}));
    EXPECT_EQ(t.localPosition(), glm::vec3(2, 4, 0));
    EXPECT_EQ(t.localScale(), glm::vec3(3, 3, 3));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(Tweens, RestartingSequenceLoopsReplayFromTheStart) {
    Transform& t = NewTransform("bouncer");
    int callbacks = 0;
    Tween seq = engine().Sequence(&t);
    seq.Append(engine().LocalMove(t, {0, 1, 0}, 0.5f).SetEase(Ease::Linear))
        .Append(engine().LocalMove(t, {0, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .Join(engine().Scale(t, {2, 2, 2}, 0.5f))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(3, LoopType::Restart);
    Tick(0.25f);
    EXPECT_NEAR(t.localPosition().y, 0.5f, kTol);
    // At 0.75 s the second half is halfway through. The scale keeps the default out-quad, so it
    // stands at 1 + 0.75 = 1.75.
    Tick(0.25f, 2);
    ExpectNear(t.localScale(), {1.75f, 1.75f, 1.75f});
    Tick(0.25f, 2);  // 1.25 s: second loop, a quarter in
    EXPECT_NEAR(t.localPosition().y, 0.5f, kTol);
    EXPECT_EQ(t.localScale(), glm::vec3(1, 1, 1));  // the later child was rewound too
    EXPECT_EQ(callbacks, 1);
    // Twelve quarter-second ticks in all, 3 s, which is the end of the third loop.
    Tick(0.25f, 7);
    EXPECT_EQ(callbacks, 3);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(engine().Kill(t), 0);
}

TEST_F(Tweens, YoyoSequencePlaysItsChildrenBackward) {
    Transform& t = NewTransform("box");
    int callbacks = 0;
    Tween seq = engine().Sequence();
    seq.Append(engine().LocalMove(t, {0, 1, 0}, 0.5f).SetEase(Ease::Linear))
        .Append(engine().LocalMove(t, {1, 1, 0}, 0.5f).SetEase(Ease::Linear))
        .Join(engine().Scale(t, {3, 3, 3}, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(2, LoopType::Yoyo);
    // 1.25 s into a yoyo of 1 s loops plays as 0.75 s on the sequence's own timeline: x is half
    // undone at 0.5, and the scale is halfway between 1 and 3. Two ticks later the timeline is at
    // 0.25 s, where the scale has not begun and must be back at exactly 1.
    Tick(0.25f, 5);  // a quarter into the way back: the second half half undone
    ExpectNear(t.localPosition(), {0.5f, 1, 0});
    ExpectNear(t.localScale(), {2, 2, 2});
    Tick(0.25f, 2);
    ExpectNear(t.localPosition(), {0, 0.5f, 0});
    EXPECT_EQ(t.localScale(), glm::vec3(1, 1, 1));
    Tick(0.25f);
    EXPECT_EQ(t.localPosition(), glm::vec3(0, 0, 0));
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(callbacks, 1);  // callbacks fire going forward only
}

TEST_F(Tweens, KillingASequenceByItsTargetStopsItsChildren) {
    Transform& t = NewTransform("box");
    int completions = 0;
    Tween child = engine().LocalMove(t, {1, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Tween seq = engine().Sequence(&t.gameObject());
    seq.Append(child);
    Tick(0.5f);
    const glm::vec3 at = t.localPosition();
    // The count is 1 because a child is not counted apart from its sequence, though killing the
    // sequence ends the child too.
    EXPECT_EQ(engine().Kill(t.gameObject()), 1);
    EXPECT_FALSE(child.IsActive());
    Tick(1.0f);
    EXPECT_EQ(t.localPosition(), at);
    EXPECT_EQ(completions, 0);
}

// ---- finding a target's tweens ----

TEST_F(Tweens, CompletingATargetSkipsATweenAnEarlierCompletionKilled) {
    Transform& t = NewTransform("box");
    std::vector<std::string> log;
    // Declared ahead of the first tween so that its completion can kill the second through this
    // handle, which is filled in before anything completes.
    Tween second;
    engine().LocalMove(t, {1, 0, 0}, 1.0f).OnComplete([&] {
        log.push_back("first");
        second.Kill();
    });
    second = engine().Scale(t, {2, 2, 2}, 1.0f).OnComplete([&] { log.push_back("second"); });
    engine().LocalRotate(t, {0, 90, 0}, 1.0f).OnComplete([&] { log.push_back("third"); });
    Tick(0.1f);
    // Complete has to check that each tween is still live when its turn comes. The second is
    // killed by the first one's callback, so it is neither completed nor counted, and the third
    // must still be reached.
    EXPECT_EQ(engine().Complete(t), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    EXPECT_NE(t.localScale(), glm::vec3(2, 2, 2));  // killed where it stood, not completed
    EXPECT_EQ(engine().CountOn(t), 0);
}

TEST_F(Tweens, AKillNestedInACompletionFindsItsOwnTargetAndTheOuterOneGoesOn) {
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    std::vector<std::string> log;
    engine().LocalMove(a, {1, 0, 0}, 1.0f).OnComplete([&] {
        log.push_back("a1");
        // Runs while the outer Complete(a) is partway through its own tweens. The nested search
        // must not disturb the outer one, or a2 would be lost from the log.
        EXPECT_EQ(engine().Complete(b), 2);
    });
    engine().LocalMove(b, {0, 1, 0}, 1.0f).OnComplete([&] { log.push_back("b1"); });
    engine().Scale(a, {3, 3, 3}, 1.0f).OnComplete([&] { log.push_back("a2"); });
    engine().Scale(b, {2, 2, 2}, 1.0f).OnComplete([&] {
        log.push_back("b2");
        engine().LocalMove(a, {5, 0, 0}, 1.0f);  // made during the outer complete: left alone
    });
    // Counts the two tweens that were on a when the call began. The move made in b2's callback is
    // not completed with them and is the one CountOn finds below.
    EXPECT_EQ(engine().Complete(a), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2", "a2"}));
    EXPECT_EQ(b.localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(a.localScale(), glm::vec3(3, 3, 3));
    EXPECT_EQ(engine().CountOn(a), 1);
    EXPECT_EQ(engine().CountOn(b), 0);
}

TEST_F(Tweens, ATweenJoiningASequenceIsNoLongerKilledByItsOwnTarget) {
    Transform& t = NewTransform("box");
    Tween move = engine().LocalMove(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Tween alone = engine().Scale(t, {2, 2, 2}, 1.0f);
    EXPECT_EQ(engine().CountOn(t), 2);
    Tween seq = engine().Sequence();
    seq.Append(move);
    // Joining a sequence takes the move out of what its target's count and kill can reach. From
    // then on the sequence drives it, and killing the sequence is what ends it.
    EXPECT_EQ(engine().CountOn(t), 1);
    EXPECT_EQ(engine().Kill(t), 1);
    EXPECT_FALSE(alone.IsActive());
    EXPECT_TRUE(move.IsActive());
    Tick(0.5f);
    EXPECT_NEAR(t.localPosition().x, 0.5f, kTol);  // played by its sequence
    seq.Kill();
    EXPECT_FALSE(move.IsActive());
}

TEST_F(Tweens, ANewObjectInADestroyedTargetsSlotGetsOnlyItsOwnTweens) {
    GameObject& crate = scene.CreateObject("crate");
    const ObjectId old = crate.transform().Id();
    int completions = 0;
    Tween stale = engine().LocalMove(crate.transform(), {1, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    scene.Destroy(crate);
    scene.FlushDestroyed();
    // Not swept yet: no tick has run since. Make objects until one reuses the transform's slot.
    Transform* reuser = nullptr;
    // Slots are matched by the id's index alone; the whole id must still differ, as asserted
    // below. The try count is bounded so that the test fails cleanly if the slot is never handed
    // out again.
    for (int i = 0; i < 64 && !reuser; ++i) {
        Transform& t = NewTransform("box");
        if (t.Id().index == old.index) reuser = &t;
    }
    ASSERT_NE(reuser, nullptr);
    ASSERT_NE(reuser->Id(), old);
    EXPECT_EQ(engine().CountOn(*reuser), 0);
    // Adds 10 where the stale tween would add 1, so the total shows which callbacks ran: 10 means
    // the fresh one alone, 11 would mean both.
    Tween fresh = engine().LocalMove(*reuser, {0, 0, 2}, 1.0f).OnComplete([&] { completions += 10; });
    EXPECT_EQ(engine().CountOn(*reuser), 1);
    EXPECT_EQ(engine().Complete(*reuser), 1);
    EXPECT_FALSE(fresh.IsActive());
    EXPECT_TRUE(stale.IsActive());  // still waiting for the sweep
    EXPECT_EQ(completions, 10);
    EXPECT_EQ(reuser->localPosition(), glm::vec3(0, 0, 2));
    Tick(0.1f);
    EXPECT_FALSE(stale.IsActive());  // its target is gone: it ended without a word
    EXPECT_EQ(completions, 10);
    EXPECT_EQ(engine().ActiveCount(), 0u);
}

// Random creates, joins, kills, completes, destroys and ticks over a few objects: the tweens a
// target's kill reaches are always the live top-level ones on it, as the handles tell.
TEST_F(Tweens, KillAndCountByTargetAgreeWithTheHandlesThroughRandomPlay) {
    // The test's own record of each tween. Joined is tracked here because a child's handle stays
    // active inside its sequence, yet it no longer counts for its target. Owner is the GameObject,
    // which reaches its parts' tweens as well.
    struct Made {
        Tween handle;
        ObjectId target;
        ObjectId owner;
        bool joined = false;
    };
    std::vector<GameObject*> objects;
    std::vector<Made> made;
    uint32_t seed = 12345;
    // A fixed seed makes a failing step repeatable. The low bits are shifted out because in a
    // generator that wraps at a power of two they repeat after short periods. n must not be 0.
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto live = [&](const Made& m) { return m.handle.IsActive() && !m.joined; };
    // A GameObject matches tweens aimed at itself or at its parts, other objects only those aimed
    // at them directly. A delayed call has the same id as target and owner, and the or counts it
    // once. Records of destroyed objects stay in the list, since their ids match no current
    // object.
    auto expected = [&](const Object& o, bool isGameObject) {
        int n = 0;
        for (const Made& m : made) n += live(m) && (m.target == o.Id() || (isGameObject && m.owner == o.Id()));
        return n;
    };
    for (int i = 0; i < 4; ++i) objects.push_back(&scene.CreateObject("o" + std::to_string(i)));
    for (int step = 0; step < 3000; ++step) {
        GameObject& o = *objects[next(static_cast<uint32_t>(objects.size()))];
        auto* gauge = o.GetComponent<Gauge>();
        if (!gauge) gauge = o.AddComponent<Gauge>();
        const float duration = 0.05f * static_cast<float>(1 + next(20));
        switch (next(9)) {
            case 0:
            case 1:
                made.push_back({engine().LocalMove(o.transform(), {1, 0, 0}, duration), o.transform().Id(), o.Id()});
                break;
            case 2: made.push_back({engine().Value(0, 1, duration, [](float) {}, gauge), gauge->Id(), o.Id()}); break;
            case 3: made.push_back({engine().DelayedCall(duration, [] {}, &o), o.Id(), o.Id()}); break;
            case 4:
                // Only the newest tween can join, and only while it is live and on its own, so
                // that none is appended to two sequences.
                if (!made.empty() && live(made.back())) {
                    engine().Sequence().Append(made.back().handle);
                    made.back().joined = true;
                }
                break;
            case 5: {
                Object& target = next(2) ? static_cast<Object&>(o) : static_cast<Object&>(o.transform());
                // Worked out before the call below, because killing or completing makes the
                // handles inactive. These tweens have no callbacks that touch others, so both
                // calls must return this same number.
                const int want = expected(target, &target == &o);
                ASSERT_EQ(engine().CountOn(target), want) << "step " << step;
                ASSERT_EQ(next(2) ? engine().Kill(target) : engine().Complete(target), want) << "step " << step;
                break;
            }
            case 6:
                if (next(8) == 0) {
                    scene.Destroy(o);
                    scene.FlushDestroyed();
                    // Refills the place at once, so the list stays at four live objects. The new
                    // one may take over the old slots while tweens on the old ids are still
                    // waiting to be swept.
                    for (GameObject*& slot : objects)
                        if (slot == &o) slot = &scene.CreateObject("again");
                }
                break;
            default: Tick(0.05f); break;
        }
        // Runs after each step, whatever it did, so a mismatch is reported at the step that caused
        // it.
        for (GameObject* each : objects) {
            ASSERT_EQ(engine().CountOn(*each), expected(*each, true)) << "step " << step;
            ASSERT_EQ(engine().CountOn(each->transform()), expected(each->transform(), false)) << "step " << step;
        }
    }
}

// ---- callbacks changing the engine mid-tick ----

TEST_F(Tweens, CallbacksMayKillAndCreateTweensWhileTicking) {
    Transform& t = NewTransform("box");
    float later = -1;
    Tween created;
    Tween first = engine().Value(0, 1, 0.5f, [](float) {});
    Tween victim = engine().Value(0, 1, 2.0f, [&](float v) { later = v; }).SetEase(Ease::Linear);
    // The three tweens run in the order they were made, so this completion fires before the victim
    // and the old box move have had their turn in the same tick. Both are killed in time to skip
    // it.
    first.OnComplete([&] {
        victim.Kill();
        // Replace whatever moves the box with a fresh move, as arrival handlers do.
        engine().Kill(t);
        created = engine().LocalMove(t, {5, 0, 0}, 1.0f).SetEase(Ease::Linear);
    });
    engine().LocalMove(t, {-5, 0, 0}, 10.0f).SetEase(Ease::Linear);
    // 0.25 s of the victim's 2 s gives 0.125, and 0.25 s of the box's 10 s move to -5 gives
    // -0.125. Both values must be unchanged after the next tick.
    Tick(0.25f);
    EXPECT_NEAR(later, 0.125f, kTol);
    Tick(0.25f);  // first completes: the victim, later in the order, must not move this tick
    EXPECT_NEAR(later, 0.125f, kTol);
    EXPECT_FALSE(victim.IsActive());
    ASSERT_TRUE(created.IsActive());
    const float x = t.localPosition().x;
    EXPECT_NEAR(x, -0.125f, kTol);  // the old move was killed before it ran this tick
    EXPECT_FLOAT_EQ(created.Elapsed(), 0.0f);  // the new one waits for the next tick
    Tick(0.5f);
    // The new move took its start from where the old one left the box, -0.125, so halfway to 5 is
    // 2.4375.
    EXPECT_NEAR(t.localPosition().x, x + (5 - x) * 0.5f, kTol);
    EXPECT_EQ(engine().ActiveCount(), 1u);
}

TEST_F(Tweens, ACallbackCompletingItsOwnTargetsOtherTweensRunsTheirCallbacks) {
    Transform& t = NewTransform("box");
    std::vector<std::string> log;
    engine().DelayedCall(0.1f, [&] {
        log.push_back("call");
        EXPECT_EQ(engine().Complete(t), 1);
    });
    engine().LocalMove(t, {1, 1, 1}, 3.0f).OnComplete([&] {
        log.push_back("move");
        engine().LocalMove(t, {0, 0, 0}, 1.0f);  // chained from inside a nested callback
    });
    // One tick runs the delayed call, which completes the move from inside its callback, which in
    // turn makes another move. That last one must exist afterwards without having moved the box
    // off (1, 1, 1).
    Tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"call", "move"}));
    EXPECT_EQ(t.localPosition(), glm::vec3(1, 1, 1));
    EXPECT_EQ(engine().CountOn(t), 1);
}

TEST_F(Tweens, AThrowingCallbackIsLoggedAndTheTickGoesOn) {
    const LogCapture logged;
    const std::vector<std::string>& lines = logged.lines;
    float other = -1;
    // Made first, so that the value tween after it reaches its end only if the exception stops at
    // this callback. The failed call must also be dropped, leaving one log line and no live tween.
    engine().DelayedCall(0.1f, [] { throw std::runtime_error("boom"); });
    engine().Value(0, 1, 0.1f, [&](float v) { other = v; });
    Tick(0.1f);
    EXPECT_EQ(other, 1.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("boom"), std::string::npos);
    EXPECT_EQ(engine().ActiveCount(), 0u);
}

// ---- end changes, control ----

TEST_F(Tweens, ChangeEndValueContinuesFromWhereItIsAndEndsOnTime) {
    Transform& t = NewTransform("walker");
    int completions = 0;
    Tween tw = engine().LocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Tick(0.1f, 5);
    EXPECT_NEAR(t.localPosition().x, 5.0f, kTol);
    // Changing the end midway starts a new stretch from the current value over the time that is
    // left. From 5 to 20 with 0.5 s to go, another 0.25 s gives 12.5. Keeping the old start of 0
    // would make the box jump to 10 at once.
    tw.ChangeEndValue({20, 0, 4});
    EXPECT_NEAR(t.localPosition().x, 5.0f, kTol);  // no jump
    Tick(0.25f);
    ExpectNear(t.localPosition(), {12.5f, 0, 2});
    Tick(0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t.localPosition(), glm::vec3(20, 0, 4));
}

TEST_F(Tweens, ChangeEndValueBeforeTheStartJustRetargets) {
    Transform& t = NewTransform("walker");
    engine().LocalMove(t, {10, 0, 0}, 1.0f).SetDelay(0.5f).ChangeEndValue({-3, 0, 0});
    // The first tick uses up the delay and the other two play the full second. No start has been
    // captured when the end changes, so there is nothing to continue from.
    Tick(0.5f, 3);
    EXPECT_EQ(t.localPosition(), glm::vec3(-3, 0, 0));
}

TEST_F(Tweens, PausePlayRestartAndQueries) {
    Transform& t = NewTransform("box");
    t.SetLocalPosition({1, 0, 0});
    Tween tw = engine().LocalMove(t, {3, 0, 0}, 2.0f).SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(tw.Duration(), 2.0f);
    Tick(0.5f);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_TRUE(tw.IsActive());
    Tick(1.0f, 3);
    EXPECT_NEAR(t.localPosition().x, 1.5f, kTol);
    EXPECT_FLOAT_EQ(tw.Elapsed(), 0.5f);
    tw.Play();
    Tick(0.5f);
    EXPECT_NEAR(t.localPosition().x, 2.0f, kTol);
    // Restart goes back to the start captured at first play, 1, and does so without waiting for a
    // tick. A second later the box is at 2; starting over from where it stood would have given
    // 2.5.
    tw.Restart();
    EXPECT_EQ(t.localPosition().x, 1.0f);  // back to the captured start at once
    EXPECT_FLOAT_EQ(tw.Elapsed(), 0.0f);
    Tick(1.0f);
    EXPECT_NEAR(t.localPosition().x, 2.0f, kTol);
}

// ---- transform kinds ----

TEST_F(Tweens, JumpHopsOnRawTimeWhileTheBaseFollowsTheEase) {
    Transform& t = NewTransform("hopper");
    // Two hops in 1 s last 0.5 s each, so raw time 0.25 is the top of the first. The base is eased
    // instead: 1 - 0.75^2 = 0.4375 of the way to 4 is 1.75. Were the hops eased too, the box would
    // already be past its top.
    engine().LocalJump(t, {4, 0, 0}, 2.0f, 2, 1.0f);  // out-quad base
    Tick(0.25f);
    EXPECT_NEAR(t.localPosition().x, 1.75f, kTol);
    EXPECT_NEAR(t.localPosition().y, 2.0f, kTol);  // top of the first hop
    Tick(0.25f);
    EXPECT_NEAR(t.localPosition().x, 3.0f, kTol);
    EXPECT_NEAR(t.localPosition().y, 0.0f, kTol);  // between hops
    Tick(0.5f);
    EXPECT_EQ(t.localPosition(), glm::vec3(4, 0, 0));
}

TEST_F(Tweens, WorldMovesAndRotationsLandInWorldSpaceUnderAParent) {
    Transform& parent = NewTransform("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    Transform& child = scene.CreateObject("child", &parent).transform();
    engine().Move(child, {1, 2, 3}, 1.0f);
    engine().Rotate(child, {0, 45, 0}, 1.0f);
    Tick(0.5f, 2);
    ExpectNear(child.position(), {1, 2, 3});
    const glm::quat want = QuatFromEuler({0, 45, 0});
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 rather than the components with each other.
    EXPECT_NEAR(std::abs(glm::dot(child.rotation(), want)), 1.0f, 1e-5f);
}

TEST_F(Tweens, LocalRotateSlerpsToTheTargetAngles) {
    Transform& t = NewTransform("spinner");
    engine().LocalRotate(t, {0, 90, 0}, 1.0f).SetEase(Ease::Linear);
    Tick(0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(t.localRotation())), 45.0f, 1e-3f);
    Tick(0.5f);
    EXPECT_EQ(t.localRotation(), QuatFromEuler({0, 90, 0}));
}

// ---- TweenAnimation ----

class TweenAnimations : public Tweens {
protected:
    // The fields go in right after the component is added and before any step, so its first frame
    // sees them. Fields not given keep their defaults, and the tests below rely on these: a
    // duration of 1 s, autoplay, and endless yoyo loops.
    TweenAnimation* Add(GameObject& o, const Json& fields) {
        auto* a = o.AddComponent<TweenAnimation>();
        ReadComponentFields(*a, fields, FieldReadContext{});
        return a;
    }
    // Steps the whole scene and not just the tween engine, because the component needs its own
    // frame updates and the clock's scaling.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) scene.Step(0.1f);
    }
};

TEST_F(TweenAnimations, PauseKeepsThePositionAndPlayResumesFromIt) {
    GameObject& o = scene.CreateObject("button");
    o.transform().SetLocalPosition({1, 0, 0});
    auto* a = Add(o, {{"_animationType", "LocalMove"}, {"_endValue", {11, 0, 0}}, {"_ease", "Linear"}});
    Step(5);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_NEAR(o.transform().localPosition().x, 6.0f, kTol);
    a->DOPause();
    EXPECT_FALSE(a->IsPlaying());
    Step(3);
    EXPECT_NEAR(o.transform().localPosition().x, 6.0f, kTol);
    a->DOPlay();
    // The pause came halfway, so five more frames reach 11, and the two after that come back by 1
    // each to 9. The component must resume its tween and not make another, as the count of 1 below
    // confirms.
    Step(5);  // loops forever as a yoyo by default: at the far end now
    EXPECT_NEAR(o.transform().localPosition().x, 11.0f, kTol);
    Step(2);
    EXPECT_NEAR(o.transform().localPosition().x, 9.0f, kTol);
    EXPECT_EQ(scene.tweens().ActiveCount(), 1u);
}

TEST_F(TweenAnimations, RelativeScaleAddsToTheStartScale) {
    GameObject& o = scene.CreateObject("pulse");
    o.transform().SetLocalScale({2, 2, 2});
    // With the relative flag the end is the start plus the given value: (2 + 1, 2 + 0.5, 2 + 0).
    // One loop is asked for so that the scale stays there and does not swing back.
    Add(o, {{"_animationType", "Scale"}, {"_endValue", {1, 0.5, 0}}, {"_isRelative", true}, {"_loops", 1}});
    Step(10);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(3, 2.5f, 2));
}

TEST_F(TweenAnimations, WithoutAutoplayTheStartIsTheValueAtTheFirstPlay) {
    GameObject& o = scene.CreateObject("sign");
    auto* a = Add(o, {{"_animationType", "Move"}, {"_endValue", {0, 1, 0}}, {"_isRelative", true},
                      {"_autoPlay", false}, {"_loops", 1}});
    Step(3);
    EXPECT_FALSE(a->IsPlaying());
    // No tween is made until the first play, which is what lets the relative end be measured from
    // (5, 0, 0), set just below.
    EXPECT_EQ(scene.tweens().ActiveCount(), 0u);
    o.transform().SetPosition({5, 0, 0});
    a->DOPlay();
    Step(10);
    EXPECT_EQ(o.transform().position(), glm::vec3(5, 1, 0));
    // Finished: playing again replays from the start value.
    a->DOPlay();
    // Checked before any step: playing a finished animation puts the object back at its start
    // straight away. The end stays at (5, 1, 0) instead of climbing by another 1.
    EXPECT_EQ(o.transform().position(), glm::vec3(5, 0, 0));
    Step(10);
    EXPECT_EQ(o.transform().position(), glm::vec3(5, 1, 0));
}

TEST_F(TweenAnimations, RewindGoesBackToTheStartPausedAndRestartPlays) {
    GameObject& o = scene.CreateObject("spinner");
    auto* a = Add(o, {{"_animationType", "LocalRotate"}, {"_endValue", {0, 0, 90}}, {"_ease", "Linear"},
                      {"_loopType", "Restart"}, {"_delay", 0.2}});
    Step(7);  // 0.5 s of turning
    EXPECT_NEAR(glm::degrees(glm::angle(o.transform().localRotation())), 45.0f, 1e-2f);
    // Rewinding must both restore the unturned rotation and leave the animation paused, so the
    // three steps after it change nothing. DORestart begins again from the delay, and two frames
    // of 0.1 s pass before any turning.
    a->DORewind();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(o.transform().localRotation(), glm::quat(1, 0, 0, 0));
    Step(3);
    EXPECT_EQ(o.transform().localRotation(), glm::quat(1, 0, 0, 0));
    a->DORestart();
    EXPECT_TRUE(a->IsPlaying());
    Step(2);  // the delay again
    EXPECT_EQ(o.transform().localRotation(), glm::quat(1, 0, 0, 0));
    Step(5);
    EXPECT_NEAR(glm::degrees(glm::angle(o.transform().localRotation())), 45.0f, 1e-2f);
}

TEST_F(TweenAnimations, DisablingPausesAndDestroyingKills) {
    GameObject& o = scene.CreateObject("badge");
    auto* a = Add(o, {{"_animationType", "LocalMove"}, {"_endValue", {10, 0, 0}}, {"_ease", "Linear"},
                      {"_ignoreTimeScale", true}});
    scene.clock().timeScale = 0.0f;  // real-time animation: plays through a paused game
    Step(2);
    EXPECT_NEAR(o.transform().localPosition().x, 2.0f, kTol);
    // Deactivating the object has to pause the tween itself, since the engine would otherwise go
    // on moving it. On reactivation it carries on from 2, and one frame brings it to 3.
    o.SetActive(false);
    EXPECT_FALSE(a->IsPlaying());
    Step(3);
    EXPECT_NEAR(o.transform().localPosition().x, 2.0f, kTol);
    o.SetActive(true);
    Step(1);
    EXPECT_NEAR(o.transform().localPosition().x, 3.0f, kTol);
    // One step is enough to remove the object and its tween. This one loops forever, so it would
    // never leave the engine by finishing.
    scene.Destroy(o);
    Step(1);
    EXPECT_EQ(scene.tweens().ActiveCount(), 0u);
}

}  // namespace
}  // namespace ts::test
