// The autopilot's run is a function of its seed: the same seed gives the same "game" section of
// the report, another seed gives another game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Fields.h"

namespace ts {
namespace {

// Plays the built game in a child process with the bot and a given seed, then reads the "game"
// section of the report it writes. The test makes three such runs, two with seed 7 and one with
// seed 8, and compares the sections whole. A failed run or unreadable report gives a null Json.
Json RunGame(const std::filesystem::path& dir, int seed, int run) {
    // The run number only keeps the two reports of one seed apart; it is not passed to the game.
    const std::filesystem::path report = dir / ("seed" + std::to_string(seed) + "-" + std::to_string(run) + ".json");
    const std::string cmd = std::string(TOYSHOP_GAME_BINARY) + " --headless --bot --seconds 150 --no-save --seed " +
                            std::to_string(seed) + " --report " + report.string() + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    // With exceptions off, bad or absent input gives a value that is not an object, which the
    // checks below catch.
    Json j = Json::parse(in, nullptr, false);
    EXPECT_TRUE(j.is_object() && j.contains("game")) << "no game section in " << report;
    return j.is_object() && j.contains("game") ? j["game"] : Json();
}

TEST(ReportDeterminism, SameSeedSameGameOtherSeedOtherGame) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("toyshop-seeds-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const Json a = RunGame(dir, 7, 1);
    const Json b = RunGame(dir, 7, 2);
    const Json c = RunGame(dir, 8, 1);
    // Comes before the assertions, so a failing ASSERT cannot leave the folder behind.
    fs::remove_all(dir);
    ASSERT_FALSE(a.is_null());
    EXPECT_EQ(a, b) << a.dump() << "\nvs\n" << b.dump();
    EXPECT_NE(a, c) << "seeds 7 and 8 played the same game: " << a.dump();
    // Two runs in which nothing happened would also be equal, so some activity is required.
    EXPECT_GT(a.value("toys_produced", 0), 0) << "the run is too short to show anything: " << a.dump();
    EXPECT_GT(a.value("customers_spawned", 0), 0) << "the run is too short to show anything: " << a.dump();
}

}  // namespace
}  // namespace ts
