// A save file that is not a save: the game starts afresh, the file is kept aside, and the player
// is told once, in the log and in the window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/Options.h"
#include "persistence/SaveLoadSystem.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Text.h"
#include "world/Player.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

// Puts a text file where the save should be and removes its directory at the end. `save` is built
// from `dir`, so `dir` must stay declared first; both are set before the constructor body runs.
struct DamagedFile {
    DamagedFile() : dir(fs::temp_directory_path() / ("toyshop-damaged-" + std::to_string(::getpid()))) {
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the text is written out
        // before a game opens the file.
        std::ofstream(save) << "this is not a database, whatever its name says\n";
    }
    ~DamagedFile() { fs::remove_all(dir); }
    fs::path dir;
    std::string save = (dir / "save.db").string();
};

TEST(DamagedStore, TheWindowSaysSoOnceAndTheGameStartsAfresh) {
    DamagedFile f;
    Options options;
    options.save = f.save;
    Log::SetMinimumLevel(LogLevel::Error);
    std::string error;
    auto session = StartGameSession(options, error);
    // Put back before the first ASSERT, which would leave the test early and keep later tests
    // quiet.
    Log::SetMinimumLevel(LogLevel::Debug);
    ASSERT_TRUE(session) << error;
    EXPECT_FALSE(session->saveProblem.empty());
    EXPECT_TRUE(fs::exists(f.save + ".damaged-1"));

    Scene& scene = *session->scene;
    const SaveLoadSystem* save = scene.FindObjectOfType<SaveLoadSystem>();
    ASSERT_NE(save, nullptr);
    const GameObject* notice = save->_damagedSaveNotice.Get();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->activeInHierarchy());
    const std::string shown = save->_damagedSaveText->text;
    EXPECT_NE(shown.find("damaged"), std::string::npos) << shown;
    // The notice must carry the session's own problem text, not just a general warning.
    EXPECT_NE(shown.find(session->saveProblem), std::string::npos) << shown;

    const int startMoney = scene.FindObjectOfType<Player>()->GetMoney();
    // Half a second past the notice's time, in steps of 1/60 s: a notice of 4 s would give 4.5 *
    // 60 = 270 steps.
    for (int i = 0; i < static_cast<int>((save->_noticeSeconds + 0.5f) * 60); ++i) scene.Step(1.0f / 60.0f);
    EXPECT_FALSE(notice->activeInHierarchy());
    EXPECT_EQ(scene.FindObjectOfType<Player>()->GetMoney(), startMoney);
}

TEST(DamagedStore, AHeadlessRunSaysItOnce) {
    DamagedFile f;
    const std::string out = (f.dir / "out.txt").string();
    // `2>&1` comes after the redirect to the file, so both output streams land in it and a message
    // on either is counted.
    const std::string cmd = std::string(TOYSHOP_GAME_BINARY) + " --headless --seconds 2 --save " + f.save + " --report " +
                            (f.dir / "r.json").string() + " > " + out + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    std::string line;
    int told = 0;
    // Counts lines, not occurrences: a repeated message adds to the total, the phrase twice in one
    // line does not.
    while (std::getline(in, line))
        if (line.find("is damaged") != std::string::npos) ++told;
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace ts::test
