// The offer popup: it pops in over a dimmed screen, ignores offers while open, runs the get or
// exit answer once, reports exits with the title, and switches the dimming off when closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoostersRig.h"
#include "TestSupport.h"

namespace ts::test {
namespace {

// Drives the offer window through its whole life: an offer is shown, answered with a click on the
// get or exit button, and followed through its animations by stepping time. SetUp builds a fresh
// rig before each fixture test, and the tests read the result back from the window's state, the
// panel's scale, the dimming's alpha and the rig's list of closed titles. State changes are
// checked right after the click, animated values only after time has passed. The last test leaves
// the rig out and uses a scene of its own with a bare window.
class OfferWindowTest : public BoostersRig {
protected:
    void SetUp() override { Build(); }
    // The icon is derived from the title, so Offer("first") shows "icon-first" and a single title
    // tells two offers apart in both fields. Callbacks left out arrive as empty functions.
    void Offer(const std::string& title, std::function<void()> onGet = {}, std::function<void()> onExit = {}) {
        window->Show("icon-" + title, title, "take", "5 minutes", std::move(onGet), std::move(onExit));
    }
    Image* Dim() const { return Find<Image>("offer-dim"); }
    glm::vec3 PanelScale() const { return Object("offer-panel")->transform().localScale(); }
};

TEST_F(OfferWindowTest, ShowFillsTheTextsAndPopsInOverAHalfDimmedScreen) {
    int shown = 0;
    window->Shown.Add([&] { ++shown; });
    Offer("Fast Speed");
    EXPECT_TRUE(window->_isOpen);
    EXPECT_TRUE(window->IsShown);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(OfferIcon(), "icon-Fast Speed");
    EXPECT_EQ(OfferTitle(), "Fast Speed");
    EXPECT_EQ(OfferLabel(), "take");
    EXPECT_EQ(OfferDuration(), "5 minutes");
    EXPECT_TRUE(Dim()->gameObject().activeSelf());
    // No time has passed yet: the window already counts as open while its panel still starts from
    // zero.
    EXPECT_EQ(PanelScale(), glm::vec3(0.0f));
    // A quarter second lands inside the animation, so only loose bounds are checked. The next step
    // brings the total to 0.625 seconds, when the end values must be reached.
    Seconds(0.25f);
    EXPECT_GT(Dim()->color.a, 0.0f);
    EXPECT_LT(Dim()->color.a, 0.5f);
    EXPECT_GT(PanelScale().x, 0.0f);
    EXPECT_LT(PanelScale().x, 1.0f);
    Seconds(0.375f);
    EXPECT_FLOAT_EQ(Dim()->color.a, 0.5f);
    EXPECT_EQ(PanelScale(), glm::vec3(1.0f));
}

TEST_F(OfferWindowTest, OpensAndClosesInRealTimeWhileTheGameIsPaused) {
    // With a time scale of zero, scaled time stands still, so the panel can reach full size only
    // by following unscaled time.
    scene.clock().timeScale = 0.0f;
    Offer("Fast Speed");
    Seconds(0.625f);
    EXPECT_EQ(PanelScale(), glm::vec3(1.0f));
    ExitButton()->Click();
    Seconds(0.625f);
    EXPECT_EQ(PanelScale(), glm::vec3(0.0f));
    EXPECT_FALSE(Dim()->gameObject().activeSelf());
}

TEST_F(OfferWindowTest, AShowWhileOpenIsIgnoredAndItsCallbacksNeverRun) {
    std::vector<std::string> ran;
    Offer("first", [&] { ran.push_back("first"); });
    Offer("second", [&] { ran.push_back("second"); });
    EXPECT_EQ(OfferTitle(), "first");
    EXPECT_EQ(OfferIcon(), "icon-first");
    GetButton()->Click();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
}

TEST_F(OfferWindowTest, GetRunsTheOfferThenClosesWithoutReportingAClose) {
    bool openDuringGet = false;
    int hidden = 0;
    window->Hidden.Add([&] { ++hidden; });
    // Reading the flag inside the callback pins the order: the offer runs first, and the window
    // closes after it.
    Offer("Fast Speed", [&] { openDuringGet = window->_isOpen; });
    GetButton()->Click();
    EXPECT_TRUE(openDuringGet);
    EXPECT_FALSE(window->_isOpen);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(closedTitles.empty());
}

TEST_F(OfferWindowTest, ExitRunsItsCallbackClosesAndReportsTheTitle) {
    std::vector<std::string> journal;
    window->AddClosedListener([&](const std::string& title) { journal.push_back("closed " + title); });
    // Callback and listener write to one journal, which fixes their order as well as their count.
    // The bool is printed as 1 when the window is still open.
    Offer("Infinity stack", [&] { journal.push_back("get"); }, [&] { journal.push_back("exit open=" + std::to_string(window->_isOpen)); });
    ExitButton()->Click();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit open=1", "closed Infinity stack"}));
    EXPECT_FALSE(window->_isOpen);
}

TEST_F(OfferWindowTest, ExitWithoutCallbackStillClosesAndReports) {
    Offer("Double Money");
    ExitButton()->Click();
    EXPECT_FALSE(window->_isOpen);
    EXPECT_EQ(closedTitles, std::vector<std::string>{"Double Money"});
}

TEST_F(OfferWindowTest, ClosingFadesAndShrinksThenSwitchesTheDimmingOff) {
    Offer("Fast Speed");
    // Lets the opening finish first. Otherwise an alpha below 0.5 or a scale below 1 could still
    // belong to the opening.
    Seconds(1.0f);
    ExitButton()->Click();
    Seconds(0.25f);
    EXPECT_TRUE(Dim()->gameObject().activeSelf());
    EXPECT_LT(Dim()->color.a, 0.5f);
    EXPECT_LT(PanelScale().x, 1.0f);
    Seconds(0.375f);
    EXPECT_EQ(PanelScale(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(Dim()->color.a, 0.0f);
    EXPECT_FALSE(Dim()->gameObject().activeSelf());
}

TEST_F(OfferWindowTest, TapsWhileClosingAnswerNothingMore) {
    int gets = 0;
    Offer("Fast Speed", [&] { ++gets; });
    GetButton()->Click();
    GetButton()->Click();
    ExitButton()->Click();
    Seconds(0.25f);
    GetButton()->Click();
    EXPECT_EQ(gets, 1);
    EXPECT_TRUE(closedTitles.empty());
}

TEST_F(OfferWindowTest, ReopeningWhileClosingKeepsTheDimmingOn) {
    Offer("first");
    Seconds(1.0f);
    ExitButton()->Click();
    // Reopens in the middle of closing. The second that follows runs past the point where that
    // closing would have switched the dimming off, so a leftover ending would show up here.
    Seconds(0.25f);
    Offer("second");
    Seconds(1.0f);
    EXPECT_TRUE(window->_isOpen);
    EXPECT_EQ(OfferTitle(), "second");
    EXPECT_TRUE(Dim()->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Dim()->color.a, 0.5f);
    EXPECT_EQ(PanelScale(), glm::vec3(1.0f));
}

TEST_F(OfferWindowTest, AnOfferAfterTheWindowSwitchedOffWakesIt) {
    Offer("first");
    ExitButton()->Click();
    // Waits until the window's own object has gone inactive, a later state than merely closed. The
    // assertion makes sure the next offer really starts from there.
    Seconds(6.0f);
    ASSERT_FALSE(window->gameObject().activeSelf());
    int gets = 0;
    Offer("again", [&] { ++gets; });
    EXPECT_TRUE(window->gameObject().activeSelf());
    GetButton()->Click();
    EXPECT_EQ(gets, 1);
}

TEST(OfferWindowBare, AWindowWithNothingAssignedOpensAndClosesWithoutFailing) {
    // Declared outside the scene's block, so warnings logged while the scene is torn down are
    // counted too.
    const LogCapture warnings(LogLevel::Warning, LogCapture::Only::ThisLevel);
    {
        Scene scene;
        auto* w = scene.CreateObject("w").AddComponent<OfferWindow>();
        int gets = 0;
        w->Show("i", "t", "l", "d", [&] { ++gets; }, nullptr);
        EXPECT_TRUE(w->_isOpen);
        // There is no button to click here, so the handler is called directly.
        w->OnGetPressed();
        EXPECT_EQ(gets, 1);
        EXPECT_FALSE(w->_isOpen);
        for (int i = 0; i < 8; ++i) scene.Step(kDt);
    }
    EXPECT_EQ(warnings.Total(), 2);  // no get button, no exit button
}

}  // namespace
}  // namespace ts::test
