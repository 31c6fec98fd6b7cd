// --fresh keeps every earlier save: each goes to the next free .old-N with its WAL files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/GameSession.h"

namespace ts {
namespace {

// Round 1 must land in save.db.old-1; round 2 writes the same save name again and, with .old-1
// taken, must land in .old-2.
TEST(SaveAside, MovesEachSaveToTheNextFreeNameWithItsWalFiles) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("toyshop-aside-" + std::to_string(::getpid()));
    // A leftover folder from an earlier process with the same id could already hold .old-1 and
    // shift the numbers expected below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string save = (dir / "save.db").string();
    std::string error;
    EXPECT_TRUE(MoveSaveAside(save, error)) << "no save yet: nothing to move";

    for (int round = 1; round <= 2; ++round) {
        // The temporary stream closes at the semicolon, so the text is written out before the
        // move.
        std::ofstream(save) << "round " << round;
        std::ofstream(save + "-wal") << "wal";
        ASSERT_TRUE(MoveSaveAside(save, error)) << error;
        const std::string aside = save + ".old-" + std::to_string(round);
        EXPECT_TRUE(fs::exists(aside));
        EXPECT_TRUE(fs::exists(aside + "-wal"));
        EXPECT_FALSE(fs::exists(save));
        std::ifstream in(aside);
        std::string word;
        // Stays 0 if the file can't be read, which matches neither round.
        int n = 0;
        in >> word >> n;
        EXPECT_EQ(n, round) << "an earlier save was overwritten";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ts
