// A long game of the autopilot through the game's own binary, judged by what it leaves behind:
// its report and the analytics file beside it. Screen boosters slide in and are taken, shop
// boosters appear only in opened areas and within their limits, interstitials keep to the end of
// the tutorial and to their cool-down, every reward gives its one thing, and the analytics hold
// one level pair per area opened and one purchase report per purchase with a total time that
// grows by the time between purchases.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../autopilot/ShopRun.h"
#include "platform/Fields.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

// Two hours of seed 7 in the release build (about ten seconds); under the sanitizers, which
// run many times slower, forty minutes: past the tutorial, the first interstitials and the
// second area.
constexpr int kSeconds = kSanitizedBuild ? 2400 : 7200;
constexpr double kFrame = 1.0 / 60.0;

struct Line {
    std::string event;
    double time = 0;
    Json params;
};

// "[d.]hh:mm:ss[.fffffff]" in seconds; nullopt when it is not that.
std::optional<double> SpanSeconds(const std::string& text) {
    int days = 0, h = 0, m = 0;
    double s = 0;
    std::string rest = text;
    if (const size_t dot = rest.find('.'); dot != std::string::npos && dot < rest.find(':')) {
        days = std::atoi(rest.substr(0, dot).c_str());
        rest = rest.substr(dot + 1);
    }
    if (std::sscanf(rest.c_str(), "%d:%d:%lf", &h, &m, &s) != 3) return std::nullopt;
    return days * 86400.0 + h * 3600.0 + m * 60.0 + s;
}

double AdsDelayInContent() {
    std::ifstream in(std::string(TOYSHOP_CONTENT_DIR) + "/monetisation.json");
    const Json file = Json::parse(in, nullptr, false);
    for (const Json& o : file["objects"])
        for (const Json& c : o.value("components", Json::array()))
            if (c.value("type", "") == "ADSHandler") return c.at("_adsDelay").get<double>();
    return -1;
}

class AdsGame : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        dir = new fs::path(fs::temp_directory_path() / ("toyshop-ads-game-" + std::to_string(::getpid())));
        fs::remove_all(*dir);
        fs::create_directories(*dir);
        const std::string cmd = "cd " + dir->string() + " && " + TOYSHOP_GAME_BINARY + " --headless --bot --seed 7 --seconds " +
                                std::to_string(kSeconds) + " --save " + (*dir / "save.db").string() + " --report " +
                                (*dir / "report.json").string() + " > " + (*dir / "log.txt").string() + " 2>&1";
        if (std::system(cmd.c_str()) != 0) {
            std::ifstream log(*dir / "log.txt");
            failure = new std::string(std::istreambuf_iterator<char>(log), {});
            return;
        }
        std::ifstream in(*dir / "report.json");
        report = new Json(Json::parse(in, nullptr, false));
        lines = new std::vector<Line>();
        std::ifstream analytics(*dir / "analytics.jsonl");
        for (std::string text; std::getline(analytics, text);) {
            const Json j = Json::parse(text, nullptr, false);
            if (j.is_discarded()) {
                lines->push_back(Line{"<unreadable: " + text + ">", 0, nullptr});
                continue;
            }
            lines->push_back(Line{j.value("event", ""), j.value("time", 0.0), j.value("params", Json::object())});
        }
    }
    static void TearDownTestSuite() {
        if (dir) fs::remove_all(*dir);
        delete dir;
        delete report;
        delete lines;
        delete failure;
        failure = nullptr;
        dir = nullptr;
        report = nullptr;
        lines = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(report, nullptr) << "the game failed: " << (failure ? *failure : std::string());
        ASSERT_TRUE(report->is_object());
        ASSERT_FALSE(lines->empty()) << "no analytics file beside the report";
    }
    static const Json& Game() { return (*report)["game"]; }
    static const Json& Ads() { return Game()["ads"]; }
    static std::vector<const Line*> Events(const std::string& name) {
        std::vector<const Line*> out;
        for (const Line& l : *lines)
            if (l.event == name) out.push_back(&l);
        return out;
    }
    static std::vector<int> OpenedAreas() {
        std::vector<int> out;
        for (const auto& [name, at] : Game()["milestones"].items())
            if (name.rfind("area_", 0) == 0 && !at.is_null()) out.push_back(std::atoi(name.c_str() + 5));
        return out;
    }

    // The checks, each over the one game.
    static void EveryAnalyticsLineIsReadable();
    static void ScreenBoostersSlideInAndAreTaken();
    static void ShopBoostersSpawnInOpenedAreasOnlyAtMostThreeOfAKindNeverOfARunningKind();
    static void NoInterstitialBeforeTheTutorialEndsNorTwoCloserThanTheCoolDown();
    static void EveryRewardGivesItsOneThingAndNothingComesWithoutOne();
    static void TheAnalyticsHoldOneLevelFinishAndStartPairPerAreaOpened();
    static void OneBuyPerPurchaseWithATotalTimeGrowingByTheTimeBetweenPurchases();

    static fs::path* dir;
    static Json* report;
    static std::vector<Line>* lines;
    static std::string* failure;
};
std::string* AdsGame::failure = nullptr;
fs::path* AdsGame::dir = nullptr;
Json* AdsGame::report = nullptr;
std::vector<Line>* AdsGame::lines = nullptr;

void AdsGame::EveryAnalyticsLineIsReadable() {
    for (const Line& l : *lines) EXPECT_FALSE(l.event.empty() || l.event[0] == '<') << l.event;
}

void AdsGame::ScreenBoostersSlideInAndAreTaken() {
    const Json& screen = Ads()["screen_boosters"];
    EXPECT_GT(screen["slid_in"].get<int>(), 0);
    EXPECT_GT(screen["started"].get<int>(), 0);
    EXPECT_EQ(screen["started"], Ads()["rewards"]["boosters"]["given"]);
}

void AdsGame::ShopBoostersSpawnInOpenedAreasOnlyAtMostThreeOfAKindNeverOfARunningKind() {
    const Json& shop = Ads()["shop_boosters"];
    EXPECT_GT(shop["spawned"].get<int>(), 0);
    EXPECT_EQ(shop["outside_open_areas"], 0);
    EXPECT_EQ(shop["beyond_three_of_a_kind"], 0);
    EXPECT_EQ(shop["of_a_running_kind"], 0);
    std::vector<int> open = OpenedAreas();
    open.push_back(1);
    int total = 0;
    for (const auto& [area, count] : shop["by_area"].items()) {
        EXPECT_NE(std::find(open.begin(), open.end(), std::stoi(area)), open.end()) << "area " << area << " never opened";
        total += count.get<int>();
    }
    EXPECT_EQ(total, shop["spawned"].get<int>());
    // Every area that opened early enough got boosters of its own.
    if (!kSanitizedBuild) {
        for (int area : OpenedAreas()) EXPECT_GT(shop["by_area"].value(std::to_string(area), 0), 0) << "area " << area;
    }
}

void AdsGame::NoInterstitialBeforeTheTutorialEndsNorTwoCloserThanTheCoolDown() {
    const double delay = AdsDelayInContent();
    ASSERT_GT(delay, 0);
    ASSERT_FALSE(Ads()["free_play_started"].is_null()) << "the tutorial never ended";
    const double freePlay = Ads()["free_play_started"].get<double>();
    std::vector<double> requests;
    for (const Line* l : Events("video_ads_available"))
        if (l->params.value("ad_type", "") == "Interstitial") requests.push_back(l->time);
    // Interstitials come only at some moments (a zone bought, all boosters running): the first
    // after about twenty minutes.
    ASSERT_GE(requests.size(), kSanitizedBuild ? 1u : 2u) << "too few interstitials to judge";
    EXPECT_EQ(static_cast<int>(requests.size()), Ads()["interstitials_requested"].get<int>());
    EXPECT_GE(requests.front(), freePlay);
    for (const Line* l : Events("video_ads_started"))
        if (l->params.value("ad_type", "") == "Interstitial") {
            EXPECT_GE(l->time, freePlay);
        }
    // The cool-down adds up frame times: it ends on the frame that reaches it.
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(requests[i] - requests[i - 1], delay - kFrame) << "interstitials at " << requests[i - 1] << " and " << requests[i];
}

void AdsGame::EveryRewardGivesItsOneThingAndNothingComesWithoutOne() {
    const Json& rewards = Ads()["rewards"];
    int granted = 0;
    for (const auto& [sort, t] : rewards.items()) {
        SCOPED_TRACE(sort);
        EXPECT_LE(t["shown"].get<int>(), t["requested"].get<int>());
        EXPECT_LE(t["granted"].get<int>(), t["shown"].get<int>()) << "a reward without an ad of its own";
        EXPECT_LE(t["given"].get<int>(), t["granted"].get<int>());
        granted += t["granted"].get<int>();
    }
    // Boosters and money are never owned already: each reward gives them.
    EXPECT_EQ(rewards["boosters"]["given"], rewards["boosters"]["granted"]);
    EXPECT_EQ(rewards["instant_money"]["given"], rewards["instant_money"]["granted"]);
    EXPECT_EQ(granted, Ads()["rewarded_rewarded"].get<int>());
    EXPECT_EQ(Ads()["rewards_giving_more_than_one"], 0);
    EXPECT_EQ(Ads()["rewards_giving_another_sort"], 0);
    EXPECT_EQ(Ads()["given_without_a_reward"], 0);
    EXPECT_GT(rewards["boosters"]["given"].get<int>(), 0);
    if (!kSanitizedBuild) {
        // The autopilot takes offers of every sort it meets: parts and zones too.
        EXPECT_GT(rewards["instant_money"]["given"].get<int>(), 0);
        EXPECT_GT(rewards["toy_parts"]["given"].get<int>(), 0);
        EXPECT_GT(rewards["zones"]["given"].get<int>(), 0);
    }
}

void AdsGame::TheAnalyticsHoldOneLevelFinishAndStartPairPerAreaOpened() {
    const std::vector<int> opened = OpenedAreas();
    if (!kSanitizedBuild) {
        EXPECT_GE(opened.size(), 2u);
    }
    EXPECT_EQ(Events("level_start").size(), opened.size());
    EXPECT_EQ(Events("level_finish").size(), opened.size());
    for (int area : opened) {
        SCOPED_TRACE("area " + std::to_string(area));
        const double at = Game()["milestones"]["area_" + std::to_string(area) + "_opened"].get<double>();
        const Line* finish = nullptr;
        for (size_t i = 0; i + 1 < lines->size(); ++i) {
            const Line& l = (*lines)[i];
            if (l.event != "level_finish" || l.params.value("level_number", 0) != area - 1) continue;
            finish = &l;
            const Line& next = (*lines)[i + 1];
            EXPECT_EQ(next.event, "level_start");
            EXPECT_EQ(next.params.value("level_number", 0), area);
            EXPECT_EQ(next.time, l.time);
        }
        ASSERT_NE(finish, nullptr);
        EXPECT_NEAR(finish->time, at + 1.0, 2 * kFrame) << "a second after the area opened";
    }
}

void AdsGame::OneBuyPerPurchaseWithATotalTimeGrowingByTheTimeBetweenPurchases() {
    const std::vector<const Line*> buys = Events("Buy");
    const int purchases = Game()["zones_bought"].get<int>() + Game()["upgrades_bought"].get<int>() + Game()["toy_parts_bought"].get<int>();
    EXPECT_EQ(static_cast<int>(buys.size()), purchases);
    ASSERT_FALSE(buys.empty());
    // A fresh save: the first total is the time since the start.
    const std::optional<double> first = SpanSeconds(buys.front()->params.value("Total time", ""));
    ASSERT_TRUE(first);
    EXPECT_NEAR(*first, buys.front()->time, 0.002);
    for (size_t i = 1; i < buys.size(); ++i) {
        const std::optional<double> before = SpanSeconds(buys[i - 1]->params.value("Total time", ""));
        const std::optional<double> now = SpanSeconds(buys[i]->params.value("Total time", ""));
        ASSERT_TRUE(before && now) << buys[i]->params.dump();
        // Event times are written in milliseconds.
        EXPECT_NEAR(*now - *before, buys[i]->time - buys[i - 1]->time, 0.002) << buys[i]->params.dump();
    }
}

// One game for all the checks: it is the costly part.
TEST_F(AdsGame, ALongGameOfSeedSevenKeepsEveryAdAndAnalyticsRule) {
    {
        SCOPED_TRACE("every analytics line is readable");
        EveryAnalyticsLineIsReadable();
    }
    {
        SCOPED_TRACE("screen boosters slide in and are taken");
        ScreenBoostersSlideInAndAreTaken();
    }
    {
        SCOPED_TRACE("shop boosters spawn in opened areas only at most three of a kind never of a running kind");
        ShopBoostersSpawnInOpenedAreasOnlyAtMostThreeOfAKindNeverOfARunningKind();
    }
    {
        SCOPED_TRACE("no interstitial before the tutorial ends nor two closer than the cool down");
        NoInterstitialBeforeTheTutorialEndsNorTwoCloserThanTheCoolDown();
    }
    {
        SCOPED_TRACE("every reward gives its one thing and nothing comes without one");
        EveryRewardGivesItsOneThingAndNothingComesWithoutOne();
    }
    {
        SCOPED_TRACE("the analytics hold one level finish and start pair per area opened");
        TheAnalyticsHoldOneLevelFinishAndStartPairPerAreaOpened();
    }
    {
        SCOPED_TRACE("one buy per purchase with a total time growing by the time between purchases");
        OneBuyPerPurchaseWithATotalTimeGrowingByTheTimeBetweenPurchases();
    }
}

}  // namespace
}  // namespace ts::test
