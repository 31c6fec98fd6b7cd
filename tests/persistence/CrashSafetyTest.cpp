// The save survives being killed: the game with the autopilot is killed (SIGKILL) at twenty
// moments, each time restarted from the same file. Every time the file opens cleanly, a game
// started on it gives back exactly what the file held (money, bought zones), bought zones never
// go back, and the play goes on from where it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "SaveFileSupport.h"
#include "platform/Fields.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 20;

// Starts the game headless with the autopilot on `save`; returns its process id.
pid_t StartBot(const std::string& save, int seed, const std::string& report) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const std::string seedText = std::to_string(seed);
    execl(TOYSHOP_GAME_BINARY, TOYSHOP_GAME_BINARY, "--headless", "--bot", "--save", save.c_str(), "--seconds", "100000",
          "--seed", seedText.c_str(), "--report", report.c_str(), static_cast<char*>(nullptr));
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

TEST(SaveCrashSafety, TwentyKillsLoseNothingCommitted) {
    const fs::path dir = fs::temp_directory_path() / ("toyshop-kill-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string save = (dir / "save.db").string();
    const std::string report = (dir / "report.json").string();
    std::mt19937 rng(20261230);
    // Sanitizer builds play several times slower: the same wall time would cover less play.
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kSlowdown = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr int kSlowdown = 8;
#else
    constexpr int kSlowdown = 1;
#endif
#else
    constexpr int kSlowdown = 1;
#endif
    std::uniform_int_distribution<int> killAfterMs(60 * kSlowdown, 400 * kSlowdown);

    std::string zonesBefore;
    int highestStage = 0;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        const pid_t pid = StartBot(save, k + 1, report);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended before it was killed";

        // The file as the kill left it (an open read-write replays the log, as the game does).
        ASSERT_EQ(IntegrityCheck(save), "ok");
        const auto committed = ReadSaveKeys(save);
        const int money = IntKey(committed, "Player_money");
        const std::string zones = TextKey(committed, "Bought_zones");
        EXPECT_TRUE(zones.starts_with(zonesBefore)) << "bought zones went back from '" << zonesBefore << "' to '" << zones << "'";
        zonesBefore = zones;
        highestStage = std::max(highestStage, IntKey(committed, "Tutorial_stages"));

        // A game started on it gives back exactly that: nothing lost, nothing made up. Without
        // the bot nothing spends or collects in these seconds.
        const std::string check = std::string(TOYSHOP_GAME_BINARY) + " --headless --save " + save +
                                  " --seconds 6 --report " + report + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(check.c_str()), 0);
        std::ifstream in(report);
        const Json r = Json::parse(in, nullptr, false);
        ASSERT_TRUE(r.is_object());
        if (money >= 0) {
            EXPECT_EQ(r["game"]["money"].get<int>(), money);
        }
        const auto after = ReadSaveKeys(save);
        if (money >= 0) {
            EXPECT_EQ(IntKey(after, "Player_money"), money);
        }
        EXPECT_EQ(TextKey(after, "Bought_zones"), zones);
    }
    // The play went on across the kills: the guided first play was finished along the way.
    EXPECT_EQ(highestStage, 7);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ts::test
