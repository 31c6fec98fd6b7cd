// The scaled shops written by tools/make_shop.py --scale for measuring: K copies of the whole
// shop hold K times what the game's whole shop holds (conveyors, customer shelves, cash desks,
// gift counters, carriers, cashiers, entrances), every copy's staff works in its own areas, the
// navigation reaches every copy, and the autopilot plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "../autopilot/ShopRun.h"
#include "customers/CustomersHandler.h"
#include "customers/GiftBoxesZone.h"
#include "platform/navigation/NavMesh.h"
#include "progression/BuyZone.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "staff/Carrier.h"
#include "staff/WorkerSpawner.h"
#include "world/Container.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

#ifdef TOYSHOP_SCALED_SHOPS_DIR
std::string ScaledShopScene(int copies, bool open) {
    return std::string(TOYSHOP_SCALED_SHOPS_DIR) + "/x" + std::to_string(copies) + (open ? "-open" : "") + "/scene.json";
}
#endif

// Long enough for the hired cashiers to appear (they come half a second after their hire).
constexpr double kSettleSeconds = 2.0;

struct Holdings {
    int conveyors = 0, shelves = 0, desks = 0, giftCounters = 0, carriers = 0, cashiers = 0, entrances = 0;
    float spawnDelayMin = 0, spawnDelayMax = 0;
    std::set<int> carrierAreas;

    static Holdings Of(Scene& scene) {
        Holdings h;
        for (ConveyorZone* c : scene.FindObjectsOfType<ConveyorZone>())
            if (c->gameObject().activeInHierarchy()) ++h.conveyors;
        for (ContainerZone* z : scene.FindObjectsOfType<ContainerZone>())
            if (z->gameObject().activeInHierarchy() && z->IsAbleToCustomers() && z->_portableType != PortableType::Money) ++h.shelves;
        for (CashMachineMarker* d : scene.FindObjectsOfType<CashMachineMarker>())
            if (d->gameObject().activeInHierarchy()) ++h.desks;
        for (GiftBoxesZone* g : scene.FindObjectsOfType<GiftBoxesZone>())
            if (g->gameObject().activeInHierarchy()) ++h.giftCounters;
        for (Carrier* c : scene.FindObjectsOfType<Carrier>()) {
            ++h.carriers;
            h.carrierAreas.insert(c->AreaNumber());
        }
        for (WorkerSpawner* w : scene.FindObjectsOfType<WorkerSpawner>())
            if (w->Worker()) ++h.cashiers;
        if (const CustomersHandler* customers = scene.FindObjectOfType<CustomersHandler>()) {
            h.entrances = static_cast<int>(customers->_spawnPoints.size());
            h.spawnDelayMin = customers->_spawnDelayMin;
            h.spawnDelayMax = customers->_spawnDelayMax;
        }
        return h;
    }
};

// The game's own shop with every buy zone bought, as a save of the finished shop restores it.
Holdings WholeGameShop() {
    ShopRun run(7, false);
    ZonesHandler* zones = run.scene.FindObjectOfType<ZonesHandler>();
    EXPECT_NE(zones, nullptr);
    if (!zones) return {};
    std::vector<int> all(zones->_allBuyZone.size());
    std::iota(all.begin(), all.end(), 0);
    run.Frame();
    zones->RestoreBoughtZones(all);
    run.Seconds(kSettleSeconds);
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
    return Holdings::Of(run.scene);
}

struct ScaleCase {
    int copies;
};

class ScaledShop : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaledShop, HoldsThatManyTimesTheWholeShopAndItsStaff) {
#ifndef TOYSHOP_SCALED_SHOPS_DIR
    GTEST_SKIP() << "no scaled shops in this build (Python 3 was not found)";
#else
    const int k = GetParam().copies;
    const Holdings one = WholeGameShop();
    ASSERT_GT(one.conveyors, 1);
    ASSERT_GT(one.carriers, 0);
    ASSERT_GT(one.cashiers, 0);

    ShopRun run(7, false, ShopRun::kStep, ScaledShopScene(k, true));
    run.Seconds(kSettleSeconds);
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
    const Holdings many = Holdings::Of(run.scene);
    EXPECT_EQ(many.conveyors, k * one.conveyors);
    EXPECT_EQ(many.shelves, k * one.shelves);
    EXPECT_EQ(many.desks, k * one.desks);
    EXPECT_EQ(many.giftCounters, k * one.giftCounters);
    EXPECT_EQ(many.carriers, k * one.carriers);
    EXPECT_EQ(many.cashiers, k * one.cashiers);
    EXPECT_EQ(many.entrances, k * one.entrances);
    // Customers come k times as often; each shelf still allows as many.
    EXPECT_NEAR(many.spawnDelayMin * static_cast<float>(k), one.spawnDelayMin, 0.01f * static_cast<float>(k));
    EXPECT_NEAR(many.spawnDelayMax * static_cast<float>(k), one.spawnDelayMax, 0.01f * static_cast<float>(k));
    // Each copy's carriers work in that copy's own areas, numbered on from the first copy's.
    const int areasPerCopy = *one.carrierAreas.rbegin();
    std::set<int> expected;
    for (int copy = 0; copy < k; ++copy)
        for (int area : one.carrierAreas) expected.insert(area + copy * areasPerCopy);
    EXPECT_EQ(many.carrierAreas, expected);
#endif
}

TEST_P(ScaledShop, EveryShelfAndDeskOfTheLastCopyCanBeWalkedToFromItsEntrances) {
#ifndef TOYSHOP_SCALED_SHOPS_DIR
    GTEST_SKIP() << "no scaled shops in this build (Python 3 was not found)";
#else
    const int k = GetParam().copies;
    ShopRun run(7, false, ShopRun::kStep, ScaledShopScene(k, true));
    // Long enough for the floor to be baked again without the walls the purchases took down.
    run.Seconds(kSettleSeconds);
    const CustomersHandler* customers = run.scene.FindObjectOfType<CustomersHandler>();
    ASSERT_TRUE(customers && customers->_spawnPoints.size() >= 2);
    // The last copy's entrances are the last of the list; its zones lie beyond the others.
    const std::vector<Ref<Transform>> entrances(customers->_spawnPoints.end() - 2, customers->_spawnPoints.end());
    const float copyStartX = std::min(entrances[0]->position().x, entrances[1]->position().x) - 9.0f;
    NavMesh& nav = run.scene.System<NavMesh>();
    std::vector<glm::vec3> path;
    NavPathResult result;
    int reached = 0;
    for (ContainerZone* z : run.scene.FindObjectsOfType<ContainerZone>()) {
        if (!z->gameObject().activeInHierarchy() || !z->IsAbleToCustomers() || z->transform().position().x < copyStartX) continue;
        const glm::vec3 point = z->_pickupPoint ? z->_pickupPoint->position() : z->transform().position();
        for (const Ref<Transform>& entrance : entrances) {
            SCOPED_TRACE(z->gameObject().Path());
            ASSERT_TRUE(nav.CalculatePath(entrance->position(), point, path, &result));
            EXPECT_TRUE(result.complete);
        }
        ++reached;
    }
    const Holdings one = WholeGameShop();
    EXPECT_EQ(reached, one.shelves + one.desks);
#endif
}

INSTANTIATE_TEST_SUITE_P(Copies, ScaledShop, ::testing::Values(ScaleCase{2}, ScaleCase{10}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             return info.param.copies == 2 ? std::string("TwoCopies") : std::string("TenCopies");
                         });

TEST(ScaledShopPlay, TheAutopilotStartsProductionInAnotherCopyAndBuysZonesOfTheFirst) {
#ifndef TOYSHOP_SCALED_SHOPS_DIR
    GTEST_SKIP() << "no scaled shops in this build (Python 3 was not found)";
#else
    ShopRun run(7, true, ShopRun::kStep, ScaledShopScene(2, false));
    ZonesHandler* zones = run.scene.FindObjectOfType<ZonesHandler>();
    ASSERT_NE(zones, nullptr);
    run.Seconds(kSettleSeconds);
    const size_t boughtAtStart = zones->BoughtZoneIndices().size();
    // The second copy came bought; the first one's zones wait for the player.
    ASSERT_EQ(boughtAtStart * 2, zones->_allBuyZone.size());
    const float secondCopyX = 30.0f;
    const auto producingBeyond = [&] {
        for (ConveyorZone* c : run.scene.FindObjectsOfType<ConveyorZone>())
            if (c->transform().position().x > secondCopyX && !c->ToysOnLine().empty()) return true;
        return false;
    };
    bool producing = false;
    // The staffed second copy keeps the bot busy at its desks: over seeds 1-10 the first zone of
    // the first copy comes after 900 s in four or five, within half an hour in all.
    for (double t = 0; t < 1800.0 && (!producing || zones->BoughtZoneIndices().size() == boughtAtStart); t += 1.0) {
        run.Seconds(1.0);
        producing = producing || producingBeyond();
    }
    EXPECT_TRUE(producing);
    EXPECT_GT(zones->BoughtZoneIndices().size(), boughtAtStart);
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
#endif
}

}  // namespace
}  // namespace ts::test
