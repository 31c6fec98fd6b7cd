// The report's progress figures: zones bought, areas opened and when, staff hired, and the
// money curve, each counted from what the game announces in play (restores announce nothing).
#include <gtest/gtest.h>

#include "app/GameStats.h"
#include "platform/Fields.h"
#include "platform/Scene.h"
#include "progression/BuyZone.h"
#include "progression/NewArea.h"
#include "progression/ZonesBoughtAtStart.h"
#include "shopfloor/PassiveEarningZone.h"
#include "staff/Carrier.h"
#include "staff/CarrierOnceSpawner.h"
#include "staff/CarriersHandler.h"
#include "staff/WorkerSpawner.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

// Builds a small scene by hand, attaches a GameStats to it, then buys zones and spawns carriers by
// direct calls and reads the counters back. Run moves time on: the scene steps first and the stats
// tick after it, so a milestone's time is the sum of the Run calls made before the purchase. Buy
// and SpawnCarrier take a flag that separates play (false) from a restore (true), and the tests
// use both. Each test makes its own ProgressShop, so no count carries over.
constexpr float kDt = 0.05f;

// A shop of buy zones: the first opens area 2 and places a worker spawner, the second (switched
// on by the first) places nothing, the third opens area 3.
struct ProgressShop {
    ProgressShop() {
        scene.CreateObject("Zones").AddComponent<ZonesHandler>();
        GameObject& p = scene.CreateObject("Player");
        // The object stays off while its components are added and wired, so it goes live with
        // PlayerInventory already set. The Carriers object below follows the same order for its
        // _carrier template.
        p.SetActive(false);
        auto* stack = p.AddComponent<Container>();
        stack->_isPlayerContainer = true;
        player = p.AddComponent<Player>();
        player->PlayerInventory = stack;
        p.SetActive(true);

        GameObject& spawnerTemplate = scene.CreateObject("WorkerSpawner", &scene.PrefabRoot());
        workerSpawner = spawnerTemplate.AddComponent<WorkerSpawner>();

        GameObject& c = scene.CreateObject("Carriers");
        c.SetActive(false);
        GameObject& carrierTemplate = scene.CreateObject("Carrier", &scene.PrefabRoot());
        carrierTemplate.AddComponent<Container>();
        carriers = c.AddComponent<CarriersHandler>();
        carriers->_carrier = carrierTemplate.AddComponent<Carrier>();
        c.SetActive(true);

        // The order matters to the wiring below: areas[0] is area 2 and areas[1] is area 3.
        for (int area : {2, 3}) {
            GameObject& a = scene.CreateObject("Area" + std::to_string(area));
            NewArea* marker = a.AddComponent<NewArea>();
            marker->_areaNumber = area;
            areas.push_back(marker);
        }
        first = AddBuyZone("First", true);
        second = AddBuyZone("Second", false);
        third = AddBuyZone("Third", true);
        first->_zoneToSpawn = workerSpawner;
        first->_areaToOpen = areas[0];
        first->_zonesToUnlock = {second};
        third->_areaToOpen = areas[1];
        // Created last, when the zones and areas it reports on are already in the scene.
        stats = std::make_unique<GameStats>(scene);
    }

    // The cost is set while the object is off; `active` then decides whether the zone is on from
    // the start or waits for another zone to unlock it.
    BuyZone* AddBuyZone(const std::string& name, bool active) {
        GameObject& o = scene.CreateObject(name);
        o.SetActive(false);
        BuyZone* zone = o.AddComponent<BuyZone>();
        zone->_cost = 10;
        o.SetActive(active);
        return zone;
    }

    void Run(double seconds) {
        // The small margin absorbs rounding in the summed steps, so Run(1.0) makes 20 steps of
        // 0.05 and never a 21st because the sum fell just short of 1.
        for (double t = 0.0; t < seconds - 1e-6; t += kDt) {
            scene.Step(kDt);
            stats->Tick();
        }
    }

    // Declared before stats, so it is destroyed after it: GameStats is built on this scene and
    // must not outlive it.
    Scene scene;
    Player* player = nullptr;
    WorkerSpawner* workerSpawner = nullptr;
    CarriersHandler* carriers = nullptr;
    std::vector<NewArea*> areas;
    BuyZone *first = nullptr, *second = nullptr, *third = nullptr;
    std::unique_ptr<GameStats> stats;
};

TEST(GameStatsProgress, PurchasesAreasAndStaffAreCountedWithTheMomentsTheyHappened) {
    ProgressShop shop;
    shop.Run(1.0);
    Json j = shop.stats->ToJson();
    EXPECT_TRUE(j["milestones"]["area_2_opened"].is_null());
    EXPECT_TRUE(j["milestones"]["area_3_opened"].is_null());
    EXPECT_TRUE(j["milestones"]["all_zones_bought"].is_null());

    shop.first->Buy(false);
    shop.Run(1.0);
    // Raises only the zone count, to 2: this zone has no spawner and no area, so the one worker
    // and the one area both come from the first zone.
    shop.second->Buy(false);
    shop.carriers->SpawnCarrier(2, false, nullptr);
    shop.Run(1.0);
    EXPECT_EQ(shop.stats->zonesBought, 2);
    EXPECT_EQ(shop.stats->workersHired, 1);
    EXPECT_EQ(shop.stats->carriersHired, 1);
    EXPECT_EQ(shop.stats->areasOpened, 1);
    j = shop.stats->ToJson();
    EXPECT_NEAR(j["milestones"]["area_2_opened"].get<double>(), 1.0, 1e-3);
    EXPECT_TRUE(j["milestones"]["area_3_opened"].is_null());
    EXPECT_TRUE(j["milestones"]["all_zones_bought"].is_null()) << "the third zone is left";

    // No frame runs between this purchase and the report, so the counts must change at the
    // announcement and not at the next Tick. Three Run(1.0) calls came before it, hence 3.0 for
    // both the area and the last zone.
    shop.third->Buy(false);
    j = shop.stats->ToJson();
    EXPECT_EQ(j["zones_bought"], 3);
    EXPECT_EQ(j["areas_opened"], 2);
    EXPECT_EQ(j["workers_hired"], 1);
    EXPECT_EQ(j["carriers_hired"], 1);
    EXPECT_NEAR(j["milestones"]["area_3_opened"].get<double>(), 3.0, 1e-3);
    EXPECT_NEAR(j["milestones"]["all_zones_bought"].get<double>(), 3.0, 1e-3);
}

TEST(GameStatsProgress, ARestoredGameHiresNobodyAndOpensNoArea) {
    ProgressShop shop;
    // The same zone that gives a worker and area 2 in the first test; with the restore flag set it
    // must leave both counts at 0.
    shop.first->Buy(true);
    shop.carriers->SpawnCarrier(1, true, nullptr);
    shop.Run(1.0);
    EXPECT_EQ(shop.stats->workersHired, 0);
    EXPECT_EQ(shop.stats->carriersHired, 0);
    EXPECT_EQ(shop.stats->areasOpened, 0);
    EXPECT_TRUE(shop.stats->ToJson()["milestones"]["area_2_opened"].is_null());
}

TEST(GameStatsProgress, StaffOfZonesBoughtAsTheSceneStartsCountAsHired) {
    // A scaled shop's copies are bought as the scene starts, standing for purchases in play.
    ProgressShop shop;
    GameObject& carrierZone = shop.scene.CreateObject("CarrierZone", &shop.scene.PrefabRoot());
    // Gives the second zone something to place, so the set-up yields one worker from the first
    // zone and one carrier from this one.
    shop.second->_zoneToSpawn = carrierZone.AddComponent<CarrierOnceSpawner>();
    ZonesHandler* zones = shop.scene.FindObjectOfType<ZonesHandler>();
    zones->_allBuyZone = {shop.first, shop.second, shop.third};
    GameObject& setUp = shop.scene.CreateObject("BoughtAtStart");
    // Kept off until _zones is filled, since the list has to be there when the component comes
    // alive.
    setUp.SetActive(false);
    setUp.AddComponent<ZonesBoughtAtStart>()->_zones = {shop.first, shop.second};
    setUp.SetActive(true);
    // Replaces the fixture's stats, which were built before the set-up object existed. Run ticks
    // through this pointer, so the new instance is the one that follows the scene from here.
    shop.stats = std::make_unique<GameStats>(shop.scene);
    shop.Run(1.0);
    EXPECT_EQ(shop.carriers->Carriers().size(), 1u);
    EXPECT_EQ(shop.stats->workersHired, 1);
    EXPECT_EQ(shop.stats->carriersHired, 1);
    // A later purchase in play counts as ever; the restore by the set-up is not counted twice.
    shop.third->_zoneToSpawn = shop.workerSpawner;
    // Uses the same worker spawner template as the first zone, so workers go from 1 to 2 while
    // carriers stay at 1.
    shop.third->Buy(false);
    EXPECT_EQ(shop.stats->workersHired, 2);
    EXPECT_EQ(shop.stats->carriersHired, 1);
}

TEST(GameStatsProgress, TheMoneyCurveTakesASampleEveryMinuteFromTheStart) {
    ProgressShop shop;
    // Earnings come from passive income (or customers); the wallet is credited when the money
    // is collected.
    auto* earner = shop.scene.CreateObject("Earner").AddComponent<PassiveEarningZone>();
    // Far longer than the 130 seconds played here, so the zone pays nothing by itself and the 50
    // raised below is the only income.
    earner->_passiveEarningDelay = 1.0e6f;
    shop.Run(30.0);
    // Raises money_earned only; the wallet changes with the separate AddMoney call. Both happen at
    // 30 s, so the sample at 60 s is the first to show them.
    earner->IncomePaid.Raise(*earner, 50);
    shop.player->AddMoney(50);
    shop.Run(60.0);
    // Happens at 90 s, between two samples: the one at 120 s shows money down from 50 to 30, while
    // money_earned stays at 50.
    ASSERT_TRUE(shop.player->TrySpend(20));
    shop.Run(40.0);
    const Json curve = shop.stats->ToJson()["money_curve"];
    // Play ends at 130 s, so samples fall at 0, 60 and 120. The size is asserted because the loop
    // indexes three entries.
    ASSERT_EQ(curve.size(), 3u) << curve.dump();
    const int expected[][3] = {{0, 0, 0}, {60, 50, 50}, {120, 30, 50}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(curve[i]["t"], expected[i][0]);
        EXPECT_EQ(curve[i]["money"], expected[i][1]);
        EXPECT_EQ(curve[i]["money_earned"], expected[i][2]);
    }
}

}  // namespace
}  // namespace ts::test
