// The ad units over the stand-in network: the retry back-off, the order of the callbacks, and
// the rewarded unit's promise that a request is rewarded at most once, only for its own ad.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"

namespace ts::test {
namespace {

// ---- back-off ----

TEST(AdRetryDelay, DoublesFromTwoSecondsAndStopsAtSixtyFour) {
    std::vector<float> delays;
    for (int attempt = 1; attempt <= 8; ++attempt) delays.push_back(Interstitial::RetryDelay(attempt));
    EXPECT_EQ(delays, (std::vector<float>{2, 4, 8, 16, 32, 64, 64, 64}));
}

struct BackOffCase {
    const char* name;
    bool rewardedUnit;
    friend void PrintTo(const BackOffCase& c, std::ostream* os) { *os << c.name; }
};

class AdUnitBackOff : public AdsRig, public ::testing::WithParamInterface<BackOffCase> {};

// The network never fills: the unit's loads are spaced by the growing pause.
TEST_P(AdUnitBackOff, FailedLoadsAreRetriedAfterTwoFourEightSixteenThirtyTwoThenSixtyFourSeconds) {
    AdsRigOptions options;
    options.fillRate = 0.0f;
    Build(options);
    const std::string unitId = GetParam().rewardedUnit ? rewarded()._adUnitId : interstitial()._adUnitId;
    // The first load failed while the rig started.
    ASSERT_EQ(GetParam().rewardedUnit ? rewarded().retryAttempt() : interstitial().retryAttempt(), 1);
    std::vector<double> failures{scene.clock().unscaledTime};
    network().Events(unitId).LoadFailed.Add([&] { failures.push_back(scene.clock().unscaledTime); });
    StepSeconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 10);
    ASSERT_GE(failures.size(), 8u);
    std::vector<int> gaps;
    // A retry starts the frame its pause is over and fails one frame later.
    for (size_t i = 1; i < 8; ++i) gaps.push_back(static_cast<int>(std::lround(failures[i] - failures[i - 1] - kAdsDt)));
    EXPECT_EQ(gaps, (std::vector<int>{2, 4, 8, 16, 32, 64, 64}));
}

INSTANTIATE_TEST_SUITE_P(Units, AdUnitBackOff,
                         ::testing::Values(BackOffCase{"Interstitial", false}, BackOffCase{"Rewarded", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsRig, AFilledLoadStartsTheBackOffAgainFromTwoSeconds) {
    AdsRigOptions options;
    options.fillRate = 0.0f;
    Build(options);
    StepSeconds(2 + 4 + 1);  // three failures
    EXPECT_EQ(interstitial().retryAttempt(), 3);
    AdNetworkConfig config = network().config();
    config.fillRate = 1.0f;
    network().Configure(config);
    StepSeconds(9);
    EXPECT_TRUE(network().IsInterstitialReady(interstitial()._adUnitId));
    EXPECT_EQ(interstitial().retryAttempt(), 0);
}

// ---- the network's order ----

TEST_F(AdsRig, AWatchedRewardedAdRaisesDisplayedRevenueClickedRewardHiddenInThisOrder) {
    Build();
    Step(2);
    const std::string id = rewarded()._adUnitId;
    AdUnitEvents& events = network().Events(id);
    std::vector<std::string> seen;
    events.Displayed.Add([&] { seen.push_back("displayed"); });
    events.RevenuePaid.Add([&] { seen.push_back("revenue"); });
    events.Clicked.Add([&] { seen.push_back("clicked"); });
    events.RewardReceived.Add([&] { seen.push_back("reward"); });
    events.Hidden.Add([&] { seen.push_back("hidden"); });
    ASSERT_TRUE(network().IsRewardedAdReady(id));
    rewarded().Show(-1, "Test", [] {});
    Step(2);
    network().ClickAd();
    network().ClickAd();  // a second tap is the same click
    ASSERT_TRUE(StepUntil([&] { return !network().IsShowingAd(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"displayed", "revenue", "clicked", "reward", "hidden"}));
}

TEST_F(AdsRig, InAWindowTheAdWaitsForTheCloseTapWhichCountsOnlyAfterTheCountdown) {
    Build();
    network().SetClosesByItself(false);
    Step(2);
    int rewards = 0;
    rewarded().Show(-1, "Test", [&] { ++rewards; });
    Step(2);
    network().CloseAd();  // too early: ignored
    StepSeconds(10);
    EXPECT_TRUE(network().IsShowingAd());
    EXPECT_EQ(network().ShowingSecondsLeft(), 0.0f);
    network().CloseAd();
    Step(2);
    EXPECT_FALSE(network().IsShowingAd());
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsRig, ShowingAnAdThatIsNotLoadedFailsToDisplayInsteadOfShowing) {
    AdsRigOptions options;
    options.fillRate = 0.0f;
    Build(options);
    int failed = 0;
    network().Events(interstitial()._adUnitId).DisplayFailed.Add([&] { ++failed; });
    network().ShowInterstitial(interstitial()._adUnitId, "Test");
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(network().IsShowingAd());
}

// ---- rewards ----

struct Grants {
    int first = 0;
    int second = 0;
};

TEST_F(AdsRig, AWatchedAdGrantsItsRequestOnceThoughTheHiddenEventFollowsWithNoAdReady) {
    AdsRigOptions options;
    options.loadLatency = 5.0f;  // after the ad, no next one is ready when it closes
    Build(options);
    StepSeconds(6);
    Grants grants;
    rewarded().Show(-1, "Test", [&] { ++grants.first; });
    ASSERT_TRUE(StepUntil([&] { return !network().IsShowingAd(); }));
    Step(4);
    EXPECT_EQ(grants.first, 1);
    EXPECT_EQ(rewarded().rewards(), 1);
    EXPECT_FALSE(rewarded().HasPendingReward());
}

TEST_F(AdsRig, ARequestWithoutALoadedAdShowsNothingAndGrantsNothing) {
    AdsRigOptions options;
    options.fillRate = 0.0f;
    Build(options);
    int grants = 0;
    rewarded().Show(-1, "Test", [&] { ++grants; });
    StepSeconds(20);
    EXPECT_EQ(grants, 0);
    EXPECT_FALSE(network().IsShowingAd());
}

struct ReplacedCase {
    const char* name;
    float loadLatency;  // 0: the next ad is loading when the first closes; it is never ready then
    friend void PrintTo(const ReplacedCase& c, std::ostream* os) { *os << c.name; }
};

class ReplacedRequest : public AdsRig, public ::testing::WithParamInterface<ReplacedCase> {};

// A second request while the first ad runs (the network cannot show two at once): the first,
// replaced, gets nothing from the ad it watched; the newer one, still pending when the ad closes
// with no next ad ready, is granted by the closing rule, once.
TEST_P(ReplacedRequest, TheReplacedRequestIsNeverRewardedAndTheNewerOneAtMostOnce) {
    AdsRigOptions options;
    options.loadLatency = GetParam().loadLatency;
    Build(options);
    StepSeconds(GetParam().loadLatency + 1.0f);
    Grants grants;
    rewarded().Show(-1, "First", [&] { ++grants.first; });
    Step(2);
    ASSERT_TRUE(network().IsShowingAd());
    rewarded().Show(-1, "Second", [&] { ++grants.second; });
    ASSERT_TRUE(StepUntil([&] { return !network().IsShowingAd(); }));
    StepSeconds(GetParam().loadLatency + 10.0f);
    EXPECT_EQ(grants.first, 0);
    EXPECT_EQ(grants.second, 1);
    EXPECT_FALSE(rewarded().HasPendingReward());
}

INSTANTIATE_TEST_SUITE_P(Latencies, ReplacedRequest,
                         ::testing::Values(ReplacedCase{"NextAdLoadsAtOnce", 0.0f}, ReplacedCase{"NextAdTakesFiveSeconds", 5.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsRig, AvailabilityFollowsLoadsAndShows) {
    std::vector<bool> seen;
    Build();
    ASSERT_TRUE(network().IsRewardedAdReady(rewarded()._adUnitId));  // announced while starting
    rewarded().AvailabilityChanged.Add([&](bool available) { seen.push_back(available); });
    rewarded().Show(-1, "Test", [] {});
    ASSERT_TRUE(StepUntil([&] { return !network().IsShowingAd(); }));
    Step(2);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// ---- start-up ----

TEST_F(AdsRig, TheBannerIsCreatedAndShownOnceTheSdkIsInitialisedAndTheKeyIsNeverLogged) {
    AdsRigOptions options;
    options.initLatency = 1.0f;
    Build(options);
    EXPECT_FALSE(network().IsBannerShown());
    StepSeconds(1.5f);
    EXPECT_TRUE(network().IsInitialized());
    EXPECT_TRUE(network().IsBannerShown());
    EXPECT_EQ(network().userId(), "USER_ID");
    for (const std::string& line : warnings) EXPECT_EQ(line.find(std::string(86, 'k')), std::string::npos) << line;
}

TEST_F(AdsRig, AMalformedSdkKeyIsReportedWithoutPrintingIt) {
    Build();
    network().SetSdkKey("secret-key-with-dashes");
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back().find("secret-key-with-dashes"), std::string::npos);
}

TEST_F(AdsRig, TheMediationDebuggerListsEveryUnitWithItsStateAndShortenedIdentifier) {
    Build();
    Step(2);
    const std::string text = network().MediationDebuggerText();
    EXPECT_NE(text.find("Interstitial 0000... Ready"), std::string::npos) << text;
    EXPECT_NE(text.find("Rewarded 0000... Ready"), std::string::npos) << text;
    EXPECT_NE(text.find("Banner 0000... shown"), std::string::npos) << text;
    EXPECT_EQ(text.find("00000000000000aa"), std::string::npos) << text;
}

}  // namespace
}  // namespace ts::test
