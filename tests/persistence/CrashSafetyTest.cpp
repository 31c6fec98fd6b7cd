// The save survives being killed: the game with the autopilot is killed (SIGKILL) at twenty
// moments, each time restarted from the same file. Every time the file opens cleanly, a game
// started on it gives back exactly what the file held (money, bought zones), bought zones never
// go back, and the play goes on from where it was, to the last zone of the shop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../autopilot/ShopRun.h"
#include "PassThroughPreferences.h"
#include "SaveFileSupport.h"
#include "persistence/SaveLoadSystem.h"
#include "platform/Fields.h"
#include "platform/Preferences.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 20;
// After the kills the game is played on in pieces of this many simulated seconds, each a clean
// stop and another restart, until every zone is bought; the whole shop takes about two hours.
constexpr int kPieceSeconds = 900;
constexpr int kMostPieces = 16;
// The pieces play at twenty frames a second: the same game for a third of the work (the shop
// plays the same at any frame rate, which the whole-shop tests check).
constexpr const char* kPieceStep = "0.05";

// Starts the game headless with the autopilot on `save`; returns its process id.
// `step`: the fixed frame time, as the game's --step; empty for the game's own.
pid_t StartBot(const std::string& save, int seed, const std::string& report, const std::string& seconds,
               const std::string& step = "") {
    std::vector<std::string> args = {TOYSHOP_GAME_BINARY, "--headless", "--bot", "--save", save, "--seconds", seconds,
                                     "--seed", std::to_string(seed), "--report", report};
    if (!step.empty()) args.insert(args.end(), {"--step", step});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(TOYSHOP_GAME_BINARY, argv.data());
    _exit(127);
}

int IntKey(const std::map<std::string, std::string>& keys, const char* key) {
    auto it = keys.find(key);
    return it != keys.end() && it->second.starts_with("i:") ? std::stoi(it->second.substr(2)) : -1;
}
std::string TextKey(const std::map<std::string, std::string>& keys, const char* key) {
    auto it = keys.find(key);
    return it != keys.end() && it->second.starts_with("s:") ? it->second.substr(2) : "";
}

Json ReadReport(const std::string& path) {
    std::ifstream in(path);
    return Json::parse(in, nullptr, false);
}

// The number of buy zones of the shop, as its registry lists them.
size_t ShopBuyZones() {
    std::ifstream in(std::string(TOYSHOP_CONTENT_DIR) + "/shop.json");
    const Json shop = Json::parse(in, nullptr, false);
    size_t count = 0;
    auto walk = [&](auto&& self, const Json& j) -> void {
        if (j.is_object()) {
            if (j.value("type", "") == "ZonesHandler" && j.contains("_allBuyZone")) count = j["_allBuyZone"].size();
            for (const auto& item : j.items()) self(self, item.value());
        } else if (j.is_array()) {
            for (const Json& item : j) self(self, item);
        }
    };
    walk(walk, shop);
    return count;
}

// Copies of the save beside it: a store moved aside as damaged would show here.
std::vector<std::string> SaveCopies(const fs::path& dir) {
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("save.db") && name != "save.db" && name != "save.db-wal" && name != "save.db-shm")
            copies.push_back(name);
    }
    return copies;
}

// What the file held, and checks that are the same after every stop, killed or clean.
struct Committed {
    int money = -1;
    std::string zones;
    int stage = -1;
};

class SaveCrashSafety : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("toyshop-kill-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        save = (dir / "save.db").string();
        report = (dir / "report.json").string();
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // The file as the stop left it (an open read-write replays the log, as the game does):
    // sound, nothing moved aside, bought zones only ever added to.
    Committed Check() {
        Committed c;
        EXPECT_EQ(IntegrityCheck(save), "ok");
        EXPECT_EQ(SaveCopies(dir), std::vector<std::string>{});
        const auto keys = ReadSaveKeys(save);
        c.money = IntKey(keys, "Player_money");
        c.zones = TextKey(keys, "Bought_zones");
        c.stage = IntKey(keys, "Tutorial_stages");
        EXPECT_TRUE(c.zones.starts_with(last.zones)) << "bought zones went back from '" << last.zones << "' to '" << c.zones << "'";
        last = c;
        return c;
    }

    fs::path dir;
    std::string save, report;
    Committed last;
};

TEST_F(SaveCrashSafety, TwentyKillsLoseNothingCommittedAndThePlayGoesOnToTheLastZone) {
    std::mt19937 rng(20261230);
    // Sanitizer builds play about eight times slower: the same wall time would cover less play.
    // There the killed games step at the pieces' twenty frames a second (as much play in a third
    // of the frames), so the kills wait 8/3 as long as in the release build, not 8 times, to
    // come at about the same moments of the game.
    constexpr int kWaitThirds = kSanitizedBuild ? 8 : 3;
    const std::string killedStep = kSanitizedBuild ? kPieceStep : "";
    std::uniform_int_distribution<int> killAfterMs(60 * kWaitThirds / 3, 400 * kWaitThirds / 3);

    int highestStage = 0;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        const pid_t pid = StartBot(save, k + 1, report, "100000", killedStep);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended before it was killed";

        const Committed committed = Check();
        highestStage = std::max(highestStage, committed.stage);

        // A game started on it gives back exactly that: nothing lost, nothing made up. Without
        // the bot nothing spends or collects in these seconds.
        const std::string check = std::string(TOYSHOP_GAME_BINARY) + " --headless --save " + save +
                                  " --seconds 6 --report " + report + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(check.c_str()), 0);
        const Json r = ReadReport(report);
        ASSERT_TRUE(r.is_object());
        if (committed.money >= 0) {
            EXPECT_EQ(r["game"]["money"].get<int>(), committed.money);
        }
        const Committed after = Check();
        EXPECT_EQ(after.money, committed.money);
        EXPECT_EQ(after.zones, committed.zones);
    }
    // The play went on across the kills: the guided first play was finished along the way.
    EXPECT_EQ(highestStage, 7);

    // And on from the same file to the end of the shop. Each piece starts with the money the
    // file held and ends with a clean stop.
    const size_t shopZones = ShopBuyZones();
    ASSERT_GT(shopZones, 0u);
    bool allBought = false;
    for (int piece = 1; piece <= kMostPieces && !allBought && !HasFatalFailure(); ++piece) {
        SCOPED_TRACE("piece " + std::to_string(piece) + " after the kills");
        const int moneyBefore = last.money;
        const pid_t pid = StartBot(save, 100 + piece, report, std::to_string(kPieceSeconds), kPieceStep);
        ASSERT_GT(pid, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game did not end cleanly";
        const Json r = ReadReport(report);
        ASSERT_TRUE(r.is_object());
        const Json& game = r["game"];
        ASSERT_TRUE(game["money_curve"].is_array() && !game["money_curve"].empty());
        if (moneyBefore >= 0) {
            EXPECT_EQ(game["money_curve"][0]["money"].get<int>(), moneyBefore) << "the restart began with other money";
        }
        // A clean stop keeps the money the game ended with.
        EXPECT_EQ(Check().money, game["money"].get<int>());
        allBought = !game["milestones"]["all_zones_bought"].is_null();
    }
    EXPECT_TRUE(allBought) << "the shop was not finished; bought: " << last.zones;
    const std::vector<int> bought = SaveLoadSystem::ParseList(last.zones);
    EXPECT_EQ(bought.size(), shopZones) << last.zones;
    EXPECT_EQ(std::set<int>(bought.begin(), bought.end()).size(), bought.size()) << "a zone stored twice: " << last.zones;
}

// What the store made durable, commit by commit: a kill may come after any one of them.
class CommitLog final : public PassThroughPreferences {
public:
    void Save() override { Commit(); }
    void CommitFrame() override { Commit(); }

    struct Committed {
        int money;
        std::string zones;
    };
    std::vector<Committed> commits;

private:
    void Commit() {
        inner().Save();
        commits.push_back({inner().GetInt("Player_money", -1), inner().GetString("Bought_zones")});
    }
};

// The start of a saved game buys its zones again one by one; a kill in the middle of that must
// still find every zone in the file, and the money.
TEST(SaveRestart, EveryCommitOfTheStartHoldsEveryStoredZoneAndTheMoney) {
    const LogCapture quiet(LogLevel::Error);  // the start's warnings are not what is tested
    const std::string stored = "0-1-2-3-4-5-6-7-8-";
    Scene scene;
    auto store = std::make_unique<CommitLog>();
    CommitLog* log = store.get();
    store->SetInt("Player_money", 321);
    store->SetString("Bought_zones", stored);
    store->SetInt("Tutorial_stages", 7);
    scene.SetPreferences(std::move(store));
    Random::Global().Seed(7);
    LoadSceneFile(scene, ShopSceneFile());
    log->commits.clear();
    for (int i = 0; i < 5 * 60; ++i) scene.Step(ShopRun::kStep);
    ASSERT_FALSE(log->commits.empty());
    EXPECT_EQ(scene.FindObjectOfType<ZonesHandler>()->BoughtZoneIndices().size(), 9u);
    for (size_t i = 0; i < log->commits.size(); ++i) {
        EXPECT_EQ(log->commits[i].zones, stored) << "commit " << i;
        EXPECT_EQ(log->commits[i].money, 321) << "commit " << i;
    }
}

}  // namespace
}  // namespace ts::test
