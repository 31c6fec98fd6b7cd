// What the game tells the analytics SDK: levels as areas open, purchases with the play time, ad
// steps, and the sink's buffered JSON lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "AdsRig.h"
#include "monetisation/AnalyticsEvents.h"
#include "monetisation/TimeSpanText.h"
#include "platform/Preferences.h"
#include "platform/sdk/Analytics.h"
#include "progression/BuyZone.h"
#include "progression/NewArea.h"

namespace ts::test {
namespace {

// One captured report. The tests index `sent` by position, so they first assert the list of names,
// which also proves that the index exists.
struct Sent {
    std::string name;
    AnalyticsParams params;
};

// Adds an area and the analytics component to the ad scene and records what reaches the SDK
// object, so a test drives the game side and reads the outcome from `sent`. Tests call
// `BuildAnalytics` first; whatever must be in place when the component starts, such as a stored
// play time, has to be set before that call.
class AnalyticsRig : public AdsRig {
protected:
    // `base` is copied, so a test's own objects stay in front and the area and the analytics
    // object are appended behind them. `buyZones` holds the stable ids of zones that the test has
    // put into `base.extraObjects`.
    void BuildAnalytics(const AdsRigOptions& base = {}, Json buyZones = Json::array()) {
        AdsRigOptions options = base;
        options.extraObjects.push_back({{"id", "area-2"}, {"name", "Area2"}, {"components", {{{"type", "NewArea"}, {"_areaNumber", 2}}}}});
        options.extraObjects.push_back({{"id", "analytics"},
                                        {"name", "AnalyticsEvents"},
                                        {"components",
                                         {{{"type", "AnalyticsEvents"},
                                           {"_newAreas", {"area-2"}},
                                           {"_buyZones", buyZones},
                                           {"_interstitial", "interstitial"},
                                           {"_rewarded", "rewarded"},
                                           {"_levelName", "Shop"}}}}});
        Build(options);
        // Subscribed only after `Build`, which already runs one frame, so anything reported during
        // that frame is not in `sent`. The span owns nothing and is good only for the length of
        // the call, hence `Keep` turns it into the list that `Sent` stores.
        scene.System<Analytics>().Reported.Add(
            [this](const std::string& name, std::span<const AnalyticsParam> params) { sent.push_back({name, Analytics::Keep(params)}); });
    }
    AnalyticsEvents& events() { return Get<AnalyticsEvents>("analytics"); }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Sent& s : sent) out.push_back(s.name);
        return out;
    }
    std::vector<Sent> sent;
};

// Keeps order and repeats, so comparing the result with a list checks the order of the parameters
// as well as their presence.
std::vector<std::string> Keys(const AnalyticsParams& params) {
    std::vector<std::string> out;
    for (const auto& [key, value] : params) out.push_back(key);
    return out;
}

// Takes the first parameter of that name. The type is part of the check: `std::get` throws when
// the variant holds another alternative, so asking for `int32_t` fails on a number sent as text. A
// missing key marks the test as failed and returns a default value, so the remaining checks still
// run.
template <class T>
T Value(const AnalyticsParams& params, const std::string& key) {
    for (const auto& [k, v] : params)
        if (k == key) return std::get<T>(v);
    ADD_FAILURE() << "no parameter " << key;
    return T{};
}

// ---- levels ----

TEST_F(AnalyticsRig, OpeningAreaTwoSendsTheFinishOfLevelOneAndTheStartOfLevelTwoASecondLater) {
    BuildAnalytics();
    events().OnAreaOpened(2);
    // Seven frames of 0.125 s, one short of the second. The 0.25 s below adds two more, reaching
    // 1.125 s, so the pair has to leave on the eighth or ninth frame.
    StepSeconds(0.875f);
    EXPECT_TRUE(sent.empty());
    StepSeconds(0.25f);
    ASSERT_EQ(Names(), (std::vector<std::string>{"level_finish", "level_start"}));
    // The finish event carries the eight keys of the start event, in the same order, followed by
    // four of its own.
    EXPECT_EQ(Keys(sent[0].params), (std::vector<std::string>{"level_number", "level_name", "level_count", "level_diff", "level_loop",
                                                               "level_random", "level_type", "game_mode", "result", "time", "progress",
                                                               "continue"}));
    // The area opened is 2, so the level finished is 2 - 1 = 1, while the start event below
    // carries 2.
    EXPECT_EQ(Value<int32_t>(sent[0].params, "level_number"), 1);
    EXPECT_EQ(Value<std::string>(sent[0].params, "level_name"), "Shop");
    EXPECT_EQ(Value<std::string>(sent[0].params, "result"), "win");
    EXPECT_EQ(Value<int32_t>(sent[0].params, "progress"), 100);
    EXPECT_EQ(Value<bool>(sent[0].params, "level_random"), false);
    EXPECT_EQ(Keys(sent[1].params), (std::vector<std::string>{"level_number", "level_name", "level_count", "level_diff", "level_loop",
                                                               "level_random", "level_type", "game_mode"}));
    EXPECT_EQ(Value<int32_t>(sent[1].params, "level_loop"), 2);
    EXPECT_EQ(Value<std::string>(sent[1].params, "level_diff"), "normal");
    EXPECT_EQ(Value<std::string>(sent[1].params, "game_mode"), "classic");
    // Level events go out at once.
    EXPECT_EQ(scene.System<Analytics>().BufferedCount(), 0u);
}

TEST_F(AnalyticsRig, AnAreaRestoredFromTheSaveSendsNothingAndOneOpenedInPlaySendsItsLevels) {
    BuildAnalytics();
    NewArea& area = Get<NewArea>("area-2");
    area.Open(true);
    // Three seconds are well beyond the one-second delay, so an empty list means that nothing was
    // scheduled, not that it is still waiting.
    StepSeconds(3.0f);
    EXPECT_TRUE(sent.empty());
    // The same area opens a second time: the restored opening must not use up the report of a
    // later one in play.
    area.Open(false);
    StepSeconds(1.5f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"level_finish", "level_start"}));
}

TEST_F(AnalyticsRig, TwoAreasOpenedWithinASecondGiveOnePairForTheLaterOne) {
    BuildAnalytics();
    events().OnAreaOpened(2);
    StepSeconds(0.5f);
    events().OnAreaOpened(3);
    // Long enough for both delays to have run out, at 1.0 s for area 2 and 1.5 s for area 3. A
    // single pair therefore shows that the second opening replaced the waiting one; the finish of
    // level 1 and the start of level 2 are never sent.
    StepSeconds(2.0f);
    ASSERT_EQ(Names(), (std::vector<std::string>{"level_finish", "level_start"}));
    EXPECT_EQ(Value<int32_t>(sent[0].params, "level_number"), 2);
    EXPECT_EQ(Value<int32_t>(sent[1].params, "level_number"), 3);
}

// There is no level 0 to finish, so the first area gets a start without a finish before it.
TEST_F(AnalyticsRig, OpeningAreaOneSendsOnlyTheStartOfLevelOne) {
    BuildAnalytics();
    events().OnAreaOpened(1);
    StepSeconds(1.5f);
    ASSERT_EQ(Names(), (std::vector<std::string>{"level_start"}));
    EXPECT_EQ(Value<int32_t>(sent[0].params, "level_count"), 1);
}

// ---- purchases and play time ----

// Zones that switch on what they sell rather than spawning it are purchases too: each is
// reported once, under its own name and the count of that name bought so far; one restored from
// the save is not reported.
TEST_F(AnalyticsRig, EveryZoneBoughtInPlayIsReportedOnceThoseSpawningNothingUnderTheirOwnName) {
    // The costs differ from zone to zone, so the list of costs further down tells which shelf got
    // which number although three share a name.
    AdsRigOptions options;
    auto zone = [](const std::string& id, const std::string& name, int cost) {
        return Json{{"id", id}, {"name", name}, {"components", {{{"type", "BuyZone"}, {"_cost", cost}}}}};
    };
    options.extraObjects = Json::array({zone("shelf-a", "ShelfBuyZone", 150), zone("hall", "HallBuyZone", 1200),
                                        zone("shelf-b", "ShelfBuyZone", 350), zone("shelf-c", "ShelfBuyZone", 500)});
    BuildAnalytics(options, {"shelf-a", "hall", "shelf-b", "shelf-c"});
    BuyZone& hall = Get<BuyZone>("hall");
    // Comes first on purpose: if a restored zone counted, the next shelf would be numbered 2
    // instead of 1.
    Get<BuyZone>("shelf-c").Buy(true);  // restored
    Get<BuyZone>("shelf-b").Buy(false);
    hall.Buy(false);
    hall.Buy(false);  // bought already: nothing more
    Get<BuyZone>("shelf-a").Buy(false);
    // No frame is stepped between buying and this check, so purchases must be reported inside
    // `Buy`, unlike the levels with their delay.
    ASSERT_EQ(Names(), (std::vector<std::string>{"Buy", "Buy", "Buy"}));
    std::vector<std::string> names;
    std::vector<int> costs;
    for (const Sent& s : sent) {
        names.push_back(Value<std::string>(s.params, "Name"));
        costs.push_back(Value<int32_t>(s.params, "Cost"));
    }
    // Numbers follow the order of buying, not the order in the scene or in `_buyZones`: shelf-b is
    // bought first and becomes `ShelfBuyZone_1` at 350, shelf-a becomes `ShelfBuyZone_2` at 150.
    // The hall keeps a count of its own.
    EXPECT_EQ(names, (std::vector<std::string>{"ShelfBuyZone_1", "HallBuyZone_1", "ShelfBuyZone_2"}));
    EXPECT_EQ(costs, (std::vector<int>{350, 1200, 150}));
}

TEST_F(AnalyticsRig, ThePlayTimeGrowsByTheTimeBetweenPurchasesAndIsStoredInItsTextForm) {
    BuildAnalytics();
    const double start = scene.clock().unscaledTime;
    StepSeconds(10.0f);
    // The second argument ends up as the suffix of the name and the third as the cost, giving
    // `PlayerSpeed_3` and 120.
    events().OnUpgradeBought(UpgradeType::PlayerSpeed, 3, 120);
    StepSeconds(15.0f);
    events().OnUpgradeBought(UpgradeType::CarrierStack, 2, 80);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Buy", "Buy"}));
    EXPECT_EQ(Keys(sent[0].params), (std::vector<std::string>{"Name", "Cost", "Remains money", "Total time"}));
    EXPECT_EQ(Value<std::string>(sent[0].params, "Name"), "PlayerSpeed_3");
    EXPECT_EQ(Value<int32_t>(sent[0].params, "Cost"), 120);
    const auto first = ParseTimeSpan(Value<std::string>(sent[0].params, "Total time"));
    const auto second = ParseTimeSpan(Value<std::string>(sent[1].params, "Total time"));
    ASSERT_TRUE(first && second);
    // The clock now stands 15 s after the first purchase. `start` is taken off here and added
    // again below, so the first total is expected to equal the clock's reading at that purchase,
    // including the frame run by `Build`.
    const double atFirst = scene.clock().unscaledTime - 15.0 - start;
    EXPECT_NEAR(static_cast<double>(*first) / kTicksPerSecond, atFirst + start, 1e-3);
    // Not the whole time since the start again (which would be 10 + 25): 15 more seconds.
    EXPECT_NEAR(static_cast<double>(*second - *first) / kTicksPerSecond, 15.0, 1e-3);
    // The stored text must be the one last reported, since the next game continues from it.
    EXPECT_EQ(scene.preferences().GetString(AnalyticsEvents::kTotalTimeKey), Value<std::string>(sent[1].params, "Total time"));
}

TEST_F(AnalyticsRig, ThePlayTimeStoredByAnEarlierGameGoesOnGrowing) {
    // Set before the scene is built because the component reads it while starting. The text is
    // 3600 + 2 * 60 + 3.5 = 3723.5 s, the base of the sum expected below.
    scene.preferences().SetString(AnalyticsEvents::kTotalTimeKey, "01:02:03.5000000");
    BuildAnalytics();
    const double start = scene.clock().unscaledTime;
    StepSeconds(4.0f);
    events().OnUpgradeBought(UpgradeType::PlayerStack, 1, 10);
    const auto total = ParseTimeSpan(Value<std::string>(sent.at(0).params, "Total time"));
    ASSERT_TRUE(total);
    EXPECT_NEAR(static_cast<double>(*total) / kTicksPerSecond, 3723.5 + start + 4.0, 1e-3);
}

TEST_F(AnalyticsRig, AStoredPlayTimeThatIsNotATimeSpanIsReportedAndCountedFromZero) {
    scene.preferences().SetString(AnalyticsEvents::kTotalTimeKey, "yesterday");
    BuildAnalytics();
    // Checked before any further step or purchase: the fallback to zero happens while starting,
    // and the refused text is quoted in the last warning logged.
    EXPECT_EQ(events().totalTimeTicks(), 0);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("yesterday"), std::string::npos);
}

// ---- ads ----

TEST_F(AnalyticsRig, AnInterstitialRequestWithoutALoadedAdIsReportedAsNotAvailable) {
    AdsRigOptions options;
    // With no fill the unit has no ad to show, yet the request itself must still be reported, at
    // once and without a started event.
    options.fillRate = 0.0f;
    BuildAnalytics(options);
    interstitial().Show(3, "CashDesk");
    ASSERT_EQ(Names(), (std::vector<std::string>{"video_ads_available"}));
    EXPECT_EQ(Keys(sent[0].params), (std::vector<std::string>{"ad_type", "Area", "placement", "result", "connection"}));
    EXPECT_EQ(Value<std::string>(sent[0].params, "ad_type"), "Interstitial");
    EXPECT_EQ(Value<int32_t>(sent[0].params, "Area"), 3);
    EXPECT_EQ(Value<std::string>(sent[0].params, "placement"), "CashDesk");
    EXPECT_EQ(Value<std::string>(sent[0].params, "result"), "not_available");
    // No ad to show is not the same as no connection: this flag stays true while the result says
    // `not_available`.
    EXPECT_EQ(Value<bool>(sent[0].params, "connection"), true);
}

TEST_F(AnalyticsRig, AWatchedRewardedAdIsReportedAvailableStartedAndWatchedOrClicked) {
    BuildAnalytics();
    rewarded().Show(-1, "SpeedBooster", [] {});
    // Gives the ad time to get on screen, as the click has to land while it is showing.
    Step(2);
    network().ClickAd();
    ASSERT_TRUE(StepUntil([&] { return !network().IsShowingAd(); }));
    ASSERT_EQ(Names(), (std::vector<std::string>{"video_ads_available", "video_ads_started", "video_ads_watch"}));
    EXPECT_EQ(Value<std::string>(sent[0].params, "result"), "success");
    EXPECT_EQ(Value<std::string>(sent[1].params, "result"), "start");
    // The click changes the result of the one watch event; it adds no fourth event.
    EXPECT_EQ(Value<std::string>(sent[2].params, "result"), "clicked");
    EXPECT_EQ(Value<std::string>(sent[2].params, "ad_type"), "Rewarded");
}

// ---- the sink ----

TEST(AnalyticsSink, EventsWaitInTheBufferUntilSentAndGoOutAsOneJsonLineEachInTheirParameterOrder) {
    Scene scene;
    const std::string file = std::string(TOYSHOP_TEST_BINARY_DIR) + "/analytics-sink-test.jsonl";
    // A file left by an earlier run would break the check below that nothing is written before the
    // buffer is sent.
    std::filesystem::remove(file);
    Analytics& analytics = scene.System<Analytics>();
    analytics.SetOutputFile(file);
    analytics.ReportEvent("Buy", {{"Name", std::string("Shelf_2")}, {"Cost", 50}, {"Total time", std::string("00:00:05")}});
    analytics.ReportEvent("Production started", {{"Conveyor type", std::string("RedToy")}});
    EXPECT_FALSE(std::filesystem::exists(file));
    analytics.SendEventsBuffer();
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    // The scene is never stepped, so both times are 0.0. `Cost` after `Name` shows that the keys
    // keep the order given and are not sorted.
    EXPECT_EQ(lines[0], R"({"event":"Buy","time":0.0,"params":{"Name":"Shelf_2","Cost":50,"Total time":"00:00:05"}})");
    EXPECT_EQ(lines[1], R"({"event":"Production started","time":0.0,"params":{"Conveyor type":"RedToy"}})");
    EXPECT_EQ(analytics.Counts().at("Buy"), 1);
    std::filesystem::remove(file);
}

// The lines as the JSON library writes them: what every line written so far looks like.
std::string LibraryLine(std::string_view name, const AnalyticsParams& params, double time) {
    // The ordered variant keeps keys as inserted; plain `nlohmann::json` would sort them and no
    // line would match.
    nlohmann::ordered_json line;
    line["event"] = name;
    line["time"] = std::round(time * 1000.0) / 1000.0;
    // `params` has to be the last key added: the ordered object stores its members in a vector, so
    // another insertion into `line` could move them and leave `out` dangling.
    nlohmann::ordered_json& out = line["params"] = nlohmann::ordered_json::object();
    // Assigning to a key that exists replaces the value in place, so a = 1, b = 2, a = "three"
    // gives `{"a":"three","b":2}`, the rule the duplicate case checks.
    for (const auto& p : params) std::visit([&out, &p](const auto& v) { out[p.first] = v; }, p.second);
    // Compact, with text beyond ASCII left as UTF-8. The `replace` handler puts U+FFFD where bytes
    // are not valid UTF-8; the default handler would throw on that case.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// `name` also becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct LineCase {
    const char* name;
    std::string event;
    AnalyticsParams params;
    double time;
    // Lets GoogleTest show the case by name instead of dumping the bytes of the struct.
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class AnalyticsLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(AnalyticsLine, IsWhatTheJsonLibraryWrites) {
    const LineCase& c = GetParam();
    std::vector<AnalyticsParam> views;
    // Unpacks each stored variant so that the parameter is built from the concrete type, as a
    // caller in the game would do.
    for (const auto& p : c.params)
        std::visit([&views, &p](const auto& v) { views.emplace_back(p.first, v); }, p.second);
    EXPECT_EQ(Analytics::ToJsonLine(c.event, views, c.time), LibraryLine(c.event, c.params, c.time));
}

// The times probe the rounding: 1234.56789 becomes 1234.568 and 0.0004 becomes 0.0. For 4.0e13 the
// product with 1000 is 4e16, above 2^53, where a double can no longer hold every whole
// millisecond, so a shortcut through integers must still agree with the library there.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsLine,
    ::testing::Values(
        LineCase{"NoParametersAtTheStart", "level_start", {}, 0.0},
        LineCase{"TextNumbersAndFlags", "Buy", {{"Name", std::string("Shelf_2")}, {"Cost", -50}, {"ok", true}, {"no", false}}, 12.5},
        LineCase{"ExtremeNumbers", "n", {{"min", INT32_MIN}, {"max", INT32_MAX}, {"zero", 0}}, 1.0},
        LineCase{"QuotesBackslashesAndControlCharacters", "say \"hi\"", {{"a\\b", std::string("line\nnext\ttab\x01\x1f")}}, 3.25},
        LineCase{"TextBeyondAscii", "caf\xc3\xa9", {{"name", std::string("\xe2\x82\xac 5 \xf0\x9f\x8e\x81")}}, 7.0},
        LineCase{"InvalidUtf8IsReplaced", "bad", {{"bytes", std::string("a\xff\xfe b \xc3")}}, 0.001},
        LineCase{"ANameGivenTwiceKeepsItsFirstPlaceAndItsLastValue", "dup", {{"a", 1}, {"b", 2}, {"a", std::string("three")}}, 9.0},
        LineCase{"TimeRoundedToTheMillisecond", "t", {}, 1234.56789},
        LineCase{"TimeJustBelowAMillisecond", "t", {}, 0.0004},
        LineCase{"TimeOfDays", "t", {}, 987654.321},
        LineCase{"TimeFarAhead", "t", {}, 123456789012.5},
        LineCase{"TimeBeyondExactMilliseconds", "t", {}, 4.0e13}),
    [](const auto& info) { return std::string(info.param.name); });

// Samples 0, 97, 194 and so on below 7,200,000 ms, 74,227 times in all. As 97 shares no factor
// with 1000, each ending from .000 to .999 comes up. The extra 0.0002 s must be rounded away. The
// loop stops at the first difference, so a failure prints one line instead of thousands.
TEST(AnalyticsLineTime, EveryMillisecondOfTheFirstHoursReadsAsTheJsonLibraryWritesIt) {
    std::string mismatch;
    for (int64_t ms = 0; ms < 2 * 3600 * 1000 && mismatch.empty(); ms += 97) {
        const double t = static_cast<double>(ms) / 1000.0 + 0.0002;
        const std::string ours = Analytics::ToJsonLine("t", {}, t);
        if (ours != LibraryLine("t", {}, t)) mismatch = ours;
    }
    EXPECT_EQ(mismatch, "");
}

TEST(AnalyticsSink, WithoutAnOutputFileEventsAreCountedAndDropped) {
    Scene scene;
    Analytics& analytics = scene.System<Analytics>();
    analytics.ReportEvent("level_start", {{"level_number", 1}});
    analytics.SendEventsBuffer();
    // Sending empties the buffer even with nowhere to write, so it cannot grow through a long
    // game; the counts survive it.
    EXPECT_EQ(analytics.BufferedCount(), 0u);
    EXPECT_EQ(analytics.Counts().at("level_start"), 1);
}

// ---- time spans ----

struct SpanCase {
    const char* name;
    int64_t ticks;
    const char* text;
    friend void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }
};

class TimeSpanText : public ::testing::TestWithParam<SpanCase> {};

TEST_P(TimeSpanText, FormatsInTheConstantFormAndReadsItBack) {
    EXPECT_EQ(FormatTimeSpan(GetParam().ticks), GetParam().text);
    EXPECT_EQ(ParseTimeSpan(GetParam().text), GetParam().ticks);
}

// 312 s is 5 * 60 + 12, hence `00:05:12`. A fraction appears only when there is one, with seven
// digits, one for each power of ten in a second's ticks. Days are split off with a dot, and a
// minus sign stands before the whole text.
INSTANTIATE_TEST_SUITE_P(
    Spans, TimeSpanText,
    ::testing::Values(SpanCase{"Zero", 0, "00:00:00"}, SpanCase{"WholeSeconds", 312 * kTicksPerSecond, "00:05:12"},
                      SpanCase{"AFraction", 312 * kTicksPerSecond + 3456789, "00:05:12.3456789"},
                      SpanCase{"ADayAndMore", (86400LL + 3600 + 2) * kTicksPerSecond, "1.01:00:02"},
                      SpanCase{"Negative", -90 * kTicksPerSecond, "-00:01:30"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fields are bounded: 60 minutes or 24 hours are refused rather than carried over, and an eighth
// fraction digit is finer than a tick. A bare number, a trailing blank and a plus sign are refused
// too.
TEST(TimeSpanTextErrors, TextsThatAreNotTimeSpansAreRefused) {
    for (const char* text : {"", "yesterday", "12", "00:60:00", "24:00:00", "00:00:00.12345678", "1.:00:00", "00:00:00 ", "+00:00:01"})
        EXPECT_FALSE(ParseTimeSpan(text)) << text;
    // Two fields are hours and minutes, not minutes and seconds, so this is 300 s.
    EXPECT_EQ(ParseTimeSpan("0:05"), 5 * 60 * kTicksPerSecond);  // seconds may be left out
    // A short fraction counts from the left: `.5` is half a second, not five ticks.
    EXPECT_EQ(ParseTimeSpan("00:00:01.5"), kTicksPerSecond * 3 / 2);
}

}  // namespace
}  // namespace ts::test
