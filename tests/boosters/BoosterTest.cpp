// One screen button: its saved and growing duration, titles and names, the countdown in game
// time with its Expired event, the running and idle looks and the timer's text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "TestSupport.h"
#include "BoostersRig.h"

namespace ts::test {
namespace {

// ---- timer text ----

struct TimeCase {
    // Game seconds left, as a float: fractions, negatives and non-finite values are all legal
    // input.
    float seconds;
    const char* text;
};

class BoosterTimerFormat : public ::testing::TestWithParam<TimeCase> {};

// The fraction is cut off, never rounded: 59.99 still reads 0:59, and 75.9 is one whole minute
// with 15 seconds over, so 1:15. Minutes have no upper limit and no leading zero, while seconds
// keep two digits.
TEST_P(BoosterTimerFormat, MinutesWithoutLeadingZeroAndTruncatedTwoDigitSeconds) {
    EXPECT_EQ(BoosterVisual::FormatTime(GetParam().seconds), GetParam().text);
}

// Negative, NaN and infinite times must all read 0:00. Converting NaN or infinity to an int is
// undefined in C++, so the formatter has to catch them before it converts. Several inputs share
// one text, so the case name carries the seconds too: gtest requires unique names within a suite.
INSTANTIATE_TEST_SUITE_P(
    Times, BoosterTimerFormat,
    ::testing::Values(TimeCase{0.0f, "0:00"}, TimeCase{0.9f, "0:00"}, TimeCase{9.0f, "0:09"}, TimeCase{59.5f, "0:59"},
                      TimeCase{59.99f, "0:59"}, TimeCase{60.0f, "1:00"}, TimeCase{61.0f, "1:01"}, TimeCase{75.9f, "1:15"},
                      TimeCase{195.0f, "3:15"}, TimeCase{600.0f, "10:00"}, TimeCase{719.5f, "11:59"},
                      // Whole minutes: many refreshes can pass an hour without the label wrapping.
                      TimeCase{3661.0f, "61:01"}, TimeCase{-3.0f, "0:00"},
                      TimeCase{std::numeric_limits<float>::quiet_NaN(), "0:00"},
                      TimeCase{std::numeric_limits<float>::infinity(), "0:00"}),
                         [](const auto& info) { return NumberName(info.param.seconds) + "sReads" + CaseName(info.param.text); });

// ---- duration: growth, the saved value ----

struct GrowthCase {
    int before;
    // Expected minutes after one call of GrowDuration. When this equals `before`, the test also
    // expects that nothing is stored.
    int after;
    // The button's step and maximum; one out of range is refused with `refused` in the warning.
    int growth = Booster::kDefaultGrowthMinutes;
    // Growth stops here, but a duration already above it is left alone: 14 stays 14 under a
    // maximum of 12.
    int max = Booster::kDefaultMaxDurationMinutes;
    const char* name = nullptr;  // the default names the minutes
    // Part of the expected warning, with the field's name and its bad value; null means that no
    // warning may appear.
    const char* refused = nullptr;
};

// BoostersRig is already a gtest fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class BoosterGrowth : public BoostersRig, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(BoosterGrowth, GrowsByItsStepUpToItsMaximumAndStoresTheNewValueAtOnce) {
    Build();
    Booster* speed = Button(BoosterType::SpeedBooster);
    // Set after Build, because creating the button loads its duration from the preferences and
    // would replace a value set earlier.
    speed->_durationMinutes = GetParam().before;
    speed->_growthMinutes = GetParam().growth;
    speed->_maxDurationMinutes = GetParam().max;
    // Starts without a stored value, so a key found below can only have been written by
    // GrowDuration.
    scene.preferences().DeleteKey("SpeedBooster");
    speed->GrowDuration();
    EXPECT_EQ(speed->_durationMinutes, GetParam().after);
    if (GetParam().refused) {
        ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
        // rfind with position 0 matches only at the very start, so this checks the warning's
        // prefix.
        EXPECT_EQ(warnings[0].rfind("Booster on ", 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find(GetParam().refused), std::string::npos) << warnings[0];
    } else {
        EXPECT_TRUE(warnings.empty()) << testing::PrintToString(warnings);
    }
    if (GetParam().after != GetParam().before) {
        // The fallback of -1 keeps a missing key from passing as a stored duration.
        EXPECT_EQ(scene.preferences().GetInt("SpeedBooster", -1), GetParam().after);
    } else {
        // A button already at or over its maximum writes nothing, so no key appears.
        EXPECT_FALSE(scene.preferences().HasKey("SpeedBooster"));
    }
}

// The step is cut to fit: 11 plus 2 would be 13, so the result is 12. A refused setting falls back
// to its default for the calculation: step -1 counts as 2, taking 4 to 6, and maximum 0 counts as
// 12, taking 10 to 12.
INSTANTIATE_TEST_SUITE_P(Durations, BoosterGrowth,
                         ::testing::Values(GrowthCase{2, 4}, GrowthCase{4, 6}, GrowthCase{8, 10}, GrowthCase{10, 12},
                                           GrowthCase{11, 12}, GrowthCase{12, 12}, GrowthCase{14, 14},
                                           GrowthCase{4, 9, 5, 12, "AStepOf5Takes4MinutesTo9"},
                                           GrowthCase{10, 20, 10, 30, "AMaximumOf30LetsTenGrowTo20"},
                                           GrowthCase{4, 6, -1, 12, "ANegativeStepIsRefusedForTwoMinutes",
                                                      ": _growthMinutes -1 is not"},
                                           GrowthCase{10, 12, 2, 0, "AMaximumUnderOneIsRefusedForTwelve",
                                                      ": _maxDurationMinutes 0 is not"}),
                         [](const auto& info) {
                             // The null check must come first, since a std::string cannot be built
                             // from a null pointer.
                             if (info.param.name) return std::string(info.param.name);
                             return std::to_string(info.param.before) + "MinutesGrowTo" + std::to_string(info.param.after);
                         });

// Five growths take 2 to 12; the sixth and seventh change nothing, and the stored value stays 12.
TEST_F(BoostersRig, RepeatedGrowthRunsTwoFourSixEightTenTwelveAndStops) {
    Build();
    Booster* money = Button(BoosterType::MoneyBooster);
    std::vector<int> seen{money->_durationMinutes};
    for (int i = 0; i < 7; ++i) {
        money->GrowDuration();
        seen.push_back(money->_durationMinutes);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 6, 8, 10, 12, 12, 12}));
    EXPECT_EQ(scene.preferences().GetInt("MoneyBooster"), 12);
    EXPECT_FALSE(scene.preferences().HasKey("SpeedBooster"));  // each kind has its own key
}

struct SavedCase {
    const char* name;
    bool hasKey;
    // Ignored when hasKey is false.
    int saved;
    int loaded;
};

class BoosterSavedDuration : public BoostersRig, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(BoosterSavedDuration, TheSavedValueReplacesTheSceneValueWhenCreated) {
    // The key must be in place before Build, since the button reads it as it is created.
    if (GetParam().hasKey) scene.preferences().SetInt("StackBooster", GetParam().saved);
    Build();
    EXPECT_EQ(Button(BoosterType::StackBooster)->_durationMinutes, GetParam().loaded);
    // Another kind's button keeps the scene's 2 minutes, so a saved value reaches only its own
    // kind.
    EXPECT_EQ(Button(BoosterType::SpeedBooster)->_durationMinutes, 2);
    // A value that cannot be used costs exactly one warning, whether it is ignored (0 or -6 gives
    // the scene's 2) or capped (13 gives 12). The NoKey case has saved 0 too, but nothing was
    // stored, so hasKey must also hold before a warning is expected.
    const bool outOfRange = GetParam().saved < 1 || GetParam().saved > Booster::kDefaultMaxDurationMinutes;
    EXPECT_EQ(warnings.size(), outOfRange && GetParam().hasKey ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Values, BoosterSavedDuration,
                         ::testing::Values(SavedCase{"NoKey", false, 0, 2}, SavedCase{"Saved8", true, 8, 8},
                                           SavedCase{"Saved12", true, 12, 12}, SavedCase{"ZeroIsIgnored", true, 0, 2},
                                           SavedCase{"NegativeIsIgnored", true, -6, 2},
                                           SavedCase{"LongerThanPlayGrowsIsCapped", true, 13, 12},
                                           SavedCase{"LargestIntIsCapped", true, 2147483647, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows the value through a whole round trip: two growths take 2 to 6, and a second scene built
// from the same JSON must start at 6. The stored number is carried over by hand into the second
// scene's preferences before it loads.
TEST_F(BoostersRig, AGrownDurationIsWhatTheNextSceneLoads) {
    Build();
    Button(BoosterType::SpeedBooster)->GrowDuration();
    Button(BoosterType::SpeedBooster)->GrowDuration();
    const int stored = scene.preferences().GetInt("SpeedBooster");
    ASSERT_EQ(stored, 6);

    Scene next;
    next.preferences().SetInt("SpeedBooster", stored);
    LoadSceneJson(next, SceneJson(), "boosters-rig-again.json");
    const GameObject* o = next.FindObjectByStableId("btn-SpeedBooster");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<Booster>()->_durationMinutes, 6);
}

// ---- names ----

struct NameCase {
    BoosterType type;
    const char* placement;
    const char* title;
};

class BoosterNames : public ::testing::TestWithParam<NameCase> {};

// The two lookups differ in what they know: OnceMoneyRack has a placement name but no offer title,
// and a value outside the enum, such as 9, gives its number as the placement.
TEST_P(BoosterNames, PlacementIsTheKindsNameAndTitleIsItsOfferText) {
    Scene scene;
    auto* booster = scene.CreateObject("b").AddComponent<Booster>();
    booster->_boosterType = GetParam().type;
    EXPECT_EQ(booster->GetPlacementName(), GetParam().placement);
    EXPECT_EQ(booster->GetTitle(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoosterNames,
                         ::testing::Values(NameCase{BoosterType::SpeedBooster, "SpeedBooster", "Fast Speed"},
                                           NameCase{BoosterType::MoneyBooster, "MoneyBooster", "Double Money"},
                                           NameCase{BoosterType::StackBooster, "StackBooster", "Infinity stack"},
                                           NameCase{BoosterType::OnceMoneyRack, "OnceMoneyRack", "Unknown type"},
                                           NameCase{static_cast<BoosterType>(9), "9", "Unknown type"}),
                         [](const auto& info) {
                             const std::string placement = CaseName(info.param.placement);
                             // A placement that is only a number gets a readable prefix, so 9
                             // becomes UnknownKind9.
                             return placement[0] >= '0' && placement[0] <= '9' ? "UnknownKind" + placement : placement;
                         });

// ---- countdown ----

TEST_F(BoostersRig, CountdownRunsInGameTimeAndRaisesExpiredOnceWhenItEnds) {
    Build();
    scene.clock().timeScale = 0.5f;
    Booster* speed = Button(BoosterType::SpeedBooster);
    int expired = 0;
    speed->Expired.Add([&](Booster* b) {
        EXPECT_EQ(b, speed);
        ++expired;
    });
    speed->Activate(3.0f);
    EXPECT_EQ(speed->GetSecondsLeft(), 3);
    Seconds(3.0f);  // 1.5 game seconds
    // 1.5 seconds are left, shown truncated as 1.
    EXPECT_EQ(speed->GetSecondsLeft(), 1);
    EXPECT_EQ(expired, 0);
    // Adds 1.375 game seconds, 2.875 in all, which leaves 0.125: the event must not come early.
    Seconds(2.75f);
    EXPECT_EQ(expired, 0);
    // The last 0.125 game seconds bring the countdown to exactly 0. The times are binary
    // fractions, so the float sums carry no rounding error.
    Seconds(0.25f);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(speed->_timeLeft, 0.0f);
    // Time goes on after the end, but a finished countdown must not raise Expired again.
    Seconds(5.0f);
    EXPECT_EQ(expired, 1);
}

TEST_F(BoostersRig, ActivatingAgainRestartsTheCountdownFromTheNewDuration) {
    Build();
    Booster* stackButton = Button(BoosterType::StackBooster);
    int expired = 0;
    stackButton->Expired.Add([&](Booster*) { ++expired; });
    stackButton->Activate(2.0f);
    Seconds(1.5f);
    // Half a second of the first countdown is left here. Had it kept running, Expired would come
    // 0.5 seconds later; had the durations been added, it would come after 4.5 seconds instead of
    // 4.
    stackButton->Activate(4.0f);
    Seconds(3.875f);
    EXPECT_EQ(expired, 0);
    Seconds(0.125f);
    EXPECT_EQ(expired, 1);
}

TEST_F(BoostersRig, SecondsLeftOfACountdownPastAnyIntStopAtTheLargestInt) {
    // Refreshes add to what is left; the seconds shown must not wrap round however long it runs.
    Build();
    Booster* speed = Button(BoosterType::SpeedBooster);
    // Far beyond the largest int, 2147483647. Converting such a float directly is undefined, so
    // the value has to be limited first.
    speed->Activate(1e12f);
    EXPECT_EQ(speed->GetSecondsLeft(), std::numeric_limits<int>::max());
}

// The time left goes 75.875, 75.75, 75.0, 74.875. Exactly 75.0 still shows 75, and the number
// drops only once the time is below it.
TEST_F(BoostersRig, SecondsLeftAreTruncated) {
    Build();
    Booster* speed = Button(BoosterType::SpeedBooster);
    speed->Activate(75.875f);
    EXPECT_EQ(speed->GetSecondsLeft(), 75);
    Seconds(0.125f);
    EXPECT_EQ(speed->GetSecondsLeft(), 75);
    Seconds(0.75f);
    EXPECT_EQ(speed->GetSecondsLeft(), 75);
    Seconds(0.125f);
    EXPECT_EQ(speed->GetSecondsLeft(), 74);
}

// ---- looks ----

TEST_F(BoostersRig, RunningLookThenIdleLookWhenTheTimerEnds) {
    Build();
    // One step starts the visual, so that it has its idle label before the look changes.
    scene.Step(kDt);
    BoosterVisual* v = Visual(BoosterType::MoneyBooster);
    const std::string id = "btn-MoneyBooster";
    auto* icon = Find<TweenAnimation>(id + "-icon");
    ASSERT_EQ(v->_idleLabel, "FREE MoneyBooster");

    v->SetRunningLook(61.0f);
    EXPECT_TRUE(icon->IsPlaying());
    EXPECT_FALSE(Object(id + "-reward")->activeSelf());
    EXPECT_TRUE(Object(id + "-timer")->activeSelf());
    EXPECT_TRUE(Object(id + "-refresh")->activeSelf());
    EXPECT_FALSE(Object(id + "-extra")->activeSelf());
    EXPECT_EQ(Label(id + "-label")->text, "REFRESH");
    EXPECT_EQ(Label(id + "-timer")->text, "1:01");
    EXPECT_EQ(Find<Image>(id)->color, kMainBlue);
    EXPECT_EQ(Find<Shadow>(id)->effectColor, kDarkBlue);

    Seconds(1.0f);
    EXPECT_EQ(Label(id + "-timer")->text, "1:00");
    // 59.875 seconds are left, so the minute drops as soon as the time is under 60.
    Seconds(0.125f);
    EXPECT_EQ(Label(id + "-timer")->text, "0:59");
    // 0.125 seconds are left: the text already reads 0:00, yet the running look must stay until
    // the time is really used up.
    Seconds(59.75f);
    EXPECT_EQ(Label(id + "-timer")->text, "0:00");
    EXPECT_TRUE(Object(id + "-timer")->activeSelf());
    Seconds(0.125f);

    // The visual returns to the idle look by itself when its timer ends; nothing here calls
    // SetIdleLook.
    EXPECT_FALSE(icon->IsPlaying());
    EXPECT_TRUE(Object(id + "-reward")->activeSelf());
    EXPECT_FALSE(Object(id + "-timer")->activeSelf());
    EXPECT_FALSE(Object(id + "-refresh")->activeSelf());
    EXPECT_TRUE(Object(id + "-extra")->activeSelf());
    EXPECT_EQ(Label(id + "-label")->text, "FREE MoneyBooster");
    EXPECT_EQ(Find<Image>(id)->color, kMainOrange);
    EXPECT_EQ(Find<Shadow>(id)->effectColor, kDarkOrange);
}

TEST_F(BoostersRig, TimerCountsGameTime) {
    Build();
    scene.clock().timeScale = 0.25f;
    BoosterVisual* v = Visual(BoosterType::SpeedBooster);
    v->SetRunningLook(10.0f);
    Seconds(8.0f);  // 2 game seconds
    EXPECT_EQ(Label("btn-SpeedBooster-timer")->text, "0:08");
    EXPECT_FLOAT_EQ(v->_timeLeft, 8.0f);
}

// The running look writes REFRESH over the label before the visual has started. If the idle label
// were then taken from the changed text, the button would read REFRESH for good.
TEST_F(BoostersRig, ARunningLookBeforeStartKeepsTheIdleLabel) {
    Build();  // loaded and awake, not yet started
    BoosterVisual* v = Visual(BoosterType::StackBooster);
    ASSERT_FALSE(v->isStarted());
    v->SetRunningLook(0.25f);
    Seconds(0.5f);
    EXPECT_TRUE(v->isStarted());
    EXPECT_EQ(v->_idleLabel, "FREE StackBooster");
    EXPECT_EQ(Label("btn-StackBooster-label")->text, "FREE StackBooster");
}

TEST_F(BoostersRig, StartingTheRunningLookAgainReplacesTheTimer) {
    Build();
    BoosterVisual* v = Visual(BoosterType::SpeedBooster);
    v->SetRunningLook(1.0f);
    Seconds(0.5f);
    // The first timer has 0.5 seconds left. If it were not stopped, it would switch to the idle
    // look in the middle of the second one.
    v->SetRunningLook(2.0f);
    Seconds(1.0f);  // the first timer would have ended here
    EXPECT_TRUE(Object("btn-SpeedBooster-timer")->activeSelf());
    EXPECT_EQ(Label("btn-SpeedBooster-timer")->text, "0:01");
    Seconds(1.0f);
    EXPECT_FALSE(Object("btn-SpeedBooster-timer")->activeSelf());
}

TEST_F(BoostersRig, SetIdleLookStopsARunningTimer) {
    Build();
    BoosterVisual* v = Visual(BoosterType::SpeedBooster);
    v->SetRunningLook(30.0f);
    Seconds(1.0f);
    v->SetIdleLook();
    // Hiding the timer is not enough: the routine itself must be gone, or it would go on writing
    // the text and later set the idle look again.
    EXPECT_FALSE(scene.routines().IsRunning(v->_timerRoutine));
    const std::string before = Label("btn-SpeedBooster-timer")->text;
    Seconds(1.0f);
    EXPECT_EQ(Label("btn-SpeedBooster-timer")->text, before);
    EXPECT_FALSE(Object("btn-SpeedBooster-timer")->activeSelf());
}

TEST(BoosterVisualBare, AVisualWithNothingAssignedChangesLooksWithoutFailing) {
    Scene scene;
    auto* v = scene.CreateObject("bare").AddComponent<BoosterVisual>();
    scene.Step(kDt);
    v->SetRunningLook(0.25f);
    EXPECT_TRUE(v->GetIcon().empty());
    for (int i = 0; i < 4; ++i) scene.Step(kDt);
    EXPECT_EQ(v->_timeLeft, 0.0f);
    // The timer has already run out, so this sets the idle look a second time, which must also
    // work with nothing assigned.
    v->SetIdleLook();
}

TEST(BoosterBare, ABoosterWithoutVisualCountsDownAndSaysSoOnce) {
    // Declared outside the scene's block, so that it also hears warnings logged while the scene is
    // destroyed.
    const LogCapture warnings(LogLevel::Warning, LogCapture::Only::ThisLevel);
    {
        Scene scene;
        auto* b = scene.CreateObject("bare").AddComponent<Booster>();
        int expired = 0;
        b->Expired.Add([&](Booster*) { ++expired; });
        b->SetActive(true);
        // Without a visual there is nothing to switch on, so the booster still reports itself
        // inactive.
        EXPECT_FALSE(b->IsActive());
        b->Activate(0.25f);
        // The second call restarts the countdown, so Expired comes once, and it must not repeat
        // the warning about the missing visual.
        b->Activate(0.25f);
        for (int i = 0; i < 3; ++i) scene.Step(kDt);
        EXPECT_EQ(expired, 1);
    }
    EXPECT_EQ(warnings.Total(), 1);
}

}  // namespace
}  // namespace ts::test
