// A real game kept in a real save file: twenty minutes of the autopilot, stopped, then the same
// file opened by a second game. Every stored key is the same after the restore, and the shop is
// back as it was: money, zones, shelves, cash desks, parts, upgrades, boosters, tutorial.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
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
#include "world/Container.h"
#include "world/Player.h"
#include "world/Toy.h"
#include "customers/GiftBoxesZone.h"
#include "progression/NewArea.h"
#include "staff/Carrier.h"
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
    std::map<int, bool> areas;                        // area number -> open
    std::map<std::string, bool> stations;             // cashier station -> staffed
    std::vector<std::string> carriers;                // each carrier's area, speed and stack, sorted
    std::map<int, std::multiset<int>> shelfPrices;    // shelf id -> the prices of its toys
    float playerSpeed = 0.0f;
    int playerStack = 0;
    bool stackBoosted = false;
};

// The cash desks among the registered zones: their ids and what each holds.
std::map<int, int> Desks(Scene& scene) {
    std::map<int, int> desks;
    if (const ZonesHandler* z = scene.FindObjectOfType<ZonesHandler>())
        for (ContainerZone* c : z->GetContainerZones(PortableType::Any, true))
            if (const CashMachineMarker* m = c->GetComponent<CashMachineMarker>()) desks[m->CashDeskId()] = c->GetCount();
    return desks;
}

ShopState Look(Scene& scene) {
    ShopState s;
    if (const Player* p = scene.FindObjectOfType<Player>()) {
        s.money = p->GetMoney();
        s.playerSpeed = p->BaseMoveSpeed();
        s.stackBoosted = p->IsStackBoosterActive();
        if (const Container* inv = p->PlayerInventory.Get()) s.playerStack = inv->_maxItems;
    }
    if (const ZonesHandler* z = scene.FindObjectOfType<ZonesHandler>()) {
        for (const Ref<Zone>& ref : z->Zones())
            if (const Zone* zone = ref.Get()) s.zones.push_back(zone->gameObject().name);
        for (ContainerZone* c : z->GetContainerZones(PortableType::Any, true)) {
            if (const ShelfMarker* m = c->GetComponent<ShelfMarker>()) {
                s.shelves[m->ShelfId()] = c->GetCount();
                if (const Container* shelf = c->ZoneContainer())
                    for (IPortable* item : shelf->GetItems())
                        if (const auto* toy = dynamic_cast<const Toy*>(item)) s.shelfPrices[m->ShelfId()].insert(toy->GetPrice());
            }
        }
    }
    s.desks = Desks(scene);
    std::sort(s.zones.begin(), s.zones.end());
    for (const ToyPartButton* b : scene.FindObjectsOfType<ToyPartButton>(true))
        if (!b->_isPaid) s.ownedParts.push_back(b->SaveId());
    std::sort(s.ownedParts.begin(), s.ownedParts.end());
    if (const UpgradesPopup* popup = scene.FindObjectOfType<UpgradesPopup>(true))
        for (const Ref<UpgradePanel>& p : popup->UpgradePanels)
            if (const UpgradePanel* panel = p.Get()) s.upgrades[SaveLoadSystem::UpgradeKey(*panel)] = panel->_level;
    for (const Booster* b : scene.FindObjectsOfType<Booster>(true)) s.boosters[b->GetPlacementName()] = b->_durationMinutes;
    if (const TutorialHandler* t = scene.FindObjectOfType<TutorialHandler>(true)) s.stage = t->Stage();
    for (const NewArea* a : scene.FindObjectsOfType<NewArea>(true)) s.areas[a->_areaNumber] = a->IsOpen();
    for (const CashMachineMarker* m : scene.FindObjectsOfType<CashMachineMarker>(true))
        s.stations["desk " + std::to_string(m->CashDeskId())] = m->IsStaffed();
    for (const GiftBoxesZone* g : scene.FindObjectsOfType<GiftBoxesZone>(true)) s.stations[g->gameObject().name] = g->IsStaffed();
    for (const Carrier* c : scene.FindObjectsOfType<Carrier>()) {
        const Container* inv = c->_inventory.Get();
        s.carriers.push_back(std::to_string(c->_speed) + "/" + std::to_string(inv ? inv->_maxItems : -1));
    }
    std::sort(s.carriers.begin(), s.carriers.end());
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
        // Stopped at a moment a desk's money is stored, so the desks have something to give back.
        auto deskHolds = [&] {
            for (const auto& [id, count] : Desks(game.scene))
                if (game.scene.preferences().GetInt("CashMachine-" + std::to_string(id), 0) > 0) return true;
            return false;
        };
        for (int i = 0; i < 180 * 60 && !deskHolds(); ++i) game.Seconds(ShopRun::kStep);
        played = Look(game.scene);
    }
    const auto stored = ReadSaveKeys(file);
    ASSERT_FALSE(stored.empty());
    // The play got somewhere worth restoring: zones beyond the first area with their staff,
    // parts, upgrades, grown boosters, toys on the shelves and money on a desk.
    EXPECT_EQ(StoredInt(stored, "Player_money"), played.money);
    EXPECT_EQ(StoredInt(stored, "Tutorial_stages"), 7);
    EXPECT_FALSE(played.ownedParts.empty());
    EXPECT_GE(std::count(played.areas.begin(), played.areas.end(), std::pair<const int, bool>(2, true)), 1) << "the second hall is not open";
    EXPECT_FALSE(played.carriers.empty());
    EXPECT_GE(std::count_if(played.stations.begin(), played.stations.end(), [](const auto& s) { return s.second; }), 2)
        << "no cashier and gift wrapper hired";
    EXPECT_TRUE(std::any_of(played.upgrades.begin(), played.upgrades.end(), [](const auto& u) { return u.second > 1; }));
    EXPECT_TRUE(std::any_of(played.boosters.begin(), played.boosters.end(), [&](const auto& b) {
        return StoredInt(stored, b.first) > 0;
    })) << "no booster's duration was stored";
    EXPECT_TRUE(std::any_of(played.shelves.begin(), played.shelves.end(), [](const auto& s) { return s.second > 0; }));
    EXPECT_TRUE(std::any_of(played.desks.begin(), played.desks.end(), [&](const auto& d) {
        return StoredInt(stored, "CashMachine-" + std::to_string(d.first)) > 0;
    })) << "no money stored on a desk";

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
    EXPECT_EQ(restored.areas, played.areas);
    EXPECT_EQ(restored.stations, played.stations);
    EXPECT_EQ(restored.carriers, played.carriers);
    EXPECT_EQ(restored.playerSpeed, played.playerSpeed);
    // A running stack booster is not kept (only its next duration is): its stack is not the
    // player's own.
    if (played.stackBoosted) {
        EXPECT_LT(restored.playerStack, played.playerStack);
    } else {
        EXPECT_EQ(restored.playerStack, played.playerStack);
    }
    // The same shelves and desks, holding what was stored for them (a toy still in flight at
    // the stop was not on its shelf yet, so the stored count is the one to meet).
    auto ids = [](const std::map<int, int>& m) {
        std::vector<int> out;
        for (const auto& [id, count] : m) out.push_back(id);
        return out;
    };
    EXPECT_EQ(ids(restored.shelves), ids(played.shelves));
    EXPECT_EQ(ids(restored.desks), ids(played.desks));
    for (const auto& [id, count] : restored.shelves) {
        const int key = StoredInt(stored, std::to_string(id));
        EXPECT_EQ(count, std::max(0, key)) << "shelf " << id;
    }
    for (const auto& [id, count] : restored.desks) {
        const int key = StoredInt(stored, "CashMachine-" + std::to_string(id));
        EXPECT_EQ(count, std::max(0, key)) << "desk " << id;
    }
    // Restored shelves carry their colour's design as the line makes it, which is never
    // cheaper than a toy the shelf held.
    for (const auto& [id, prices] : restored.shelfPrices) {
        if (prices.empty()) continue;
        EXPECT_EQ(*prices.begin(), *prices.rbegin()) << "shelf " << id << " holds two designs";
        const std::multiset<int>& was = played.shelfPrices[id];
        if (!was.empty()) {
            EXPECT_GE(*prices.begin(), *was.rbegin()) << "shelf " << id;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ts::test
