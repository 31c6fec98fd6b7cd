// A real game kept in a real save file: twenty minutes of the autopilot, stopped, then the same
// file opened by a second game. Every stored key is the same after the restore, and the shop is
// back as it was: money, zones, shelves, cash desks, parts, upgrades, boosters, tutorial.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../autopilot/ShopRun.h"
#include "SaveFileSupport.h"
#include "app/GameStats.h"
#include "app/SqlitePreferences.h"
#include "autopilot/Autopilot.h"
#include "boosters/Booster.h"
#include "constructor/ToyPartButton.h"
#include "persistence/SaveLoadSystem.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ShelfMarker.h"
#include "tutorial/TutorialHandler.h"
#include "world/Player.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

// What a player sees of the shop, gathered from the scene.
struct ShopState {
    int money = 0;
    std::vector<std::string> zones;  // names of the registered zones, sorted
    std::map<int, int> shelves;      // shelf id -> toys
    std::map<int, int> desks;        // desk id -> money stacks
    std::vector<int> ownedParts;     // part button ids, sorted
    std::map<std::string, int> upgrades;
    std::map<std::string, int> boosters;
    int stage = 0;
};

ShopState Look(Scene& scene) {
    ShopState s;
    if (const Player* p = scene.FindObjectOfType<Player>()) s.money = p->GetMoney();
    if (const ZonesHandler* z = scene.FindObjectOfType<ZonesHandler>()) {
        for (const Ref<Zone>& ref : z->Zones())
            if (const Zone* zone = ref.Get()) s.zones.push_back(zone->gameObject().name);
        for (ContainerZone* c : z->GetContainerZones(PortableType::Any, true)) {
            if (const ShelfMarker* m = c->GetComponent<ShelfMarker>()) s.shelves[m->ShelfId()] = c->GetCount();
            if (const CashMachineMarker* m = c->GetComponent<CashMachineMarker>()) s.desks[m->CashDeskId()] = c->GetCount();
        }
    }
    std::sort(s.zones.begin(), s.zones.end());
    for (const ToyPartButton* b : scene.FindObjectsOfType<ToyPartButton>(true))
        if (!b->_isPaid) s.ownedParts.push_back(b->SaveId());
    std::sort(s.ownedParts.begin(), s.ownedParts.end());
    if (const UpgradesPopup* popup = scene.FindObjectOfType<UpgradesPopup>(true))
        for (const Ref<UpgradePanel>& p : popup->UpgradePanels)
            if (const UpgradePanel* panel = p.Get()) s.upgrades[SaveLoadSystem::UpgradeKey(*panel)] = panel->_level;
    for (const Booster* b : scene.FindObjectsOfType<Booster>(true)) s.boosters[b->GetPlacementName()] = b->_durationMinutes;
    if (const TutorialHandler* t = scene.FindObjectOfType<TutorialHandler>(true)) s.stage = t->Stage();
    return s;
}

// The game's shop on a save file, as `toyshop --save FILE` runs it.
struct FileGame {
    FileGame(const std::string& path, bool withBot) {
        Random::Global().Seed(7);
        scene.SetPreferences(SqlitePreferences::Open(path));
        LoadSceneFile(scene, ShopSceneFile());
        if (withBot) bot = std::make_unique<Autopilot>(scene, 7);
    }
    void Seconds(double s) {
        for (long i = 0, n = static_cast<long>(s / ShopRun::kStep + 0.5); i < n; ++i) {
            if (bot) bot->Tick();
            scene.Step(ShopRun::kStep);
        }
    }
    Scene scene;
    std::unique_ptr<Autopilot> bot;
};

int StoredInt(const std::map<std::string, std::string>& keys, const std::string& key) {
    auto it = keys.find(key);
    return it != keys.end() && it->second.starts_with("i:") ? std::stoi(it->second.substr(2)) : -1;
}

TEST(SaveRoundTrip, TwentyMinutesOfPlayComeBackKeyByKeyAndInTheShop) {
    const fs::path dir = fs::temp_directory_path() / ("toyshop-roundtrip-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "save.db").string();
    Log::SetMinimumLevel(LogLevel::Error);

    ShopState played;
    {
        FileGame game(file, true);
        game.Seconds(20 * 60);
        played = Look(game.scene);
    }
    const auto stored = ReadSaveKeys(file);
    ASSERT_FALSE(stored.empty());
    // The play got somewhere worth restoring.
    EXPECT_EQ(StoredInt(stored, "Player_money"), played.money);
    EXPECT_EQ(StoredInt(stored, "Tutorial_stages"), 7);
    EXPECT_FALSE(played.ownedParts.empty());

    ShopState restored;
    {
        FileGame game(file, false);
        game.Seconds(5.0);  // the five colours and the upgrades
        const SaveLoadSystem* save = game.scene.FindObjectOfType<SaveLoadSystem>();
        ASSERT_TRUE(save && save->IsRestoreDone() && save->IsUpgradeRestoreDone());
        restored = Look(game.scene);
    }
    Log::SetMinimumLevel(LogLevel::Debug);

    // Key by key: the restore wrote back exactly what it read.
    const auto after = ReadSaveKeys(file);
    for (const auto& [key, value] : stored) {
        auto it = after.find(key);
        EXPECT_TRUE(it != after.end() && it->second == value)
            << key << ": stored " << value << ", after the restore " << (it == after.end() ? "missing" : it->second);
    }
    for (const auto& [key, value] : after) EXPECT_TRUE(stored.count(key)) << "new key after the restore: " << key;

    // In the shop.
    EXPECT_EQ(restored.money, played.money);
    EXPECT_EQ(restored.zones, played.zones);
    EXPECT_EQ(restored.ownedParts, played.ownedParts);
    EXPECT_EQ(restored.upgrades, played.upgrades);
    EXPECT_EQ(restored.boosters, played.boosters);
    EXPECT_EQ(restored.stage, 7);
    // Shelves and desks hold what was stored for them (a toy still in flight at the stop was
    // not on its shelf yet, so the stored count is the one to meet).
    for (const auto& [id, count] : restored.shelves) {
        const int key = StoredInt(stored, std::to_string(id));
        EXPECT_EQ(count, std::max(0, key)) << "shelf " << id;
    }
    for (const auto& [id, count] : restored.desks) {
        const int key = StoredInt(stored, "CashMachine-" + std::to_string(id));
        EXPECT_EQ(count, std::max(0, key)) << "desk " << id;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ts::test
