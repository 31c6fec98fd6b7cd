// The game's own binary given bad input, as a careless or hostile user would: each command line
// ends with exit code 2 and one line on stderr naming the option or the file, and whatever it was
// pointed at is left exactly as it was. Runs as an unprivileged user (see Unprivileged.h).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Unprivileged.h"
#include "app/SqlitePreferences.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

struct GameRun {
    // Stays -1 when the pipe or fork fails or the game dies from a signal, so such a run can match
    // neither 0 nor 2.
    int exitCode = -1;
    std::string err;
};

using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;  // nullopt: unset

// Forks and runs the real binary with `args`, changing rights, folder and environment in the child
// so the test process keeps its own. The child's stderr goes into a pipe, which the parent reads
// to its end before collecting the exit code. Standard output is thrown away.
GameRun RunGame(const std::vector<std::string>& args, const EnvChanges& env, const fs::path& cwd) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        // Failed preparation ends with 120 and a failed exec with 121. Neither is a code the tests
        // expect, so a broken setup cannot pass for a refusal. `_exit` skips the exit handlers and
        // stream buffers copied from the test process.
        if (!DropRoot() || ::chdir(cwd.c_str()) != 0) ::_exit(120);
        for (const auto& [name, value] : env) {
            // An unset variable and an empty one are different inputs to the game, so nullopt
            // removes the name instead of setting it to "".
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        std::vector<char*> argv;
        std::string binary = TOYSHOP_GAME_BINARY;
        argv.push_back(binary.data());
        // execv wants pointers to mutable characters, so the arguments are copied. `argv` points
        // into these strings, which must neither move nor be destroyed before the exec.
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(121);
    }
    ::close(pipeFds[1]);
    GameRun run;
    char buffer[4096];
    // Reads until end of file, which comes only once every write end is closed; that is why the
    // parent closed its own above. Reading comes before waitpid because a child that fills the
    // pipe would block on its write while the parent waited for it to exit.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    // The check on `pid` matters after a failed fork: waitpid with -1 would wait for any child of
    // the test process.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// Makes a genuine save through the game's own store, so the read-only cases are refused for their
// permissions and not for bad content. A failed ASSERT leaves only this helper, so the test has to
// look for it afterwards.
void MakeSave(const fs::path& path) {
    auto store = SqlitePreferences::Open(path.string());
    ASSERT_TRUE(store);
    store->SetInt("progress", 7);
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the game starts. Binary mode writes the text byte for byte.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// One bad command line. `make` runs inside the test and not when the table is built, because the
// folder it fills exists only once the fixture has been constructed.
struct Refusal {
    // Becomes part of both the test's name and its folder's name, so it must be unique and made of
    // letters, digits or underscores.
    std::string name;
    // Builds what the command line points at inside `dir`; returns the arguments.
    std::function<std::vector<std::string>(const fs::path& dir)> make;
    std::vector<std::string> mustMention;  // "{dir}" stands for the case's folder
    EnvChanges env = {};
};

class CommandLineRefusal : public ::testing::TestWithParam<Refusal> {
protected:
    // The process id and case name keep cases apart when test processes run side by side. Removing
    // the folder first clears what an earlier process with the same id may have left.
    CommandLineRefusal()
        : dir_(fs::temp_directory_path() / ("toyshop-refusal-" + std::to_string(::getpid()) + "-" + GetParam().name)) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~CommandLineRefusal() override {
        std::error_code ec;
        // Gives the owner full rights back before deleting, since files cannot be removed from a
        // folder without write permission. The iterator enters a folder only on its next step,
        // after the loop body has opened that folder up.
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_P(CommandLineRefusal, ExitsWithTwoAndOneLineNamingWhatIsWrong) {
    std::vector<std::string> args = GetParam().make(dir_);
    // A fatal failure inside `make` ends only the helper it happened in, so without this check the
    // game would run against a half-built case.
    if (HasFatalFailure()) return;
    // Goes in front, so a case with its own "--seconds" has it later on the command line. Zero
    // seconds asks for no play if a case is accepted by mistake.
    args.insert(args.begin(), {"--headless", "--seconds", "0"});
    // Taken after `make` has built its files and set their permissions, so any difference found
    // later comes from the run itself.
    const auto before = Snapshot(dir_);
    const GameRun run = RunGame(args, GetParam().env, dir_);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    ASSERT_FALSE(run.err.empty());
    // The first line break must also be the last character, which allows exactly one line.
    // "toyshop: x\n" has 11 characters and its break at index 10, so it passes; a second line or a
    // missing break fails.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line:\n" << run.err;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(run.err.rfind("toyshop: ", 0), 0u) << run.err;
    // Copied by value because the placeholder is replaced in it. Only the first "{dir}" in a
    // string is filled in, and 5 is the length of that placeholder.
    for (std::string part : GetParam().mustMention) {
        if (auto at = part.find("{dir}"); at != std::string::npos) part.replace(at, 5, dir_.string());
        EXPECT_NE(run.err.find(part), std::string::npos) << "expected \"" << part << "\" in: " << run.err;
    }
    EXPECT_EQ(Snapshot(dir_), before) << "nothing it was pointed at was renamed, created or changed";
}

// Builds well-formed JSON, so the nesting itself must be what is refused. Deep(1) gives
// {"objects": [{"name": "A", "children": []}]}, and each further level adds one object and one
// list.
std::string Deep(int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "A", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

// Passes "--no-save" so that the scene is the only thing the game can object to, whatever save the
// user running the tests has.
std::vector<std::string> SceneArgs(const fs::path& dir, const std::string& text) {
    WriteText(dir / "scene.json", text);
    return {"--no-save", "--scene", (dir / "scene.json").string()};
}

const EnvChanges kNoHomes = {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}};

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefusal,
    ::testing::Values(
        Refusal{"SecondsBeyondAnyRun", [](const fs::path&) { return std::vector<std::string>{"--no-save", "--seconds", "1e300"}; },
                {"--seconds", "1e300"}},
        Refusal{"SecondsThatWouldFillMemory", [](const fs::path&) { return std::vector<std::string>{"--no-save", "--seconds", "1e9"}; },
                {"--seconds"}},
        Refusal{"AStepTooSmallToCount", [](const fs::path&) { return std::vector<std::string>{"--no-save", "--step", "1e-300"}; },
                {"--step", "1e-300"}},
        Refusal{"AnEmptySaveName", [](const fs::path&) { return std::vector<std::string>{"--save", ""}; }, {"--save", "empty"}},
        Refusal{"AWindowToOpenWithoutAPicture", [](const fs::path&) { return std::vector<std::string>{"--no-save", "--open", "rating"}; },
                {"--open", "--screenshot"}},
        Refusal{"AWindowTheGameDoesNotHave",
                [](const fs::path& dir) {
                    // A screenshot path is given here, unlike in the case before, so the complaint
                    // has to be about the window's name and not about the missing picture.
                    return std::vector<std::string>{"--no-save", "--screenshot", (dir / "shot.png").string(), "--open", "inventory"};
                },
                {"--open", "inventory"}},
        Refusal{"ASceneThatIsAFolder",
                [](const fs::path& dir) {
                    fs::create_directory(dir / "content");
                    return std::vector<std::string>{"--no-save", "--scene", (dir / "content").string()};
                },
                {"{dir}/content", "is a directory"}},
        Refusal{"ASceneThatNeverEnds", [](const fs::path&) { return std::vector<std::string>{"--no-save", "--scene", "/dev/zero"}; },
                {"/dev/zero", "too large"}},
        Refusal{"ASceneLargerThanTheCap",
                [](const fs::path& dir) {
                    WriteText(dir / "big.json", "");
                    // Grows the empty file to 40 * 1048576 = 41943040 bytes without the test
                    // having to produce that much text.
                    fs::resize_file(dir / "big.json", 40u << 20);
                    return std::vector<std::string>{"--no-save", "--scene", (dir / "big.json").string()};
                },
                {"{dir}/big.json", "too large"}},
        Refusal{"ChildrenNestedTenThousandDeep", [](const fs::path& dir) { return SceneArgs(dir, Deep(10000)); },
                {"{dir}/scene.json", "nested deeper than"}},
        Refusal{"ANumberOutOfRange",
                [](const fs::path& dir) { return SceneArgs(dir, R"({"objects": [{"name": "Far", "position": [1e400, 0, 0]}]})"); },
                {"{dir}/scene.json", "object Far", "position", "out of range"}},
        Refusal{"AFloatBeyondAnInt",
                [](const fs::path& dir) {
                    // 1e30 is a whole number that a float can hold, but it lies far beyond the
                    // 32-bit limit of 2147483647. The message must lead to the field through its
                    // object and component.
                    return SceneArgs(dir, R"({"objects": [{"name": "Box", "components": [{"type": "Container", "_maxItems": 1e30}]}]})");
                },
                {"{dir}/scene.json", "object Box", "component Container", "_maxItems", "32 bits"}},
        Refusal{"AnIncludeOfAnAbsolutePath",
                [](const fs::path& dir) { return SceneArgs(dir, R"({"include": ["/etc/passwd"]})"); },
                {"{dir}/scene.json", "include", "relative path"}},
        Refusal{"AnIncludeOutOfTheFolder",
                [](const fs::path& dir) { return SceneArgs(dir, R"({"include": ["../../etc/passwd"]})"); },
                {"{dir}/scene.json", "leaves the scene's folder"}},
        Refusal{"ASaveThatIsAFolder",
                [](const fs::path& dir) {
                    fs::create_directory(dir / "save.db");
                    // Puts something of the user's inside the folder, so the case is not just
                    // about an empty one.
                    WriteText(dir / "save.db" / "keep.txt", "mine");
                    return std::vector<std::string>{"--save", (dir / "save.db").string()};
                },
                {"{dir}/save.db", "is a directory"}},
        Refusal{"ASaveThatIsAFifo",
                [](const fs::path& dir) {
                    ::mkfifo((dir / "save.db").c_str(), 0666);
                    // Opening a FIFO for reading normally waits for a writer, and none ever comes
                    // here, so the game must recognise the kind of file instead of hanging.
                    return std::vector<std::string>{"--save", (dir / "save.db").string()};
                },
                {"{dir}/save.db", "FIFO"}},
        Refusal{"AFreshStartOnAFolder",
                [](const fs::path& dir) {
                    fs::create_directory(dir / "save.db");
                    // Starting afresh must not be taken as leave to clear away a folder that
                    // happens to stand at the save's path.
                    return std::vector<std::string>{"--fresh", "--save", (dir / "save.db").string()};
                },
                {"{dir}/save.db", "is a directory"}},
        Refusal{"AReadOnlySave",
                [](const fs::path& dir) {
                    MakeSave(dir / "save.db");
                    GiveToChild(dir);
                    GiveToChild(dir / "save.db");
                    // Permissions are lowered last, since the save has to be written first. Here
                    // the file is read-only while its folder is left alone.
                    fs::permissions(dir / "save.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                    return std::vector<std::string>{"--save", (dir / "save.db").string()};
                },
                {"{dir}/save.db", "cannot be written"}},
        Refusal{"ASaveInAReadOnlyFolder",
                [](const fs::path& dir) {
                    fs::create_directory(dir / "saves");
                    MakeSave(dir / "saves" / "save.db");
                    GiveToChild(dir / "saves" / "save.db");
                    GiveToChild(dir / "saves");
                    // The reverse of the case above: the save keeps its own permissions but its
                    // folder loses write access. SQLite normally creates its journal beside the
                    // database, so a writable file alone is not enough.
                    fs::permissions(dir / "saves", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
                    return std::vector<std::string>{"--save", (dir / "saves" / "save.db").string()};
                },
                {"{dir}/saves/save.db", "cannot be written"}},
        Refusal{"NoHomeAndNoDataFolder", [](const fs::path&) { return std::vector<std::string>{}; }, {"HOME", "XDG_DATA_HOME", "--save"},
                kNoHomes},
        Refusal{"ARelativeDataFolderAndNoHome", [](const fs::path&) { return std::vector<std::string>{}; }, {"XDG_DATA_HOME"},
                {{"HOME", std::nullopt}, {"XDG_DATA_HOME", "relative/data"}}}),
    [](const auto& info) { return info.param.name; });

// The accepted counterpart of the last refusal: the same kind of relative XDG_DATA_HOME, but with
// a HOME to fall back on, so the run must succeed.
TEST(CommandLineSavePlace, ARelativeDataFolderIsIgnoredForHome) {
    const fs::path dir = fs::temp_directory_path() / ("toyshop-xdg-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    GiveToChild(dir / "home");
    // The working folder is also `home`, so a relative data folder that was wrongly used would
    // appear as home/relative, where the check below looks. No "--save" or "--no-save" is passed,
    // which leaves the choice of place to the game.
    const GameRun run = RunGame({"--headless", "--seconds", "0", "--report", (dir / "home" / "report.json").string()},
                                {{"HOME", (dir / "home").string()}, {"XDG_DATA_HOME", "relative"}}, dir / "home");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // This is the default place under HOME when XDG_DATA_HOME gives no usable absolute path.
    EXPECT_TRUE(fs::exists(dir / "home" / ".local" / "share" / "toyshop" / "save.db"));
    EXPECT_FALSE(fs::exists(dir / "home" / "relative")) << "a relative XDG_DATA_HOME is not used";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ts::test
