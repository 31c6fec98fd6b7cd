// Part buttons: buying with money or for an advertisement, the free part, the affordable
// glow, which taps choose a part, the advertisement offer, the hold-to-buy button and the id
// saves use.
#include <algorithm>
#include <ostream>

#include "ConstructorRig.h"

namespace ts::test {
namespace {

// Listens to purchases and keeps what was reported. The test framework makes a new fixture for
// each test, so both lists start empty.
class PartButtonTest : public ConstructorRig {
protected:
    struct Purchase {
        PartOriginal original;
        PartType type;
        PortableType colour;
        int cost;
    };
    // Subscribes to both purchase events, because they carry different things: one the button, the
    // other the part's identity and cost. Call it once per button and before the purchase; a
    // second call would record each purchase twice.
    void Record(ToyPartButton& b) {
        b.Bought.Add([this](ToyPartButton& button) { bought.push_back(&button); });
        b.PartBought.Add([this](PartOriginal o, PartType t, PortableType c, int cost) { purchases.push_back({o, t, c, cost}); });
    }
    // Goes through the event system and not straight to the handler, so the constructor must be
    // open and settled for the tap to hit the button.
    void PressBuy(ToyPartButton& b) { Tap(CentreOf(*b.BuyButton)); }

    std::vector<ToyPartButton*> bought;
    std::vector<Purchase> purchases;
};

TEST_F(PartButtonTest, BuyingWithEnoughMoneySpendsTheCostAndOwnsThePart) {
    RigOptions o;
    // More than the cost of 50, so the purchase leaves 120 - 50 = 70.
    o.startMoney = 120;
    Build(o);
    Open(PortableType::BlueToy);
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    Record(*pikachu);
    PressBuy(*pikachu);
    EXPECT_FALSE(pikachu->_isPaid);
    EXPECT_EQ(player->GetMoney(), 70);
    ASSERT_EQ(bought.size(), 1u);
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].original, PartOriginal::Pikachu);
    EXPECT_EQ(purchases[0].type, PartType::Head);
    EXPECT_EQ(purchases[0].colour, PortableType::BlueToy);
    EXPECT_EQ(purchases[0].cost, 50);
    EXPECT_FALSE(pikachu->BuyButton->gameObject().activeSelf());
    // The remaining 70 would still cover the cost of 50, so the outline is off because the part is
    // owned and not for lack of money.
    EXPECT_FALSE(pikachu->_outline->enabled());
    // The bought head becomes its colour's choice, though the display keeps what was shown.
    EXPECT_EQ(toyTemplate->StoredChoice(PortableType::BlueToy, PartType::Head), &pikachu->transform());
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::HuggyWuggy});
}

TEST_F(PartButtonTest, BuyingIsRefusedWhenThePlayerCannotAfford) {
    RigOptions o;
    // One less than the cost. The offer picker is present, so this head is also the blue part that
    // carries the advertisement offer; as nothing listens for the request, the press neither
    // spends money nor unlocks anything.
    o.startMoney = 49;
    Build(o);
    Open(PortableType::BlueToy);
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    Record(*pikachu);
    PressBuy(*pikachu);
    EXPECT_TRUE(pikachu->_isPaid);
    EXPECT_EQ(player->GetMoney(), 49);
    EXPECT_TRUE(bought.empty());
    EXPECT_TRUE(purchases.empty());
    EXPECT_TRUE(pikachu->BuyButton->gameObject().activeSelf());
}

TEST_F(PartButtonTest, OwnedPartIsNeverPaidForTwice) {
    RigOptions o;
    o.startMoney = 200;
    Build(o);
    Open(PortableType::BlueToy);
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    Record(*pikachu);
    PressBuy(*pikachu);
    states->BuyPart(*pikachu, pikachu->_cost);  // a stray second request
    // False marks a real purchase, as opposed to the restoring of a saved one, so this would raise
    // the events again if an owned part did not refuse it.
    pikachu->Unlock(false);
    // 200 - 50, taken once in spite of three requests.
    EXPECT_EQ(player->GetMoney(), 150);
    EXPECT_EQ(bought.size(), 1u);
    EXPECT_EQ(purchases.size(), 1u);
}

TEST_F(PartButtonTest, FreePartShowsTheFreeLabelAndIsBoughtForNothing) {
    RigOptions o;
    // Pikachu costs 0 but is not owned, which sets a free part apart from one the player already
    // has. Sonic is there to show that an ordinary cost is still written as a number.
    o.characters = {{PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
                    {PartOriginal::Pikachu, PortableType::BlueToy, 0, 15, false},
                    {PartOriginal::Sonic, PortableType::BlueToy, 70, 25, false}};
    // The player has no money, and 0 is enough for a cost of 0, so the buy button purchases the
    // part and does not ask for an advertisement.
    Build(o);
    Open(PortableType::BlueToy);
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    EXPECT_EQ(pikachu->_costText->text, ToyPartButton::kFreeLabel);
    // The free label has its own font size, so the text component's size is changed along with its
    // text.
    EXPECT_FLOAT_EQ(pikachu->_costText->fontSize, 47.0f);
    EXPECT_EQ(Btn(PartOriginal::Sonic)->_costText->text, "70");
    Record(*pikachu);
    PressBuy(*pikachu);
    EXPECT_FALSE(pikachu->_isPaid);
    EXPECT_EQ(bought.size(), 1u);
    EXPECT_EQ(player->GetMoney(), 0);
}

TEST_F(PartButtonTest, RestoringAnUnlockRaisesNothingAndStoresNoChoice) {
    Build();
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    Record(*pikachu);
    // True means that a saved unlock is being put back. The part becomes owned as after a
    // purchase, but listeners hear nothing, so a load is not counted as buying.
    pikachu->Unlock(true);
    EXPECT_FALSE(pikachu->_isPaid);
    EXPECT_FALSE(pikachu->BuyButton->gameObject().activeSelf());
    EXPECT_TRUE(bought.empty());
    EXPECT_TRUE(purchases.empty());
    // The screen has not been opened and no part was tapped, so a choice stored here could only
    // have come from the unlock.
    EXPECT_EQ(toyTemplate->StoredChoice(PortableType::BlueToy, PartType::Head), nullptr);
}

// ---- glow ----

TEST_F(PartButtonTest, AffordablePartGlowsWhileTheConstructorIsOpenAndStopsWhenMoneyDrops) {
    Build();
    Open(PortableType::BlueToy);
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    EXPECT_FALSE(pikachu->_outline->enabled());
    // No frame runs between this call and the checks, so the glow has to be refreshed within the
    // change of money itself and not on a later update.
    player->AddMoney(60);
    EXPECT_TRUE(pikachu->_outline->enabled());
    EXPECT_EQ(pikachu->_outline->effectColor, kAffordable);
    EXPECT_EQ(pikachu->_costText->color, kAffordable);
    EXPECT_TRUE(pikachu->_ableToBuyAnim->IsPlaying());
    EXPECT_FALSE(Btn(PartOriginal::Sonic)->_outline->enabled());  // 200 is still too dear

    // Leaves 40, which is below the cost of 50.
    ASSERT_TRUE(player->TrySpend(20));
    EXPECT_FALSE(pikachu->_outline->enabled());
    EXPECT_EQ(pikachu->_costText->color, kCostColour);
    EXPECT_FALSE(pikachu->_ableToBuyAnim->IsPlaying());
    EXPECT_EQ(pikachu->_ableToBuyAnim->transform().localScale(), glm::vec3(1.0f));

    popup->Close();
    // Gives the closing slide time to finish before the money changes again.
    Seconds(0.6f);
    player->AddMoney(100);  // closed: no refresh
    // The balance is 140 by now, enough for the part, so it is the closed screen that keeps the
    // outline dark.
    EXPECT_FALSE(pikachu->_outline->enabled());
}

TEST_F(PartButtonTest, ButtonWokenByTheOpeningGlowsAtOnce) {
    RigOptions o;
    o.startMoney = 60;
    // The buttons are asleep until the screen opens, so they have to learn on waking that it is
    // open; no change of money comes later to refresh them.
    o.buttonsStartInactive = true;
    Build(o);
    Open(PortableType::BlueToy);
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    ASSERT_TRUE(pikachu->gameObject().activeInHierarchy());
    EXPECT_TRUE(pikachu->_isConstructorOpen);
    EXPECT_TRUE(pikachu->_outline->enabled());
    // With 60 in hand Pikachu at 50 is affordable and Sonic at 200 is the first blue part that is
    // not, so the offer too was worked out for buttons that had just woken.
    EXPECT_TRUE(Btn(PartOriginal::Sonic)->_isAdsOffer);
}

TEST_F(PartButtonTest, SelectionOutlineIsWhiteAndStaysThroughARefresh) {
    Build();
    Open(PortableType::BlueToy);
    // An owned part that is the blue choice when the screen opens. Selection and affordable glow
    // use the same Outline component and differ by colour.
    ToyPartButton* huggy = Btn(PartOriginal::HuggyWuggy);
    EXPECT_TRUE(huggy->_outline->enabled());
    EXPECT_EQ(huggy->_outline->effectColor, Color::White());
    // Any change of money refreshes the buttons. For a part that is not for sale the refresh must
    // leave the outline alone, or the selection mark would vanish with the first coin earned.
    player->AddMoney(5);
    EXPECT_TRUE(huggy->_outline->enabled());
}

// ---- which taps choose ----

struct TapCase {
    const char* name;
    glm::vec2 slide;  // release point minus press point
    bool dragging;    // a scroll took the press over
    bool chooses;
};
// Found by the test framework through the argument's type, so a failing case is printed by its
// name and not as raw bytes.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }


class PartButtonTap : public PartButtonTest, public ::testing::WithParamInterface<TapCase> {};

// Calls the pointer handlers directly with an event made by hand, so distance and dragging can be
// set independently; through the event system a long slide would also turn into a scroll.
TEST_P(PartButtonTap, OnlyAReleaseNearThePressChoosesThePart) {
    const TapCase& c = GetParam();
    RigOptions o;
    // Both parts are owned, so ownership cannot be what stops a tap from choosing.
    o.characters = {{PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
                    {PartOriginal::Pikachu, PortableType::BlueToy, 0, 15, true}};
    Build(o);
    Open(PortableType::BlueToy);
    // Puts a known part on display first, so a refused tap shows as Huggy staying and an accepted
    // one as Pikachu replacing it.
    Tap(CentreOf(*Btn(PartOriginal::HuggyWuggy)));
    Seconds(1.0f);
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    int clicks = 0;
    pikachu->Clicked.Add([&](ToyPartButton&) { ++clicks; });

    PointerEventData e;
    e.position = e.pressPosition = {100, 100};
    pikachu->OnPointerDown(e);
    // Only the current position moves; the press position stays at (100, 100), and the slide is
    // the distance between the two.
    e.position += c.slide;
    e.dragging = c.dragging;
    pikachu->OnPointerUp(e);
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{c.chooses ? PartOriginal::Pikachu : PartOriginal::HuggyWuggy});
    EXPECT_EQ(clicks, c.chooses ? 1 : 0);
    // The press is over after a release whether or not it chose the part; a flag left set would
    // carry over into the next gesture.
    EXPECT_FALSE(pikachu->_isPressed);
}

// The limit is a straight-line distance and is exclusive: (-24, 24) is about 33.9 long and
// chooses, while exactly 35 does not. A slide of 12 is well within the limit, so in the last case
// it is the dragging flag alone that refuses the tap.
INSTANTIATE_TEST_SUITE_P(Slides, PartButtonTap,
                         ::testing::Values(TapCase{"Still", {0, 0}, false, true},
                                           TapCase{"JustUnder35", {-24, 24}, false, true},
                                           TapCase{"Exactly35", {35, 0}, false, false},
                                           TapCase{"LongSlide", {0, -80}, false, false},
                                           TapCase{"ScrollTookOver", {12, 0}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExitCase {
    const char* name;
    glm::vec2 exitAt;  // exit point minus press point
    bool cancels;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }


class PartButtonExit : public PartButtonTest, public ::testing::WithParamInterface<ExitCase> {};

// Sends the exit straight to the handler, so the screen need not be open. The check is made before
// any release, on the pressed flag itself.
TEST_P(PartButtonExit, LeavingUpwardCancelsThePress) {
    const ExitCase& c = GetParam();
    Build();
    ToyPartButton* huggy = Btn(PartOriginal::HuggyWuggy);
    PointerEventData e;
    e.position = e.pressPosition = {100, 100};
    huggy->OnPointerDown(e);
    e.position += c.exitAt;
    huggy->OnPointerExit(e);
    EXPECT_EQ(huggy->_isPressed, !c.cancels);
}

// Y grows upward. Leaving 30 up and 10 across cancels the press, but the same rise with 70 across
// does not, so going up is not enough: the exit must also stay near the press sideways.
INSTANTIATE_TEST_SUITE_P(Exits, PartButtonExit,
                         ::testing::Values(ExitCase{"Up", {10, 30}, true}, ExitCase{"UpAndFarSideways", {70, 30}, false},
                                           ExitCase{"Down", {0, -30}, false}, ExitCase{"Sideways", {-60, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PartButtonTest, SlidingAlongTheStripScrollsAndChoosesNothing) {
    RigOptions o;
    o.characters = {{PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
                    {PartOriginal::Pikachu, PortableType::BlueToy, 0, 15, true}};
    Build(o);
    Open(PortableType::BlueToy);
    Tap(CentreOf(*Btn(PartOriginal::HuggyWuggy)));
    Seconds(1.0f);
    const glm::vec2 at = CentreOf(*Btn(PartOriginal::Pikachu));
    // Remembered to prove that the strip moved; without that, an unchanged display could simply
    // mean that the gesture had missed.
    const float stripX = toyTemplate->_headScrolling->_content->anchoredPosition().x;
    Press(at);
    // The first move of 15 passes the 10 pixels after which a scroll takes the press over, and the
    // second drags on. The full 30 is still under the 35 allowed for a tap, so distance alone
    // would have chosen the part.
    for (float dx : {15.0f, 30.0f}) {
        events().PointerMove(0, at + glm::vec2(dx, 0));
        scene.Step(kDt);
    }
    Release(at + glm::vec2(30, 0));
    EXPECT_NE(toyTemplate->_headScrolling->_content->anchoredPosition().x, stripX);  // it scrolled
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::HuggyWuggy});
    // The centre is read again because the scroll has carried the button away from its old place.
    Tap(CentreOf(*Btn(PartOriginal::Pikachu)));
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::Pikachu});
    // The pointer is one object shared by the buttons and lies at (0, 0) in the scene file, so
    // this position shows that choosing the part moved it.
    EXPECT_EQ(Btn(PartOriginal::Pikachu)->_pointerImage->GetComponent<RectTransform>()->anchoredPosition(),
              glm::vec2(0, -200));
}

TEST_F(PartButtonTest, TappingAPartForSaleKeepsTheToyOnDisplay) {
    Build();
    Open(PortableType::BlueToy);
    // The middle of the button lies above the buy button, so this tap asks to choose the part and
    // not to buy it.
    Tap(CentreOf(*Btn(PartOriginal::Pikachu)));
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::HuggyWuggy});
    // The sale price of Huggy's toy; with Pikachu's head it would read 15.
    EXPECT_EQ(PriceText(), "10");
}

// ---- advertisement offer ----

TEST_F(PartButtonTest, FirstUnaffordablePartOfEachColourCarriesTheOffer) {
    RigOptions o;
    o.startMoney = 60;
    Build(o);
    Open(PortableType::BlueToy);
    // Pikachu (50) is affordable, Sonic (200) is the first one that is not.
    EXPECT_FALSE(Btn(PartOriginal::Pikachu)->_isAdsOffer);
    EXPECT_TRUE(Btn(PartOriginal::Sonic)->_isAdsOffer);
    EXPECT_TRUE(Btn(PartOriginal::Sonic)->_adsPanel->gameObject().activeSelf());
    // The advertisement panel takes the place of the money group, so the two are checked as
    // opposites here and again after the offer has moved.
    EXPECT_FALSE(Btn(PartOriginal::Sonic)->_grpCostImage->activeSelf());
    EXPECT_TRUE(Btn(PartOriginal::Sonic)->_adsPanel->gameObject().GetComponent<TweenAnimation>()->IsPlaying());
    // Bodies and legs are parts of their own: the first unaffordable of every colour offers.
    EXPECT_TRUE(Btn(PartOriginal::Sonic, PartType::Body)->_isAdsOffer == false);
    // Bonnie is owned and so does not count; KissiMissi at 80 is the first red part for sale that
    // 60 cannot buy.
    EXPECT_TRUE(Btn(PartOriginal::KissiMissi)->_isAdsOffer);
    EXPECT_FALSE(Btn(PartOriginal::Tweety)->_isAdsOffer);  // 30 is affordable

    ASSERT_TRUE(player->TrySpend(40));  // 20 left: Pikachu is now the first too dear
    EXPECT_TRUE(Btn(PartOriginal::Pikachu)->_isAdsOffer);
    EXPECT_FALSE(Btn(PartOriginal::Sonic)->_isAdsOffer);
    EXPECT_FALSE(Btn(PartOriginal::Sonic)->_adsPanel->gameObject().activeSelf());
    EXPECT_TRUE(Btn(PartOriginal::Sonic)->_grpCostImage->activeSelf());
}

TEST_F(PartButtonTest, OfferWithNoAdvertisementListenerDoesNothing) {
    // No money at all, so Pikachu is the first blue part too dear. The press goes to the offer and
    // ends there, and the part must not be handed out just because nobody answered the request.
    Build();
    Open(PortableType::BlueToy);
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    ASSERT_TRUE(pikachu->_isAdsOffer);
    Record(*pikachu);
    PressBuy(*pikachu);
    EXPECT_TRUE(pikachu->_isPaid);
    EXPECT_TRUE(bought.empty());
    EXPECT_EQ(player->GetMoney(), 0);
}

TEST_F(PartButtonTest, OfferRequestsARewardedAdThatBuysThePartForNothing) {
    RigOptions o;
    // Less than the cost of 50, which makes Pikachu the blue offer, but not zero, so a charge made
    // by mistake would show in the balance.
    o.startMoney = 30;
    Build(o);
    Open(PortableType::BlueToy);
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    ASSERT_TRUE(pikachu->_isAdsOffer);
    Record(*pikachu);
    std::vector<std::pair<int, std::string>> requests;
    // Holds a copy of the callback, so the test decides when the advertisement has been watched
    // and can deliver the reward again later.
    std::function<void()> reward;
    pikachu->RewardedAdRequested.Add([&](int area, const std::string& placement, const std::function<void()>& onRewarded) {
        requests.emplace_back(area, placement);
        reward = onRewarded;
    });
    PressBuy(*pikachu);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (std::pair<int, std::string>{-1, "Toy part Pikachu"}));
    EXPECT_TRUE(pikachu->_isPaid);  // nothing until the reward
    ASSERT_TRUE(reward);
    reward();
    EXPECT_FALSE(pikachu->_isPaid);
    // The balance is untouched, since the reward pays for the part.
    EXPECT_EQ(player->GetMoney(), 30);
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].cost, 50);  // the part's cost is reported, though 0 was paid
    // The offer moves on to the next part of the colour that is too dear.
    EXPECT_FALSE(pikachu->_isAdsOffer);
    EXPECT_TRUE(Btn(PartOriginal::Sonic)->_isAdsOffer);
    // A reward delivered twice buys once.
    reward();
    // The second reward finds the part already owned, so no further purchase is reported.
    EXPECT_EQ(bought.size(), 1u);
}

TEST_F(PartButtonTest, RewardForADestroyedButtonIsIgnored) {
    Build();
    Open(PortableType::BlueToy);
    ToyPartButton* pikachu = Btn(PartOriginal::Pikachu);
    std::function<void()> reward;
    pikachu->RewardedAdRequested.Add([&](int, const std::string&, const std::function<void()>& r) { reward = r; });
    PressBuy(*pikachu);
    ASSERT_TRUE(reward);
    // Destruction is put off until the flush, so both calls are needed before the reward arrives
    // at a button that is really gone. The local pointer must not be used after that.
    scene.Destroy(pikachu->gameObject());
    scene.FlushDestroyed();
    // The callback can outlive its button, for instance when the screen goes away during an
    // advertisement, so it has to notice this before touching the button.
    reward();
    EXPECT_EQ(player->GetMoney(), 0);
}

TEST_F(PartButtonTest, WithoutTheOfferPickerNoPartOffersAnAd) {
    RigOptions o;
    // The fixture does not require a handler when it builds the scene, so a null one is allowed
    // here.
    o.withButtonsHandler = false;
    Build(o);
    Open(PortableType::BlueToy);
    // Neither part can be afforded with 0, so with the picker present one of them would carry the
    // offer.
    for (PartOriginal c : {PartOriginal::Pikachu, PartOriginal::Sonic}) EXPECT_FALSE(Btn(c)->_isAdsOffer);
    EXPECT_TRUE(handler == nullptr);
}

// ---- hold to buy ----

struct HoldCase {
    const char* name;
    float heldSeconds;
    glm::vec2 drift;  // pointer movement while held (a scroll takes over past 10 px)
    int clicks;
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }


class BuyButtonHold : public PartButtonTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(BuyButtonHold, ClicksOncePerPressWhenTappedOrHeldPastTheThreshold) {
    const HoldCase& c = GetParam();
    Build();
    Open(PortableType::BlueToy);
    // The field is declared with a more general type; the cast confirms that the scene loaded the
    // hold-to-buy kind and gives access to its hold state.
    auto* buy = dynamic_cast<ToyBuyButton*>(Btn(PartOriginal::Pikachu)->BuyButton.Get());
    ASSERT_NE(buy, nullptr);
    int clicks = 0;
    // Counts clicks and not purchases. The player has no money and no advertisement listener is
    // attached, so a click changes nothing and the button stays in place for the rest of the
    // gesture.
    buy->onClick.Add([&] { ++clicks; });
    const glm::vec2 at = CentreOf(*buy);
    Press(at);
    // For the quick tap this runs no extra frame, though the press itself has already run one. A
    // hold of 0.5 seconds adds 30 frames and one of 0.1 seconds adds 6.
    Seconds(c.heldSeconds);
    // The drift comes after the hold, so a press held long enough has had its click before the
    // scroll can take it over.
    if (c.drift != glm::vec2(0.0f)) {
        events().PointerMove(0, at + c.drift);
        scene.Step(kDt);
    }
    Release(at + c.drift);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(buy->_isHeld);
    // Hold time has to start from zero for each press, or several short ones would add up to a
    // long one.
    EXPECT_FLOAT_EQ(buy->_holdTime, 0.0f);
}

// The hold threshold lies between 0.1 and 0.5 seconds. A long still press clicks once, so the
// release after a hold adds no second click. The drift of 20 exceeds the 10 pixels at which a
// scroll takes over: it cancels the short press but cannot undo a click already made by holding.
INSTANTIATE_TEST_SUITE_P(Presses, BuyButtonHold,
                         ::testing::Values(HoldCase{"QuickTap", 0.0f, {0, 0}, 1},
                                           HoldCase{"LongStillPress", 0.5f, {0, 0}, 1},
                                           HoldCase{"ShortPressTakenByTheScroll", 0.1f, {20, 0}, 0},
                                           HoldCase{"HeldThenTakenByTheScroll", 0.5f, {20, 0}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- save id ----

TEST_F(PartButtonTest, SaveIdComesFromTheSceneFileAndIsTheSameInEveryRun) {
    Build();
    const int pikachu = Btn(PartOriginal::Pikachu)->SaveId();
    const int sonic = Btn(PartOriginal::Sonic)->SaveId();
    EXPECT_NE(pikachu, sonic);
    EXPECT_GE(pikachu, 0);
    // A second scene loaded from the same JSON stands for another run of the game. It is not
    // stepped, so the id has to be available before anything has started.
    Scene other;
    LoadSceneJson(other, SceneJson(), "again.json");
    GameObject* again = other.FindObjectByStableId(ButtonId(PartOriginal::Pikachu, PartType::Head));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetComponent<ToyPartButton>()->SaveId(), pikachu);

    GameObject& numeric = scene.CreateObject("numeric");
    // A stable id that is itself a number is used as that number without its sign, which keeps the
    // save id from being negative.
    numeric.stableId = "-4217";
    EXPECT_EQ(ToyPartButton::SaveIdOf(numeric), 4217);
}

}  // namespace
}  // namespace ts::test
