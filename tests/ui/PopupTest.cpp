// Popups: sliding in and out, the events, and the real-time switch-off that a new Show cancels.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "ui/Popup.h"

namespace ts {
namespace {

// Drives one popup through Show and Hide and watches its position, its active flag and a journal
// of the events it raises. The flag IsShown and the events change during the call itself, while
// the slide and the later switch-off need frames, which Seconds provides. The switch-off is the
// delicate part: it is started by hiding, outlasts the slide and must be dropped if the popup is
// shown again in the meantime.
constexpr float kDt = 0.25f;  // exact in binary, so waits end on a frame

class PopupTest : public ::testing::Test {
protected:
    PopupTest() {
        GameObject& o = scene.CreateObject("Popup");
        popup = o.AddComponent<Popup>();
        popup->_hidePositon = {900.0f, 40.0f, 0.0f};
        // Starting at the hide position lets a test see that a stray Hide has moved nothing.
        o.transform().SetLocalPosition(popup->_hidePositon);
        // The listeners write into one list, so the order of the two events can be checked as well
        // as their number.
        popup->Shown.Add([this] { journal.push_back("Shown"); });
        popup->Hidden.Add([this] { journal.push_back("Hidden"); });
    }
    void Seconds(float s) {
        for (float t = 0; t < s - 1e-4f; t += kDt) scene.Step(kDt);
    }
    bool Active() const { return popup->gameObject().activeSelf(); }
    glm::vec3 Pos() const { return popup->transform().localPosition(); }

    Scene scene;
    Popup* popup;
    std::vector<std::string> journal;
};

// The depth is set to 3 and the height to 40, both non-zero, so a slide that moved the whole
// vector to the origin would be caught.
TEST_F(PopupTest, ShowSlidesOnlyTheHorizontalPositionToZeroInHalfASecond) {
    popup->transform().SetLocalPosition({900.0f, 40.0f, 3.0f});
    popup->Show();
    EXPECT_TRUE(popup->IsShown);
    EXPECT_EQ(journal, std::vector<std::string>{"Shown"});
    Seconds(0.25f);
    EXPECT_GT(Pos().x, 0.0f);  // still on the way
    Seconds(0.25f);
    EXPECT_EQ(Pos(), glm::vec3(0.0f, 40.0f, 3.0f));
}

TEST_F(PopupTest, HideSlidesToTheHidePositionAndRaisesHidden) {
    popup->Show();
    Seconds(1.0f);
    // The height is taken away from 40 to show that hiding, unlike showing, moves the whole
    // position and not just the horizontal part.
    popup->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    popup->Hide();
    EXPECT_FALSE(popup->IsShown);
    // Hidden is already in the journal here, before any frame of the slide has run.
    EXPECT_EQ(journal, (std::vector<std::string>{"Shown", "Hidden"}));
    Seconds(0.5f);
    EXPECT_EQ(Pos(), popup->_hidePositon);
}

struct HideCase {
    const char* name;
    int showsBefore;  // Show calls before the Hide calls
    int hides;
    int expectedHidden;
};

class PopupHideCount : public PopupTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(PopupHideCount, OnlyHidingAShownPopupRaisesHidden) {
    const HideCase& c = GetParam();
    for (int i = 0; i < c.showsBefore; ++i) popup->Show();
    for (int i = 0; i < c.hides; ++i) popup->Hide();
    int hidden = 0;
    // The comparison counts as 1 or 0, so the sum is the number of Hidden entries.
    for (const auto& e : journal) hidden += e == "Hidden";
    EXPECT_EQ(hidden, c.expectedHidden);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupHideCount,
                         ::testing::Values(HideCase{"NeverShown", 0, 1, 0}, HideCase{"HiddenTwice", 1, 2, 1},
                                           HideCase{"ShownTwiceHiddenOnce", 2, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Six seconds is longer than the five-second delay, so a switch-off started by mistake would have
// run out.
TEST_F(PopupTest, HidingANeverShownPopupLeavesItActiveWithNoSwitchOff) {
    popup->Hide();
    Seconds(6.0f);
    EXPECT_TRUE(Active());
    EXPECT_EQ(Pos(), popup->_hidePositon);  // no slide was started either
}

TEST_F(PopupTest, HiddenPopupSwitchesOffAfterFiveRealSeconds) {
    popup->Show();
    popup->Hide();
    Seconds(4.75f);
    EXPECT_TRUE(Active());
    // Two frames, up to 5.25 s, leave room for the switch-off to take effect on the frame after
    // the delay ends.
    Seconds(0.5f);
    EXPECT_FALSE(Active());
}

struct SwitchOffCase {
    const char* name;
    float delay;  // the popup's _switchOffDelay
    // Differs from the delay only for the refused -1, where the popup falls back to 5 seconds.
    float off;    // real seconds after hiding until it is off
    const char* refused;  // the warning a bad delay gives
};

// Found by googletest through the namespace of the type; failure messages then show the case's
// name instead of the raw bytes of the struct.
void PrintTo(const SwitchOffCase& c, std::ostream* os) { *os << c.name; }

class PopupSwitchOff : public PopupTest, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(PopupSwitchOff, AHiddenPopupSwitchesOffAfterItsOwnDelay) {
    const SwitchOffCase& c = GetParam();
    const test::LogCapture log(LogLevel::Warning);
    popup->_switchOffDelay = c.delay;
    popup->Show();
    popup->Hide();
    // With no delay there is no moment at which the popup is sure to be active still, so that
    // check is left out.
    if (c.off > 0.0f) {
        Seconds(c.off - kDt);
        EXPECT_TRUE(Active());
    }
    Seconds(2 * kDt);
    EXPECT_FALSE(Active());
    if (c.refused) {
        EXPECT_TRUE(log.Has(c.refused)) << testing::PrintToString(log.lines);
    } else {
        EXPECT_EQ(log.Total(), 0) << testing::PrintToString(log.lines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Delays, PopupSwitchOff,
    ::testing::Values(SwitchOffCase{"FiveSeconds", 5.0f, 5.0f, nullptr}, SwitchOffCase{"TwoSeconds", 2.0f, 2.0f, nullptr},
                      SwitchOffCase{"AtOnce", 0.0f, 0.0f, nullptr},
                      SwitchOffCase{"ANegativeDelayIsRefusedForFive", -1.0f, 5.0f, "_switchOffDelay -1.000000 is not at least 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// At a time scale of 0 the slide and the switch-off both have to run on real time, or a popup
// closed during a pause would stay where it is.
TEST_F(PopupTest, SwitchOffCountsRealTimeWhileTheGameIsPaused) {
    scene.clock().timeScale = 0.0f;
    popup->Show();
    popup->Hide();
    Seconds(0.5f);
    EXPECT_EQ(Pos(), popup->_hidePositon);
    Seconds(5.0f);
    EXPECT_FALSE(Active());
}

class PopupReshow : public PopupTest, public ::testing::WithParamInterface<float> {};

// The ten seconds after the second Show outlast the first Hide's delay, so a timer that was not
// cancelled would switch the popup off here. A delay of 0 runs no frame at all, and 4.75 s is the
// last frame before the switch-off.
TEST_P(PopupReshow, ShowingWithinFiveSecondsOfHidingKeepsItActive) {
    popup->Show();
    popup->Hide();
    Seconds(GetParam());
    ASSERT_TRUE(Active());
    popup->Show();
    Seconds(10.0f);
    EXPECT_TRUE(Active());
    EXPECT_TRUE(popup->IsShown);
    EXPECT_EQ(Pos().x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Delays, PopupReshow, ::testing::Values(0.0f, 0.25f, 2.5f, 4.75f),
                         [](const auto& info) { return "ShownAgainAfter" + test::NumberName(info.param) + "s"; });

// The second Hide must start a fresh delay, even though the earlier one has already run to its
// end.
TEST_F(PopupTest, ShowingASwitchedOffPopupWakesItAndAHideAfterSwitchesItOffAgain) {
    popup->Show();
    popup->Hide();
    Seconds(5.25f);
    ASSERT_FALSE(Active());
    popup->Show();
    EXPECT_TRUE(Active());
    popup->Hide();
    Seconds(5.25f);
    EXPECT_FALSE(Active());
}

// This Show runs inside Hide, while Hidden is being raised. Whatever Hide does after the event
// must not bring the switch-off back; six seconds would be enough for it to strike.
TEST_F(PopupTest, AHiddenListenerThatShowsAgainCancelsTheSwitchOff) {
    bool reshown = false;
    popup->Hidden.Add([&] {
        if (!reshown) {
            reshown = true;
            popup->Show();
        }
    });
    popup->Show();
    popup->Hide();
    Seconds(6.0f);
    EXPECT_TRUE(Active());
    EXPECT_TRUE(popup->IsShown);
}

}  // namespace
}  // namespace ts
