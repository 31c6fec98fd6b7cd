// Two simulated hours of the autopilot playing the game's whole shop, watched six times a second: each
// carryable item is held by exactly one container unless it is on its way to one or idle in the
// pool, the money pool and the scene stay bounded, and the bot gets through the whole shop:
// every area opened, every zone bought, staff hired, upgrades bought.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ItemWatch.h"
#include "ShopRun.h"

namespace ts::test {
namespace {

constexpr double kSeconds = 7200.0;
// A census walks every object of a shop of some 20,000; taken every frame it would make this test
// outlast CI. An item out of place stays out of place for many frames, so a look every tenth
// frame still catches it.
constexpr long kWatchEvery = 10;
constexpr int kMaxMoneyStacks = 600;
// A shop at two hours, with every area open, holds at most this many times the objects it held
// at ten minutes (produced toys copy only the parts they show); a leak of an object every few
// frames goes far past it.
constexpr double kGrowthBound = 3.0;

TEST(AutopilotWholeShop, TwoHoursKeepEveryItemInOneHolderAndReachTheWholeShop) {
    if (kSanitizedBuild) GTEST_SKIP() << "two hours under the sanitizers take longer than CI allows; the release build plays them";
    ShopRun run(7);
    ItemWatch watch(run.scene);
    size_t objectsAtTenMinutes = 0, mostObjects = 0;
    int mostMoney = 0;
    std::string fault;
    const long frames = static_cast<long>(kSeconds / ShopRun::kStep + 0.5);
    const long tenMinutes = static_cast<long>(600.0 / ShopRun::kStep + 0.5);
    for (long f = 0; f < frames && fault.empty(); ++f) {
        run.Frame();
        if (f == tenMinutes) objectsAtTenMinutes = run.scene.ObjectCount();
        if (f % kWatchEvery != 0) continue;
        const Census census = watch.Take();
        mostObjects = std::max(mostObjects, run.scene.ObjectCount());
        mostMoney = std::max(mostMoney, census.moneyStacks);
        if (!census.fault.empty()) fault = "frame " + std::to_string(f) + ": " + census.fault;
        if (census.moneyStacks > kMaxMoneyStacks) fault = "frame " + std::to_string(f) + ": the money pool grew past the bound";
        if (objectsAtTenMinutes > 0 && static_cast<double>(run.scene.ObjectCount()) > kGrowthBound * static_cast<double>(objectsAtTenMinutes))
            fault = "frame " + std::to_string(f) + ": the scene grew past " + std::to_string(static_cast<int>(kGrowthBound)) +
                    " times its size at ten minutes";
    }
    EXPECT_EQ(fault, "");
    EXPECT_LE(mostMoney, kMaxMoneyStacks);
    EXPECT_LE(static_cast<double>(mostObjects), kGrowthBound * static_cast<double>(objectsAtTenMinutes));

    const GameStats& g = *run.stats;
    const Json j = g.ToJson();
    ASSERT_FALSE(g.areas.empty()) << "the shop has areas to open";
    for (const GameStats::AreaOpened& a : g.areas) EXPECT_TRUE(a.at) << "area " << a.area << " was never opened";
    EXPECT_EQ(g.areasOpened, static_cast<int>(g.areas.size()));
    EXPECT_TRUE(g.allZonesBought) << j.dump(1);
    EXPECT_GE(g.carriersHired, 1);
    EXPECT_GE(g.workersHired, 1);
    EXPECT_GE(g.upgradesBought, 4);
    EXPECT_GE(g.moneyCurve.size(), static_cast<size_t>(kSeconds / GameStats::kSampleSeconds));
    EXPECT_GT(objectsAtTenMinutes, 0u);
}

}  // namespace
}  // namespace ts::test
