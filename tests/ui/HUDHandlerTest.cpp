// The HUD: money written as a plain decimal, the frame rate refreshed once a second.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Text.h"
#include "ui/HUDHandler.h"

namespace ts {
namespace {

// Drives the HUD handler through two text labels: amounts go in by SetMoney and are read back at
// once, while the frame rate appears only by stepping the scene. Both labels start as "?", so a
// label nobody has written to can be told from one showing a number. The parameterised suites
// share this fixture and differ only in their amounts or frame lengths.
class HUDHandlerTest : public ::testing::Test {
protected:
    HUDHandlerTest() {
        GameObject& o = scene.CreateObject("HUD");
        money = scene.CreateObject("Money", &o.transform()).AddComponent<Text>();
        fps = scene.CreateObject("Fps", &o.transform()).AddComponent<Text>();
        money->SetText("?");
        fps->SetText("?");
        hud = o.AddComponent<HUDHandler>();
        hud->_moneyText = money;
        hud->_fpsText = fps;
    }
    Scene scene;
    Text* money;
    Text* fps;
    HUDHandler* hud;
};

struct MoneyCase {
    int amount;
    const char* text;
};

class HUDMoney : public HUDHandlerTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(HUDMoney, SetMoneyWritesTheAmountInDecimal) {
    hud->SetMoney(GetParam().amount);
    EXPECT_EQ(money->text, GetParam().text);
}

// The ends of the table check the largest int and a negative amount, which keeps its sign. The
// texts pass through CaseName because googletest accepts only letters, digits and underscores in
// test names.
INSTANTIATE_TEST_SUITE_P(Amounts, HUDMoney,
                         ::testing::Values(MoneyCase{0, "0"}, MoneyCase{7, "7"}, MoneyCase{1250, "1250"},
                                           MoneyCase{INT_MAX, "2147483647"}, MoneyCase{-40, "-40"}),
                         [](const auto& info) { return "Shows" + test::CaseName(info.param.text); });

// A long number followed by a single digit would show leftover digits if the label were appended
// to or only partly overwritten.
TEST_F(HUDHandlerTest, LaterAmountReplacesTheEarlierOne) {
    hud->SetMoney(123456);
    hud->SetMoney(9);
    EXPECT_EQ(money->text, "9");
}

// Two calls but one warning: the handler has to remember that it has already reported the missing
// label.
TEST_F(HUDHandlerTest, MissingMoneyLabelIsReportedOnceAndNothingBreaks) {
    const test::LogCapture warnings(LogLevel::Warning, test::LogCapture::Only::ThisLevel);
    hud->_moneyText = nullptr;
    hud->SetMoney(5);
    hud->SetMoney(6);
    EXPECT_EQ(warnings.Total(), 1);
}

struct FpsCase {
    float frame;      // seconds per frame
    // The label must still read "?" after this many frames and be written on the next. With 0.3 s
    // frames, three make 0.9 s and the fourth makes 1.2 s; the text is then 1 / 0.3 = 3.33 without
    // its fraction.
    int framesQuiet;  // frames after which the label is still untouched (timer not past 1 s)
    const char* text;
};

class HUDFps : public HUDHandlerTest, public ::testing::WithParamInterface<FpsCase> {};

TEST_P(HUDFps, FrameRateIsWrittenOnceTheTimerPassesOneSecond) {
    const FpsCase& c = GetParam();
    for (int i = 0; i < c.framesQuiet; ++i) scene.Step(c.frame);
    EXPECT_EQ(fps->text, "?");
    scene.Step(c.frame);
    EXPECT_EQ(fps->text, c.text);
    // The timer goes back to zero and the surplus is dropped: 1.25 s leaves 0, not 0.25.
    EXPECT_FLOAT_EQ(hud->_fpsTimer, 0.0f);
}

// 0.25 s frames reach exactly 1 s after four and pass it on the fifth.
INSTANTIATE_TEST_SUITE_P(Rates, HUDFps,
                         ::testing::Values(FpsCase{0.25f, 4, "4"}, FpsCase{1.0f / 60.0f, 60, "60"},
                                           FpsCase{0.3f, 3, "3"}, FpsCase{0.03f, 33, "33"}),
                         [](const auto& info) { return "FramesOf" + test::NumberName(info.param.frame) + "sShow" + info.param.text; });

// The last frame gives 1 / 0.05 = 20. An average over the five frames would be 5 / 1.05, a little
// under 5.
TEST_F(HUDHandlerTest, FrameRateUsesTheLastFrameNotTheAverage) {
    for (int i = 0; i < 4; ++i) scene.Step(0.25f);  // exactly 1 s: not yet
    scene.Step(0.05f);
    EXPECT_EQ(fps->text, "20");
}

}  // namespace
}  // namespace ts
