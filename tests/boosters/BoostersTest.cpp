// The coordinator: each button's slide-in/offer/slide-out cycle in game time, offers and their
// texts, rewards only for a watched advertisement, the money multiplier, expiry, touched shop
// objects and the instant-money offer.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "BoostersRig.h"

namespace ts::test {
namespace {

// Delays in the rig: 4 game seconds before sliding in, 6 on screen, 0.5 for each slide.

TEST_F(BoostersRig, CycleSlidesInAfterTheDelayAndOutWithGrowthAfterTheShowTimeInGameTime) {
    Build();
    // Without this flag the buttons would stay off screen for the whole test.
    boosters->_isRewardedAvailable = true;
    scene.clock().timeScale = 0.5f;  // every game second takes two real ones
    Booster* speed = Button(BoosterType::SpeedBooster);

    // Seconds counts real time, and the clock halves it: 60 frames of 0.125 are 7.5 real and 3.75
    // game seconds, just short of the 4-second delay. A cycle run on real time would have moved by
    // now.
    Seconds(7.5f);  // 3.75 game seconds
    EXPECT_EQ(X(BoosterType::SpeedBooster), kHideX);
    EXPECT_FALSE(Tappable(BoosterType::SpeedBooster)->interactable);
    // 4.25 game seconds: halfway through the slide, so the button has left kHideX and can already
    // be tapped before it arrives.
    Seconds(1.0f);
    EXPECT_GT(X(BoosterType::SpeedBooster), kHideX);
    EXPECT_TRUE(Tappable(BoosterType::SpeedBooster)->interactable);
    EXPECT_TRUE(boosters->IsShown(*speed));
    Seconds(1.0f);  // 4.75: the half-second slide is over
    EXPECT_EQ(X(BoosterType::SpeedBooster), kShowX);

    Seconds(10.5f);  // 10.0: still on show
    EXPECT_EQ(X(BoosterType::SpeedBooster), kShowX);
    EXPECT_EQ(speed->_durationMinutes, 2);
    Seconds(1.0f);  // 10.5: passed over, grown and leaving
    EXPECT_EQ(speed->_durationMinutes, 4);
    // The grown minutes are also saved in the preferences, under the name of the kind.
    EXPECT_EQ(scene.preferences().GetInt("SpeedBooster"), 4);
    EXPECT_LT(X(BoosterType::SpeedBooster), kShowX);
    Seconds(1.0f);
    EXPECT_EQ(X(BoosterType::SpeedBooster), kHideX);
    EXPECT_FALSE(boosters->IsShown(*speed));

    // Round two: the same again, growing to 6.
    Seconds(20.0f);
    // The steps add up to 42 real or 21 game seconds, room for two cycles of 4 waiting, 6 on
    // screen and 0.5 sliding out. Each cycle that is passed over adds 2 minutes: 2, 4, 6.
    EXPECT_EQ(speed->_durationMinutes, 6);
    EXPECT_EQ(X(BoosterType::SpeedBooster), kHideX);
}

TEST_F(BoostersRig, EveryButtonRunsItsOwnCycle) {
    Build();
    boosters->_isRewardedAvailable = true;
    // 4 seconds of delay and 0.5 of slide leave half a second to spare.
    Seconds(5.0f);
    for (BoosterType type : kTimedKinds) EXPECT_EQ(X(type), kShowX) << EnumName(type);
    // Eleven seconds in all, past the end of the first slide-out, so each button has grown once
    // from 2 to 4.
    Seconds(6.0f);
    for (BoosterType type : kTimedKinds) EXPECT_EQ(Button(type)->_durationMinutes, 4) << EnumName(type);
}

TEST_F(BoostersRig, DelayIsDrawnBetweenTheBounds) {
    BoostersRigOptions o;
    o.minDelay = 2.0f;
    o.maxDelay = 3.0f;
    // Long enough that no button can leave again before the last check.
    o.timeToShow = 100.0f;
    Build(o);
    boosters->_isRewardedAvailable = true;
    // One frame before the lower bound of 2, so even the shortest possible draw has not come due.
    Seconds(1.875f);
    for (BoosterType type : kTimedKinds) EXPECT_EQ(X(type), kHideX) << EnumName(type);
    Seconds(1.5f);
    // At 3.375 seconds even a draw of 3.0 has been sliding for three frames. It would not have
    // arrived yet, hence the check for having left kHideX instead of for kShowX.
    for (BoosterType type : kTimedKinds) EXPECT_GT(X(type), kHideX) << EnumName(type);
}

TEST_F(BoostersRig, ARunningButtonAtSlideOutStaysOnScreenAndDoesNotGrow) {
    Build();
    boosters->_isRewardedAvailable = true;
    ListenForAds();
    Seconds(5.0f);
    ASSERT_EQ(X(BoosterType::StackBooster), kShowX);
    TakeOffer(BoosterType::StackBooster);  // 2 minutes
    // Thirteen seconds in all. The boost taken at 5 runs until 125, so the button is still
    // counting down when its show time ends at about 10.
    Seconds(8.0f);                          // past the slide-out time
    EXPECT_EQ(X(BoosterType::StackBooster), kShowX);
    EXPECT_EQ(Button(BoosterType::StackBooster)->_durationMinutes, 2);
    // Growth is what writes this key, so its absence shows that nothing was saved either.
    EXPECT_FALSE(scene.preferences().HasKey("StackBooster"));
    // The idle ones went out and grew meanwhile.
    EXPECT_EQ(X(BoosterType::SpeedBooster), kHideX);
    EXPECT_EQ(Button(BoosterType::SpeedBooster)->_durationMinutes, 4);
}

TEST_F(BoostersRig, WithoutALoadedAdvertisementButtonsNeverSlideInNorGrowButTheAutoOfferStillOpens) {
    Build();
    // The advertisement flag stays false here, which parts the two effects of a cycle: the offer
    // window needs only this flag, while sliding in and growing need a loaded advertisement.
    boosters->_isOfferAllowed = true;
    Seconds(4.5f);
    EXPECT_TRUE(window->_isOpen);
    // All three delays end together at 4 seconds. The first button opens the window, and an open
    // window turns the others away.
    EXPECT_EQ(OfferTitle(), "Fast Speed");  // the first button's cycle came first
    // Time for several more cycles; a button that was never on screen has not been passed over, so
    // it must not grow.
    Seconds(30.0f);
    for (BoosterType type : kTimedKinds) {
        EXPECT_EQ(X(type), kHideX) << EnumName(type);
        EXPECT_EQ(Button(type)->_durationMinutes, 2) << EnumName(type);
    }
}

struct AutoOfferCase {
    const char* name;
    bool allowed;
    int running;  // how many buttons run before the offer time
    bool opens;
};

// Uses WithParamInterface because the rig already derives from ::testing::Test; TestWithParam
// would bring in that base a second time.
class BoostersAutoOffer : public BoostersRig, public ::testing::WithParamInterface<AutoOfferCase> {};

TEST_P(BoostersAutoOffer, OpensOnlyWhenAllowedAndSomeButtonIsIdle) {
    Build();
    // Starts buttons directly, without offer or reward. Running counts from the front of
    // kTimedKinds, so 2 leaves only the stack button idle and 3, the length of the array, leaves
    // none.
    for (int i = 0; i < GetParam().running; ++i) Button(kTimedKinds[i])->SetActive(true);
    boosters->_isOfferAllowed = GetParam().allowed;
    Seconds(4.5f);
    EXPECT_EQ(window->_isOpen, GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoostersAutoOffer,
                         ::testing::Values(AutoOfferCase{"NotAllowed", false, 0, false}, AutoOfferCase{"Allowed", true, 0, true},
                                           AutoOfferCase{"AllowedTwoRunning", true, 2, true},
                                           AutoOfferCase{"AllowedAllRunning", true, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoostersRig, AreAllBoostersActiveFollowsEveryButton) {
    Build();
    EXPECT_FALSE(boosters->AreAllBoostersActive());
    Button(BoosterType::SpeedBooster)->SetActive(true);
    Button(BoosterType::MoneyBooster)->SetActive(true);
    // Two of three running is the case that an any-of check would get wrong.
    EXPECT_FALSE(boosters->AreAllBoostersActive());
    Button(BoosterType::StackBooster)->SetActive(true);
    EXPECT_TRUE(boosters->AreAllBoostersActive());
}

// ---- offers ----

TEST_F(BoostersRig, IdleOfferShowsIconTitleFreeLabelAndTheMinutes) {
    Build();
    // Changed after loading, so the 6 in the window shows that the minutes are read when the offer
    // is made.
    Button(BoosterType::MoneyBooster)->_durationMinutes = 6;
    Tap(BoosterType::MoneyBooster);
    EXPECT_TRUE(window->_isOpen);
    EXPECT_EQ(OfferIcon(), "icon-MoneyBooster");
    EXPECT_EQ(OfferTitle(), "Double Money");
    EXPECT_EQ(OfferLabel(), Boosters::kFreeClaimLabel);
    EXPECT_EQ(OfferDuration(), "6 minutes");
    // An offer from a screen button leaves the window without an exit handler.
    EXPECT_FALSE(window->_onExit);
}

struct RefreshCase {
    const char* name;
    // Values below 1 are where refusal comes in: 0 is reported and 2 is used instead.
    int refreshMinutes;  // the shop's _refreshMinutes
    const char* offered;
    // The 60 seconds still left plus the refresh: 60 + 2 x 60 = 180, or 60 + 5 x 60 = 360.
    int secondsLeftAfter;  // of a boost with one minute left, once the refresh is watched
    const char* refused;   // the warning a bad field gives
};

class BoostersRefresh : public BoostersRig, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(BoostersRefresh, ARunningOfferIsARefreshForItsMinutesMore) {
    Build();
    ListenForAds();
    const RefreshCase& c = GetParam();
    const LogCapture& log = logged;  // the rig's own capture
    boosters->_refreshMinutes = c.refreshMinutes;
    Booster* speed = Button(BoosterType::SpeedBooster);
    speed->_durationMinutes = 1;
    TakeOffer(BoosterType::SpeedBooster);
    // No frame has run since the reward, so the one minute is still whole.
    ASSERT_EQ(speed->GetSecondsLeft(), 60);
    // Differs from all the refresh minutes on purpose: if a refresh used the button's own minutes,
    // the window would say 10 and the sums would be off.
    speed->_durationMinutes = 10;
    Tap(BoosterType::SpeedBooster);
    EXPECT_EQ(OfferTitle(), "Fast Speed");
    EXPECT_EQ(OfferLabel(), "REFRESH");
    EXPECT_EQ(OfferDuration(), c.offered);
    // TakeOffer taps once more, but the window is already open from the tap above, so that tap is
    // ignored and the same refresh offer is taken.
    TakeOffer(BoosterType::SpeedBooster);
    EXPECT_EQ(speed->GetSecondsLeft(), c.secondsLeftAfter);
    if (c.refused) {
        EXPECT_TRUE(log.Has(c.refused)) << testing::PrintToString(log.lines);
        // The warning also has to name the component that it comes from.
        EXPECT_TRUE(log.Has("Boosters on ")) << testing::PrintToString(log.lines);
    } else {
        // Good values must give no warning about this field, so the refusal cannot simply be
        // logged for every value.
        EXPECT_FALSE(log.Has("_refreshMinutes")) << testing::PrintToString(log.lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Minutes, BoostersRefresh,
                         ::testing::Values(RefreshCase{"TwoMoreMinutes", 2, "+2 minutes", 180, nullptr},
                                           RefreshCase{"FiveMoreMinutes", 5, "+5 minutes", 360, nullptr},
                                           RefreshCase{"NoMinutesIsRefusedForTwo", 0, "+2 minutes", 180,
                                                       "_refreshMinutes 0 is not"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoostersRig, ASecondOfferWhileTheWindowIsOpenIsIgnored) {
    Build();
    ListenForAds();
    Tap(BoosterType::SpeedBooster);
    // The title alone could hide a swapped handler, so the test goes on to take the offer: the
    // placement of the request shows that the first button still owns it.
    Tap(BoosterType::StackBooster);
    EXPECT_EQ(OfferTitle(), "Fast Speed");
    GetButton()->Click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].placement, "SpeedBooster");
}

TEST_F(BoostersRig, TakingAnOfferAsksForAnAdvertisementAndGrantsNothingUntilItIsWatched) {
    Build();
    ListenForAds();
    Tap(BoosterType::SpeedBooster);
    GetButton()->Click();
    EXPECT_FALSE(window->_isOpen);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].area, -1);
    EXPECT_EQ(requests[0].placement, "SpeedBooster");
    // Lets frames pass, so that a boost started on a later frame would be noticed as well.
    Seconds(1.0f);
    EXPECT_FALSE(Button(BoosterType::SpeedBooster)->IsActive());
    EXPECT_FALSE(boosters->IsBoosterActive(BoosterType::SpeedBooster));
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 4.0f);
    EXPECT_TRUE(closedTitles.empty());  // taking is not closing
}

TEST_F(BoostersRig, WithNobodyToShowAnAdvertisementTakingAnOfferDoesNothing) {
    Build();
    // No listener was added, so the request goes nowhere. The window must still close, and no
    // boost may be given in place of the advertisement.
    Tap(BoosterType::MoneyBooster);
    GetButton()->Click();
    Seconds(1.0f);
    EXPECT_FALSE(Button(BoosterType::MoneyBooster)->IsActive());
    EXPECT_EQ(boosters->MoneyMultiplier(), 1.0f);
    EXPECT_FALSE(window->_isOpen);
}

// Each case lists all three effects, so a kind that also touched another kind's value would fail.
// The last three fields have defaults, which lets the plain cases leave them out.
struct RewardCase {
    const char* name;
    BoosterType type;
    float speed;    // controller speed while it runs
    // Five is the rig's normal capacity; only the stack booster raises it, to 100, and it returns
    // to 5 at the end.
    int capacity;   // stack capacity while it runs
    float multiplier;
    // Speed is the base of 4 times this: 4 x 1.5 = 6 and 4 x 2 = 8. A refused 0 falls back to 1.5,
    // so that case expects 6 again; a refused money boost of -1 falls back to 2.
    float speedBoost = 1.5f;  // the shop's _speedBoost and _moneyBoost
    float moneyBoost = 2.0f;
    const char* refused = nullptr;  // the warning a bad field gives
};

class BoostersReward : public BoostersRig, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(BoostersReward, AWatchedAdvertisementStartsTheBoosterForItsMinutesThenItEnds) {
    Build();
    ListenForAds();
    const RewardCase& c = GetParam();
    const LogCapture& log = logged;  // the rig's own capture
    // Set before the offer is taken, and the warning is looked for straight after the reward, so
    // the values must have been checked by then.
    boosters->_speedBoost = c.speedBoost;
    boosters->_moneyBoost = c.moneyBoost;
    Button(c.type)->_durationMinutes = 4;
    TakeOffer(c.type);
    if (c.refused) {
        EXPECT_TRUE(log.Has(c.refused)) << testing::PrintToString(log.lines);
    }
    EXPECT_TRUE(Button(c.type)->IsActive());
    EXPECT_TRUE(boosters->IsBoosterActive(c.type));
    // 4 minutes x 60, still whole because no frame has run since the reward.
    EXPECT_EQ(Button(c.type)->GetSecondsLeft(), 240);
    EXPECT_EQ(Label("btn-" + EnumName(c.type) + "-timer")->text, "4:00");
    for (BoosterType other : kTimedKinds)
        if (other != c.type) {
            EXPECT_FALSE(boosters->IsBoosterActive(other)) << EnumName(other);
        }

    // Two frames before the end. The effects are compared here and not right after the reward,
    // which also shows that they last the full time.
    Seconds(239.75f);
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), c.speed);
    EXPECT_EQ(stack->_maxItems, c.capacity);
    EXPECT_EQ(boosters->MoneyMultiplier(), c.multiplier);
    EXPECT_TRUE(boosters->IsBoosterActive(c.type));

    // 240.25 seconds in all, so the countdown has passed zero and every effect has to be back at
    // its starting value.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 4.0f);
    EXPECT_EQ(stack->_maxItems, 5);
    EXPECT_EQ(boosters->MoneyMultiplier(), 1.0f);
    EXPECT_FALSE(boosters->IsBoosterActive(c.type));
    EXPECT_FALSE(Button(c.type)->IsActive());
    EXPECT_EQ(Button(c.type)->_durationMinutes, 4);  // expiry does not grow it
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoostersReward,
                         ::testing::Values(RewardCase{"SpeedBooster", BoosterType::SpeedBooster, 6.0f, 5, 1.0f},
                                           RewardCase{"MoneyBooster", BoosterType::MoneyBooster, 4.0f, 5, 2.0f},
                                           RewardCase{"StackBooster", BoosterType::StackBooster, 4.0f, 100, 1.0f},
                                           RewardCase{"SpeedBoosterOfTwiceTheSpeed", BoosterType::SpeedBooster, 8.0f, 5, 1.0f, 2.0f},
                                           RewardCase{"MoneyBoosterOfThreeTimesThePayment", BoosterType::MoneyBooster, 4.0f, 5, 3.0f, 1.5f, 3.0f},
                                           RewardCase{"SpeedBoosterOfNoSpeedIsRefused", BoosterType::SpeedBooster, 6.0f, 5, 1.0f, 0.0f, 2.0f, "_speedBoost 0"},
                                           RewardCase{"MoneyBoosterBelowZeroIsRefused", BoosterType::MoneyBooster, 4.0f, 5, 2.0f, 1.5f, -1.0f, "_moneyBoost -1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoostersRig, MoneyMultiplierIsTwoDuringTheCountdownAndOneAfterInGameTime) {
    Build();
    ListenForAds();
    // Two game seconds pass for each real one, the opposite of the slowed cycle test, so a
    // countdown kept in real time would still be near 60 below.
    scene.clock().timeScale = 2.0f;
    EXPECT_EQ(boosters->MoneyMultiplier(), 1.0f);
    TakeOffer(BoosterType::MoneyBooster);  // 120 game seconds
    EXPECT_EQ(boosters->MoneyMultiplier(), 2.0f);
    EXPECT_FLOAT_EQ(boosters->MoneyBoostTimeLeft(), 120.0f);
    // 479 frames of 0.25 game seconds are 119.75, which leaves 0.25.
    Seconds(59.875f);
    EXPECT_EQ(boosters->MoneyMultiplier(), 2.0f);
    EXPECT_FLOAT_EQ(boosters->MoneyBoostTimeLeft(), 0.25f);
    // One more frame takes off exactly that 0.25; the boost ends on the frame that reaches zero,
    // not on the one after it.
    Seconds(0.125f);
    EXPECT_EQ(boosters->MoneyMultiplier(), 1.0f);
    EXPECT_EQ(boosters->MoneyBoostTimeLeft(), 0.0f);
}

TEST_F(BoostersRig, RefreshWithSeventyFiveAndAHalfSecondsLeftLastsOneHundredNinetyFive) {
    Build();
    ListenForAds();
    TakeOffer(BoosterType::MoneyBooster);
    // 120 - 44.125 = 75.875. The seconds left are given as whole seconds, rounded down to 75.
    Seconds(44.125f);  // 75.875 s left
    ASSERT_EQ(Button(BoosterType::MoneyBooster)->GetSecondsLeft(), 75);
    Tap(BoosterType::MoneyBooster);
    ASSERT_EQ(OfferLabel(), "REFRESH");
    GetButton()->Click();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].placement, "MoneyBooster");
    requests[1].onRewarded();
    // The refresh adds to the whole seconds and drops the fraction: 75 + 2 x 60 = 195, not
    // 195.875. The button's count and the money boost must agree on this, or one would end before
    // the other.
    EXPECT_FLOAT_EQ(Button(BoosterType::MoneyBooster)->_timeLeft, 195.0f);
    EXPECT_FLOAT_EQ(boosters->MoneyBoostTimeLeft(), 195.0f);
    EXPECT_EQ(Label("btn-MoneyBooster-timer")->text, "3:15");

    // The first countdown no longer ends anything.
    Seconds(100.0f);
    EXPECT_EQ(boosters->MoneyMultiplier(), 2.0f);
    EXPECT_TRUE(boosters->IsBoosterActive(BoosterType::MoneyBooster));
    // 195 seconds since the refresh, which uses up the new countdown exactly.
    Seconds(95.0f);
    EXPECT_EQ(boosters->MoneyMultiplier(), 1.0f);
    EXPECT_FALSE(boosters->IsBoosterActive(BoosterType::MoneyBooster));
}

TEST_F(BoostersRig, RefreshOfTheSpeedBoosterRestartsItFromTheBaseSpeed) {
    Build();
    ListenForAds();
    TakeOffer(BoosterType::SpeedBooster);
    Seconds(10.0f);
    // Confirms that the boost is in force, since a refresh that multiplied the current speed would
    // now reach 9.
    ASSERT_FLOAT_EQ(controller->MoveSpeed(), 6.0f);
    Tap(BoosterType::SpeedBooster);
    GetButton()->Click();
    requests.back().onRewarded();
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 6.0f);  // 4 x 1.5, not 6 x 1.5
    EXPECT_FLOAT_EQ(Button(BoosterType::SpeedBooster)->_timeLeft, 230.0f);  // 2 minutes + 110 s left
    // The character keeps a time of its own, so the refresh has to reach both counts.
    EXPECT_NEAR(player->SpeedBoosterTimeLeft(), 230.0f, kDt);  // the character's own count may be a frame ahead
}

TEST_F(BoostersRig, ExpiredButtonSlidesOutWithoutGrowing) {
    BoostersRigOptions o;
    // Keeps the show time from ending during the test, so that only expiry can send a button out.
    o.timeToShow = 1000.0f;
    Build(o);
    boosters->_isRewardedAvailable = true;
    ListenForAds();
    Seconds(5.0f);
    ASSERT_EQ(X(BoosterType::SpeedBooster), kShowX);
    TakeOffer(BoosterType::SpeedBooster);
    // Taken at 5 seconds with 2 minutes to run, so it ends within this step and the slide-out has
    // 0.75 seconds for its 0.5.
    Seconds(120.0f);
    EXPECT_FALSE(Button(BoosterType::SpeedBooster)->IsActive());
    Seconds(0.75f);
    EXPECT_EQ(X(BoosterType::SpeedBooster), kHideX);
    EXPECT_EQ(X(BoosterType::MoneyBooster), kShowX);  // the idle ones wait out their show time
    // Only a button that was passed over grows; this one was taken, so it keeps its 2 minutes.
    EXPECT_EQ(Button(BoosterType::SpeedBooster)->_durationMinutes, 2);
}

TEST_F(BoostersRig, AButtonTakenWhileOffScreenComesInToShowItsCountdown) {
    Build();
    ListenForAds();
    // No advertisement is marked as loaded and the delay has not run out, so the cycle cannot be
    // what brings the button in below.
    ASSERT_EQ(X(BoosterType::StackBooster), kHideX);
    TakeOffer(BoosterType::StackBooster);
    Seconds(1.0f);
    EXPECT_EQ(X(BoosterType::StackBooster), kShowX);
    EXPECT_TRUE(Tappable(BoosterType::StackBooster)->interactable);
}

TEST_F(BoostersRig, ARewardArrivingAfterTheCoordinatorIsGoneDoesNothing) {
    Build();
    ListenForAds();
    Tap(BoosterType::SpeedBooster);
    GetButton()->Click();
    ASSERT_EQ(requests.size(), 1u);
    // The coordinator goes while its callback is still held in requests. The flush carries out the
    // destruction now, and the boosters pointer must not be used from here on.
    scene.Destroy(boosters->gameObject());
    scene.FlushDestroyed();
    // The kept callback has to notice by itself that the coordinator is gone; the checks go
    // through the button and the controller, which are still there.
    requests[0].onRewarded();
    EXPECT_FALSE(Button(BoosterType::SpeedBooster)->IsActive());
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 4.0f);
    // The window still exists, so it staying closed shows that the tap no longer leads to an
    // offer.
    Tap(BoosterType::SpeedBooster);  // no longer wired to an offer
    EXPECT_FALSE(window->_isOpen);
}

// ---- shop objects ----

TEST_F(BoostersRig, ATouchedShopBoosterSlidesItsButtonInAndOffersIt) {
    Build();
    boosters->_isRewardedAvailable = true;
    FakeShopBooster* shop = ShopBooster(BoosterType::StackBooster, 2);
    // Called directly, in place of a player walking into the object.
    boosters->OnInGameBoosterTouched(shop);
    EXPECT_TRUE(window->_isOpen);
    EXPECT_EQ(OfferTitle(), "Infinity stack");
    EXPECT_EQ(OfferDuration(), "2 minutes");
    // Far less than the 4-second delay but longer than a slide, so the touch alone must have
    // brought the button in, and the other buttons must not have moved.
    Seconds(0.75f);
    EXPECT_EQ(X(BoosterType::StackBooster), kShowX);
    EXPECT_EQ(X(BoosterType::SpeedBooster), kHideX);
    EXPECT_EQ(shop->dismissed, 0);
}

TEST_F(BoostersRig, ATouchedShopBoosterIsDismissedOnlyWhenTheAdvertisementIsWatched) {
    Build();
    ListenForAds();
    FakeShopBooster* shop = ShopBooster(BoosterType::SpeedBooster);
    boosters->OnInGameBoosterTouched(shop);
    GetButton()->Click();
    ASSERT_EQ(requests.size(), 1u);
    // Taking the offer is not enough for a timed kind: until the reward arrives the object stays
    // in the shop. The money rack differs and goes as soon as its offer is taken.
    EXPECT_EQ(shop->dismissed, 0);
    requests[0].onRewarded();
    EXPECT_EQ(shop->dismissed, 1);
    EXPECT_TRUE(boosters->IsBoosterActive(BoosterType::SpeedBooster));
}

TEST_F(BoostersRig, AShopBoosterGoneBeforeTheRewardIsLeftAlone) {
    Build();
    ListenForAds();
    FakeShopBooster* shop = ShopBooster(BoosterType::MoneyBooster);
    boosters->OnInGameBoosterTouched(shop);
    GetButton()->Click();
    // Removes the object between request and reward. The callback must not call Dismiss on it, yet
    // the boost that was paid for with an advertisement still has to start.
    scene.Destroy(shop->gameObject());
    scene.FlushDestroyed();
    requests[0].onRewarded();
    EXPECT_EQ(boosters->MoneyMultiplier(), 2.0f);
}

// The bonus is the base plus the further amount for each area after the first: area 3 gives 250 +
// 2 x 100 = 450 and area 7 gives 250 + 6 x 100 = 850. Areas below 1 count as the first.
struct BonusCase {
    int area;
    int bonus;
    // Zero is accepted for both amounts and pays 0. Negative ones are refused one by one: a base
    // of -5 becomes 250, and with 100 a further area, area 2 pays 350.
    int base = 250;    // the shop's _instantMoneyBase
    int perArea = 100;  // and _instantMoneyPerArea
    const char* refused = nullptr;  // the warning a bad amount gives
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BonusCase; without it, failures would show the raw bytes of the case.
void PrintTo(const BonusCase& c, std::ostream* os) {
    *os << "area " << c.area << ", amounts " << c.base << " and " << c.perArea << " a further area";
}

class BoostersInstantMoney : public BoostersRig, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BoostersInstantMoney, BonusGrowsWithTheAreaAndIsPaidOnlyForAWatchedAdvertisement) {
    Build();
    ListenForAds();
    boosters->_instantMoneyBase = GetParam().base;
    boosters->_instantMoneyPerArea = GetParam().perArea;
    // Compared as a difference, so the test does not depend on what the player starts with.
    const int before = player->GetMoney();
    FakeShopBooster* rack = ShopBooster(BoosterType::OnceMoneyRack, GetParam().area);
    boosters->OnInGameBoosterTouched(rack);
    EXPECT_EQ(OfferTitle(), "Instant Money!");
    EXPECT_EQ(OfferIcon(), "money-rack");
    EXPECT_EQ(OfferLabel(), Boosters::kFreeClaimLabel);
    // The window has to promise the same sum that the reward pays below.
    EXPECT_EQ(OfferDuration(), "+" + std::to_string(GetParam().bonus) + " money");
    GetButton()->Click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].area, -1);
    EXPECT_EQ(requests[0].placement, "Instant money");
    // The rack goes when the offer is taken, but the money comes only with the reward, so the two
    // checks stand on either side of the callback.
    EXPECT_EQ(rack->dismissed, 1);  // used up at once
    EXPECT_EQ(player->GetMoney(), before);
    requests[0].onRewarded();
    EXPECT_EQ(player->GetMoney(), before + GetParam().bonus);
    if (GetParam().refused) {
        EXPECT_TRUE(logged.Has(GetParam().refused)) << testing::PrintToString(logged.lines);
    } else {
        EXPECT_FALSE(logged.Has("_instantMoney")) << testing::PrintToString(logged.lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, BoostersInstantMoney,
                         ::testing::Values(BonusCase{-1, 250}, BonusCase{0, 250}, BonusCase{1, 250}, BonusCase{2, 350},
                                           BonusCase{3, 450}, BonusCase{7, 850},
                                           // Other amounts in the shop's data, and refused ones.
                                           BonusCase{2, 700, 500, 200}, BonusCase{3, 0, 0, 0},
                                           BonusCase{2, 350, -5, 100, "_instantMoneyBase -5 is not at least 0; using 250"},
                                           BonusCase{3, 450, 250, -1, "_instantMoneyPerArea -1 is not at least 0; using 100"}),
                         [](const auto& info) {
                             const BonusCase& c = info.param;
                             // Test names may hold only letters, digits and underscores, so
                             // numbers that can be negative go through CaseName.
                             std::string name = "Area" + CaseName(std::to_string(c.area)) + "Pays" + std::to_string(c.bonus);
                             // Names must also be unique. Area 2 paying 350 and area 3 paying 450
                             // each occur twice, once with normal and once with refused amounts,
                             // and this ending tells them apart.
                             if (c.base != 250 || c.perArea != 100)
                                 name += "WhenTheFirstAreaGives" + CaseName(std::to_string(c.base)) + "AndEachMore" +
                                         CaseName(std::to_string(c.perArea));
                             return name;
                         });

TEST_F(BoostersRig, InstantMoneyIsUsedUpEvenWithNobodyToShowTheAdvertisement) {
    Build();
    const int before = player->GetMoney();
    FakeShopBooster* rack = ShopBooster(BoosterType::OnceMoneyRack, 3);
    boosters->OnInGameBoosterTouched(rack);
    // With no listener there is no advertisement and no money, but taking the offer uses up the
    // rack all the same.
    GetButton()->Click();
    EXPECT_EQ(rack->dismissed, 1);
    EXPECT_EQ(player->GetMoney(), before);
}

TEST_F(BoostersRig, InstantMoneyDeclinedKeepsTheRackAndReportsTheTitle) {
    Build();
    FakeShopBooster* rack = ShopBooster(BoosterType::OnceMoneyRack, 2);
    boosters->OnInGameBoosterTouched(rack);
    // Exit is the way out that reports the title through Closed; taking an offer reports nothing
    // there. The rack stays, so it can be touched again.
    ExitButton()->Click();
    EXPECT_EQ(rack->dismissed, 0);
    EXPECT_EQ(closedTitles, std::vector<std::string>{"Instant Money!"});
}

TEST(BoostersBonus, HugeAreaNumbersAndAmountsDoNotOverflow) {
    const LogCapture quiet;  // a coordinator on its own warns about what it misses
    Scene scene;
    Boosters* boosters = scene.CreateObject("boosters").AddComponent<Boosters>();
    // 250 + 1999999999 x 100 is about 200 billion, far above INT_MAX, so the result stops at the
    // largest int instead of wrapping round to a negative sum.
    EXPECT_EQ(boosters->InstantMoneyBonus(2000000000), INT_MAX);
    boosters->_instantMoneyBase = INT_MAX;
    boosters->_instantMoneyPerArea = INT_MAX;
    // The first area adds nothing to the base, so the result is INT_MAX exactly and has not been
    // cut off.
    EXPECT_EQ(boosters->InstantMoneyBonus(1), INT_MAX);
    // The largest sum the fields allow, INT_MAX x INT_MAX or about 4.6e18, which a 64-bit integer
    // can still hold.
    EXPECT_EQ(boosters->InstantMoneyBonus(INT_MAX), INT_MAX);
}

// ---- bad data ----

TEST_F(BoostersRig, BadDelaysAreReportedOnceAndTheCycleStillRuns) {
    BoostersRigOptions o;
    o.minDelay = 5.0f;
    o.maxDelay = 1.0f;  // swapped bounds
    o.timeToShow = -3.0f;
    Build(o);
    boosters->_isRewardedAvailable = true;
    Seconds(6.0f);
    // One warning covers the swapped bounds and the negative show time, and three buttons on the
    // same data do not repeat it. The capture is for the whole rig, so loading must add no warning
    // either.
    EXPECT_EQ(warnings.size(), 1u);
    // More than 2 means that a whole cycle ran, from delay to slide-out, within 6 seconds on the
    // bad values.
    EXPECT_GT(Button(BoosterType::SpeedBooster)->_durationMinutes, 2);
}

TEST(BoostersBare, ACoordinatorWithNothingAssignedDoesNothingAndSaysSoOnce) {
    const LogCapture logged(LogLevel::Warning);
    const std::vector<std::string>& lines = logged.lines;
    {
        Scene scene;
        GameObject& o = scene.CreateObject("boosters");
        // Kept inactive until its list is filled in, so that the coordinator starts up with the
        // null entry already there.
        o.SetActive(false);
        auto* boosters = o.AddComponent<Boosters>();
        boosters->_uiBoosters = {nullptr};
        auto* booster = scene.CreateObject("lone").AddComponent<Booster>();
        auto* shop = scene.CreateObject("shop").AddComponent<FakeShopBooster>();
        o.SetActive(true);
        // Three rounds of the same calls: each kind of problem may be reported once, so the count
        // must not grow with the rounds.
        for (int i = 0; i < 3; ++i) {
            boosters->ShowOffer(*booster);
            boosters->OnInGameBoosterTouched(shop);
            // A null shop object is ignored without a warning of its own.
            boosters->OnInGameBoosterTouched(nullptr);
        }
        scene.Step(kDt);
        EXPECT_FALSE(boosters->IsBoosterActive(BoosterType::SpeedBooster));
        EXPECT_TRUE(boosters->AreAllBoostersActive());  // no button is idle
    }
    // No player, a null list entry, no window, no button for the touched kind.
    EXPECT_EQ(lines.size(), 4u);
}

}  // namespace
}  // namespace ts::test
