// The constructor screen's flow: which conveyor gets the confirmed toy, one production per
// stay, the start button's glow on a first opening, and the guided steps with their keys.
#include <ostream>

#include "ConstructorRig.h"

namespace ts::test {
namespace {

// Plays the constructor screen from a conveyor's point of view: a conveyor opens it, the player
// taps parts or buttons, and start hands a toy over or the player walks off. Open returns the list
// that receives the toys of that one opening, so tests keep several lists and compare who got
// what. Build has to run first, since the popup, states and tutorial objects are used straight
// after it. Stored preference keys carry first-time behaviour from one opening to the next, and
// the parameterised glow tests reuse the same helpers.
class ConstructorFlowTest : public ConstructorRig {
protected:
    // Call it once, after Build: it listens on live objects, and a second call would count each
    // event twice. Press and production are counted separately because they come from different
    // objects, the popup and the states.
    void CountStarts() {
        popup->StartPressed.Add([this] { ++startPressed; });
        popup->ProductionStartedForType.Add([this](PortableType t) { startedTypes.push_back(t); });
        states->ProductionStarted.Add([this] { ++productionStarted; });
    }
    // Closes the screen as walking away does, then lets 0.6 seconds pass so the next opening does
    // not fall into the same moment as the closing.
    void Leave() {
        popup->Close();
        Seconds(0.6f);
    }
    // The lookup result is used unchecked, so the id has to exist in the rig's scene.
    bool Hint(const char* id) const { return scene.FindObjectByStableId(id)->activeSelf(); }
    // Glowing means both signs together, a running tween and an enabled white background. It is
    // false as soon as one of them is off.
    bool StartGlows() const {
        return states->_startProduction->GetComponent<TweenAnimation>()->IsPlaying() && states->_whiteBG->enabled();
    }

    int startPressed = 0;
    int productionStarted = 0;
    std::vector<PortableType> startedTypes;
};

TEST_F(ConstructorFlowTest, StartHandsTheToyOnlyToTheConveyorThatOpenedLast) {
    Build();
    CountStarts();
    // The reference stays in use after the next opening, which is how the test sees that nothing
    // arrives late at the first conveyor.
    std::vector<Toy*>& blue = Open(PortableType::BlueToy);
    Leave();  // walked off without pressing start
    std::vector<Toy*>& red = Open(PortableType::RedToy);
    PressStart();
    EXPECT_TRUE(blue.empty());
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0]->GetPortableType(), PortableType::RedToy);
    EXPECT_EQ(red[0]->GetPrice(), 12);
    EXPECT_EQ(startedTypes, std::vector<PortableType>{PortableType::RedToy});
    EXPECT_FALSE(popup->IsShown);
}

TEST_F(ConstructorFlowTest, SecondConveyorOpeningWithoutALeaveStillTakesOverTheStart) {
    Build();
    CountStarts();
    std::vector<Toy*>& blue = Open(PortableType::BlueToy);
    // Nothing closed the screen in between, so this opening has to replace the first conveyor's
    // claim. One press then counts once, not once per opening.
    std::vector<Toy*>& red = Open(PortableType::RedToy);
    PressStart();
    EXPECT_TRUE(blue.empty());
    EXPECT_EQ(red.size(), 1u);
    EXPECT_EQ(startPressed, 1);
    EXPECT_EQ(productionStarted, 1);
}

TEST_F(ConstructorFlowTest, OneProductionPerStayAndAFreshScreenAfterWalkingBack) {
    Build();
    CountStarts();
    std::vector<Toy*>& first = Open(PortableType::BlueToy);
    PressStart();
    PressStart();  // still tappable while it slides out
    // 0.2 seconds is less than the 0.6 that Leave waits, so the third press comes shortly after
    // the start, before the player has walked off.
    Seconds(0.2f);
    PressStart();
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(startPressed, 1);
    EXPECT_EQ(productionStarted, 1);
    EXPECT_FALSE(states->_isOpen);

    Leave();
    std::vector<Toy*>& again = Open(PortableType::BlueToy);
    EXPECT_TRUE(states->_isOpen);
    PressStart();
    // Both openings are for the same toy type, yet each list holds one toy. A first conveyor still
    // listening would have received a second one here.
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(startPressed, 2);
}

TEST_F(ConstructorFlowTest, ExitHidesTheScreenAndKeepsTheStartForTheStay) {
    Build();
    CountStarts();
    int closed = 0;
    // Added before the opening, so the single count also shows that opening does not raise it.
    states->Closed.Add([&] { ++closed; });
    Open(PortableType::BlueToy);
    scene.FindObjectByStableId("exit")->GetComponent<Button>()->Click();
    EXPECT_FALSE(popup->IsShown);
    EXPECT_FALSE(states->_isOpen);
    EXPECT_EQ(closed, 1);
    // Hidden by exit, the start of this stay does nothing; a new opening starts again.
    PressStart();
    EXPECT_EQ(startPressed, 0);
}

// Something else counting taps on the terminal's buttons (the web page does) keeps counting
// after the player walks off, and the screen's own listeners are on each button once however
// often conveyors open it.
TEST_F(ConstructorFlowTest, LeavingDropsOnlyTheScreensOwnButtonListeners) {
    Build();
    CountStarts();
    Button* start = states->_startProduction.Get();
    Button* exit = scene.FindObjectByStableId("exit")->GetComponent<Button>();
    int startTaps = 0;
    int exitTaps = 0;
    // These outside listeners are on the buttons before any opening, so the screen's later cleanup
    // has to leave them in place.
    start->onClick.Add([&] { ++startTaps; });
    exit->onClick.Add([&] { ++exitTaps; });

    Open(PortableType::BlueToy);
    Open(PortableType::RedToy);
    Open(PortableType::BlueToy);
    // Two is the test's own listener plus one from the screen. If each of the three openings added
    // another, the count would be four.
    EXPECT_EQ(start->onClick.ListenerCount(), 2u);
    EXPECT_EQ(exit->onClick.ListenerCount(), 2u);
    Leave();
    EXPECT_EQ(start->onClick.ListenerCount(), 1u);
    EXPECT_EQ(exit->onClick.ListenerCount(), 1u);

    std::vector<Toy*>& red = Open(PortableType::RedToy);
    PressStart();
    Open(PortableType::RedToy);
    exit->Click();
    // The list belongs to the first red opening. The second red opening ended with exit, so it
    // adds no toy and no production.
    EXPECT_EQ(red.size(), 1u);
    EXPECT_EQ(productionStarted, 1);
    EXPECT_EQ(startTaps, 1);
    EXPECT_EQ(exitTaps, 1);
    EXPECT_FALSE(popup->IsShown);
}

TEST_F(ConstructorFlowTest, PartBoughtForAnAdvertisementCostsNoMoney) {
    RigOptions o;
    o.startMoney = 40;
    Build(o);
    Open(PortableType::BlueToy);
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    // The handler grants the reward at once, so the whole purchase completes inside the tap below.
    pikachu->RewardedAdRequested.Add([](int, const std::string&, const std::function<void()>& reward) { reward(); });
    ASSERT_TRUE(pikachu->_isAdsOffer);
    Tap(CentreOf(*pikachu->BuyButton));
    // The flag is true while a part still has to be paid for, so false means it was bought. The
    // unchanged 40 shows the money was left alone.
    EXPECT_FALSE(pikachu->_isPaid);
    EXPECT_EQ(player->GetMoney(), 40);
}

// ---- first opening glow ----

struct GlowCase {
    const char* name;
    bool tutorialFinished;
    bool glowsOnFirstOpening;
};
// GoogleTest finds this through the argument's namespace, so it must stay beside GlowCase.
// Failures then print the case's name instead of raw bytes.
void PrintTo(const GlowCase& c, std::ostream* os) { *os << c.name; }

class FirstOpeningGlow : public ConstructorFlowTest, public ::testing::WithParamInterface<GlowCase> {};

// The key ends in the number of conveyors, here 3. It is stored in both cases, so an opening
// during the tutorial uses up the first time without a glow.
TEST_P(FirstOpeningGlow, StartGlowsOnTheFirstOpeningWithNConveyorsOnlyOnceTheTutorialIsOver) {
    const GlowCase& c = GetParam();
    RigOptions o;
    o.conveyors = 3;
    Build(o);
    // Set after Build and before Open, so the flag has to be picked up later than the build.
    if (c.tutorialFinished) prefs().SetInt("IsTutorialFinished", 1);
    Open(PortableType::BlueToy);
    EXPECT_TRUE(prefs().HasKey("FirstOpenConveyorOfNumber3"));
    EXPECT_EQ(StartGlows(), c.glowsOnFirstOpening);
    PressStart();
    EXPECT_FALSE(StartGlows());
    Leave();
    Open(PortableType::BlueToy);
    EXPECT_FALSE(StartGlows());
}

// The last argument turns the case name into the test's suffix, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tutorial, FirstOpeningGlow,
                         ::testing::Values(GlowCase{"Finished", true, true}, GlowCase{"NotFinished", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstructorFlowTest, ChangingTheDesignMakesTheStartGlow) {
    RigOptions o;
    o.characters = {{PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
                    {PartOriginal::Pikachu, PortableType::BlueToy, 0, 15, true}};
    Build(o);
    Open(PortableType::BlueToy);
    // Opening alone must not glow, or the check after the tap would prove nothing.
    ASSERT_FALSE(StartGlows());
    Tap(CentreOf(*Btn(PartOriginal::HuggyWuggy)));
    EXPECT_TRUE(StartGlows());
}

TEST_F(ConstructorFlowTest, DefaultHeadMakesTheStartAvailable) {
    Build();
    int defaultHead = 0;
    states->DefaultHeadShown.Add([&] { ++defaultHead; });
    // Switches both the interactable flag and the sprite off, so the opening below has something
    // to restore.
    states->SetStartAvailable(false);
    ASSERT_FALSE(states->_startProduction->IsInteractable());
    EXPECT_EQ(states->_startProduction->image()->sprite, "start-off");
    Open(PortableType::BlueToy);  // restores the HuggyWuggy head
    EXPECT_EQ(defaultHead, 1);
    EXPECT_TRUE(states->_startProduction->IsInteractable());
    EXPECT_EQ(states->_startProduction->image()->sprite, "start-on");
}

// ---- guided steps ----

TEST_F(ConstructorFlowTest, BlueTutorialLeadsFromTheBuyToTheTapAndStoresItsKey) {
    RigOptions o;
    o.startMoney = 100;
    Build(o);
    int finished = 0;
    tutorial->Finished.Add([&] { ++finished; });
    Open(PortableType::BlueToy);
    // Runs on a screen that is already open. It puts the TestToy placeholder on and locks start,
    // so the player is led to the buy button.
    popup->PrepareTutorial();
    Seconds(0.3f);
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::TestToy});
    EXPECT_FALSE(states->_startProduction->IsInteractable());
    EXPECT_TRUE(Hint("hint-buy"));

    Tap(CentreOf(*Btn(PartOriginal::Pikachu)->BuyButton));
    // The key and the finished event come with the purchase, not with the tap that follows,
    // although the drop hint is still to be obeyed.
    EXPECT_TRUE(prefs().HasKey("IsBlueTutorialFinished"));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Hint("hint-buy"));
    EXPECT_TRUE(Hint("hint-drop"));

    Tap(CentreOf(*Btn(PartOriginal::Pikachu)));
    EXPECT_FALSE(Hint("hint-drop"));
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::Pikachu});

    // Back on the conveyor before starting: the tutorial's preparation has nothing left to do.
    Leave();
    Open(PortableType::BlueToy);
    popup->PrepareTutorial();
    Seconds(0.3f);
    EXPECT_FALSE(Hint("hint-buy"));
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::Pikachu});
}

TEST_F(ConstructorFlowTest, StoredKeysEndBothTutorialsForGood) {
    // A later play: both keys were stored by an earlier one.
    prefs().SetInt("IsBlueTutorialFinished", 1);
    prefs().SetInt("IsRedTutorialFinished", 1);
    RigOptions o;
    o.startMoney = 100;
    // The keys have to be stored before this call, because the tutorial already counts as finished
    // when it returns.
    Build(o);
    EXPECT_TRUE(tutorial->_isFinished);
    int finished = 0;
    tutorial->Finished.Add([&] { ++finished; });

    Open(PortableType::RedToy);
    popup->PrepareTutorial();
    Seconds(0.3f);
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::Bonnie});  // no placeholder
    EXPECT_TRUE(states->_startProduction->IsInteractable());
    Leave();
    Open(PortableType::BlueToy);
    Tap(CentreOf(*Btn(PartOriginal::Pikachu)->BuyButton));
    Tap(CentreOf(*Btn(PartOriginal::Pikachu)));
    // Proves the purchase went through, so the absent hints and the zero count are not the result
    // of a failed buy.
    ASSERT_FALSE(Btn(PartOriginal::Pikachu)->_isPaid);
    for (const char* hint : {"hint-buy", "hint-drop", "hint-start"}) EXPECT_FALSE(Hint(hint)) << hint;
    EXPECT_EQ(finished, 0);
}

TEST_F(ConstructorFlowTest, RedTutorialPointsAtStartOnTheFirstRedOpeningOnly) {
    prefs().SetInt("IsBlueTutorialFinished", 1);  // its own start hint would come with the blue head
    Build();
    // A blue opening must neither show the start hint nor use up the red key.
    Open(PortableType::BlueToy);
    EXPECT_FALSE(Hint("hint-start"));
    EXPECT_FALSE(prefs().HasKey("IsRedTutorialFinished"));
    Leave();
    Open(PortableType::RedToy);
    EXPECT_TRUE(Hint("hint-start"));
    // The key is stored by the opening itself, before start is pressed, so walking off would not
    // bring the hint back.
    EXPECT_TRUE(prefs().HasKey("IsRedTutorialFinished"));
    PressStart();
    EXPECT_FALSE(Hint("hint-start"));
    Leave();
    Open(PortableType::RedToy);
    EXPECT_FALSE(Hint("hint-start"));
}

}  // namespace
}  // namespace ts::test
