// The game's own binary with the autopilot: `toyshop --headless --bot` plays ten minutes of a
// real game and reports it; the same seed plays the same game, another seed another one; and
// with no display to open a window on, plain `toyshop` plays the autopilot demo.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ShopRun.h"
#include "platform/Fields.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

class BotCommandLine : public ::testing::Test {
protected:
    BotCommandLine() : dir_(fs::temp_directory_path() / ("toyshop-bot-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
    }
    ~BotCommandLine() override { fs::remove_all(dir_); }

    // Runs the game in the test's folder; returns its report (null when it failed).
    Json Run(const std::string& args, const std::string& name, const std::string& env = "") {
        const fs::path report = dir_ / (name + ".json");
        const fs::path log = dir_ / (name + ".txt");
        const std::string cmd = "cd " + dir_.string() + " && " + env + " " + TOYSHOP_GAME_BINARY + " " + args +
                                " --report " + report.string() + " > " + log.string() + " 2>&1";
        if (std::system(cmd.c_str()) != 0) {
            ADD_FAILURE() << "the game failed: " << cmd;
            return nullptr;
        }
        std::ifstream in(report);
        return Json::parse(in, nullptr, false);
    }

    fs::path dir_;
};

TEST_F(BotCommandLine, TenMinutesSellAndTheSeedDecidesTheGame) {
    const std::string tenMinutes = "--headless --bot --seconds 600 --no-save --seed ";
    const Json first = Run(tenMinutes + "7", "seed7");
    const Json again = Run(tenMinutes + "7", "seed7-again");
    const Json other = Run(tenMinutes + "8", "seed8");
    ASSERT_TRUE(first.is_object() && again.is_object() && other.is_object());
    EXPECT_EQ(first["bot"], true);
    const Json& game = first["game"];
    EXPECT_GE(game["customers_paid"].get<int>(), 10);
    EXPECT_GE(game["toys_sold"].get<int>(), 10);
    EXPECT_GE(game["money_earned"].get<int>(), 100);
    EXPECT_EQ(game, again["game"]);
    EXPECT_NE(game, other["game"]);
}

// A first run, as a new player's: the report names the moment of every guided stage, 1 to 7 in
// their order, and the first sale comes within a minute and a half.
class BotFirstRun : public BotCommandLine, public ::testing::WithParamInterface<int> {};

TEST_P(BotFirstRun, ReportsEveryTutorialStageInOrderAndSellsWithinNinetySeconds) {
    const Json report = Run("--headless --bot --seconds 150 --no-save --seed " + std::to_string(GetParam()), "first-run");
    ASSERT_TRUE(report.is_object());
    const Json& milestones = report["game"]["milestones"];
    double last = 0.0;
    for (int stage = 1; stage <= 7; ++stage) {
        const Json& at = milestones["tutorial_stage_" + std::to_string(stage)];
        ASSERT_TRUE(at.is_number()) << "stage " << stage << " not reached";
        EXPECT_GE(at.get<double>(), last) << "stage " << stage;
        last = at.get<double>();
    }
    ASSERT_TRUE(milestones["first_sale"].is_number());
    EXPECT_LE(milestones["first_sale"].get<double>(), 90.0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotFirstRun, ::testing::Values(1, 7, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return "Seed" + std::to_string(info.param); });

// Two hours of the autopilot get through the whole shop, the same way twice, and a game
// stepped at 30 frames a second gets through it as well.
TEST_F(BotCommandLine, TwoHoursOpenTheWholeShopTheSameWayAtAnyFrameRate) {
    if (kSanitizedBuild) GTEST_SKIP() << "two hours under the sanitizers take longer than CI allows; the release build plays them";
    const std::string twoHours = "--headless --bot --seconds 7200 --no-save --seed 7";
    const Json first = Run(twoHours, "hours");
    const Json again = Run(twoHours, "hours-again");
    const Json slow = Run(twoHours + " --step 0.0333", "hours-30fps");
    ASSERT_TRUE(first.is_object() && again.is_object() && slow.is_object());
    EXPECT_EQ(first["game"], again["game"]);
    for (const Json* report : {&first, &slow}) {
        SCOPED_TRACE((*report)["step"].dump());
        const Json& game = (*report)["game"];
        int areas = 0;
        for (const auto& [name, at] : game["milestones"].items()) {
            if (name.rfind("area_", 0) != 0) continue;
            ++areas;
            EXPECT_FALSE(at.is_null()) << name;
        }
        EXPECT_GE(areas, 2) << "the shop has areas to open";
        EXPECT_EQ(game["areas_opened"].get<int>(), areas);
        EXPECT_FALSE(game["milestones"]["all_zones_bought"].is_null());
        EXPECT_GE(game["carriers_hired"].get<int>(), 1);
        EXPECT_GE(game["workers_hired"].get<int>(), 1);
        EXPECT_GE(game["upgrades_bought"].get<int>(), 4);
        EXPECT_GE(game["money_curve"].size(), 120u) << "a sample a minute";
    }
}

TEST_F(BotCommandLine, WithoutADisplayThePlainCommandPlaysTheDemo) {
    const Json report = Run("--seconds 30 --no-save", "plain", "env -u DISPLAY -u WAYLAND_DISPLAY");
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["bot"], true);
    EXPECT_GT(report["game"]["toys_produced"].get<int>(), 0);
}

}  // namespace
}  // namespace ts::test
