// Fuzz target: loading a save. The first byte picks how the rest is read: as the bytes of the save
// file itself (a damaged or hand-edited file), or as rows written through the store (any key and
// value a save can hold). The store must open or refuse, and the shipped game must then start on
// it and run a few frames.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "app/SqlitePreferences.h"
#include "platform/SceneLoader.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = fs::temp_directory_path() / ("toyshop-savefuzz-" + std::to_string(::getpid()));
    return folder;
}

// Keys the game keeps, so that rows reach the code that reads them; other keys come from the input.
const char* const kKeys[] = {"SpeedBooster",          "MoneyBooster",       "StackBooster",
                             "IsBlueTutorialFinished", "IsRedTutorialFinished", "IsTutorialFinished",
                             "FirstOpenConveyorOfNumber1", "FirstBoughtConveyor", "Player_money",
                             "Bought_zones",           "Unlocked_parts",     "Tutorial_stages",
                             "SpendTimeSpan",          "IsPrivacyAccept",    "RateUsDone"};

std::string TakeText(const uint8_t*& p, const uint8_t* end) {
    if (p >= end) return {};
    const size_t wanted = *p++;
    const size_t n = std::min(wanted, static_cast<size_t>(end - p));
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ts::fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    const std::string path = (Folder() / "save.db").string();
    const uint8_t* p = data + 1;
    const uint8_t* end = data + size;
    if ((data[0] & 1) == 0) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(p), end - p);
    } else {
        auto writer = ts::SqlitePreferences::Open(path);
        if (!writer) return 0;
        while (p < end) {
            const uint8_t op = *p++;
            const std::string key = (op & 0x80) ? TakeText(p, end) : kKeys[(op & 0x3f) % std::size(kKeys)];
            if (op & 0x40) {
                writer->SetString(key, TakeText(p, end));
            } else {
                uint32_t bits = 0;
                for (int i = 0; i < 4 && p < end; ++i) bits = (bits << 8) | *p++;
                writer->SetInt(key, static_cast<int>(bits));
            }
        }
        writer->Save();
    }
    std::string report;
    auto store = ts::SqlitePreferences::Open(path, &report);
    if (store) {
        ts::Scene scene;
        scene.SetPreferences(std::move(store));
        try {
            ts::LoadSceneFile(scene, std::string(TOYSHOP_CONTENT_DIR) + "/scene.json");
        } catch (const ts::SceneLoadError& e) {
            std::fprintf(stderr, "SaveFuzz: the shipped scene did not load: %s\n", e.what());
            std::abort();  // the shipped scene always loads
        }
        ts::fuzz::StepBriefly(scene);
    }
    fs::remove_all(Folder());
    return 0;
}
