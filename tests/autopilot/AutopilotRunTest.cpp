// Ten simulated minutes of the autopilot playing the game's own shop, watched every frame: each
// carryable item is held by exactly one container unless it is on its way to one or idle in the
// pool, the money pool and the scene stay bounded, and the run reaches its milestones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ItemWatch.h"
#include "ShopRun.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "world/PoolStorage.h"

namespace ts::test {
namespace {

// Far above what a healthy first area holds (a few thousand objects, a few dozen stacks), far
// below what a leak of one object per frame reaches in ten minutes.
constexpr size_t kMaxObjects = 15000;
constexpr int kMaxMoneyStacks = 400;

TEST(AutopilotRun, TenMinutesKeepEveryItemInOneHolderAndReachTheMilestones) {
    ShopRun run(7);
    ItemWatch watch(run.scene);
    size_t mostObjects = 0;
    int mostMoney = 0;
    std::string fault;
    const long frames = static_cast<long>(600.0 / ShopRun::kStep + 0.5);
    for (long f = 0; f < frames && fault.empty(); ++f) {
        run.Frame();
        const Census census = watch.Take();
        mostObjects = std::max(mostObjects, run.scene.ObjectCount());
        mostMoney = std::max(mostMoney, census.moneyStacks);
        if (!census.fault.empty()) fault = "frame " + std::to_string(f) + ": " + census.fault;
        if (run.scene.ObjectCount() > kMaxObjects) fault = "frame " + std::to_string(f) + ": the scene grew past the bound";
        if (census.moneyStacks > kMaxMoneyStacks) fault = "frame " + std::to_string(f) + ": the money pool grew past the bound";
    }
    EXPECT_EQ(fault, "");
    EXPECT_LE(mostObjects, kMaxObjects);
    EXPECT_LE(mostMoney, kMaxMoneyStacks);
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();

    const GameStats& g = *run.stats;
    ASSERT_TRUE(g.firstToyProduced && g.firstSale && g.firstGiftBox);
    // A first sale within about a minute and a half of sensible play: the guided customer
    // needs a toy made, carried and put on a shelf first.
    EXPECT_GE(*g.firstSale, 20.0);
    EXPECT_LE(*g.firstSale, 100.0);
    EXPECT_LT(*g.firstToyProduced, *g.firstSale);
    EXPECT_GE(g.customersPaid, 10);
    EXPECT_GE(g.toysSold, 10);
    EXPECT_GE(g.moneyEarned, 100);
    EXPECT_GE(g.toysProduced, g.toysSold);
    // Money is spent on parts, so what is left is less than what came in.
    EXPECT_GE(run.bot->partsBought(), 1);
    EXPECT_LT(g.money, g.moneyEarned);
    // Not heads alone: bodies and legs are bought too, with money to spare.
    int bodiesAndLegs = 0;
    if (const ToyTemplate* tpl = run.scene.FindObjectOfType<ToyTemplate>(true))
        for (const auto* list : {&tpl->BodyButtons, &tpl->LegButtons})
            for (const Ref<ToyPartButton>& ref : *list)
                if (const ToyPartButton* b = ref.Get(); b && !b->_isPaid) ++bodiesAndLegs;
    EXPECT_GE(bodiesAndLegs, 1);
}

}  // namespace
}  // namespace ts::test

namespace ts::test {
namespace {

// The watch itself: each way an item can be out of place is reported, and a tidy shop is not.
TEST(AutopilotRun, TheWatchReportsItemsOutOfPlace) {
    enum class Mess { None, LeftLying, ListedTwice, PooledButListed };
    struct Case {
        const char* what;
        Mess mess;
        const char* expected;  // a part of the fault, or "" for none
    };
    const Case cases[] = {
        {"toys and money where they belong", Mess::None, ""},
        {"a toy taken off a tray and dropped nowhere", Mess::LeftLying, "held by no container"},
        {"a toy on a tray and a shelf at once", Mess::ListedTwice, "held by 2 containers"},
        {"a stack back in the pool while a desk still lists it", Mess::PooledButListed, "idle in the pool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopRun run(7, false);
        auto zone = [&](const char* id) { return run.scene.FindObjectByStableId(id)->GetComponent<Container>(); };
        Container* tray = zone("line-blue-tray");
        Container* shelf = zone("shelf-1");
        Container* desk = zone("desk");
        GameObject& toyObject = run.scene.CreateObject("LooseToy");
        Toy* toy = toyObject.AddComponent<Toy>();
        toy->Init(PortableType::BlueToy, 5, nullptr, nullptr, nullptr);
        ASSERT_TRUE(tray->TryAdd(toy, TransferType::MoveTo));
        Money* money = PoolStorage::Instance->GetMoney();
        ASSERT_TRUE(desk->TryAdd(money, TransferType::MoveTo));
        run.Seconds(1.0);  // both have landed

        switch (c.mess) {
            case Mess::None: break;
            case Mess::LeftLying: tray->Take(PortableType::BlueToy); break;
            case Mess::ListedTwice: shelf->TryAdd(toy, TransferType::MoveTo); break;
            case Mess::PooledButListed: money->ReturnToPool(); break;
        }
        const Census census = ItemWatch(run.scene).Take();
        if (*c.expected == '\0') {
            EXPECT_EQ(census.fault, "");
        } else {
            EXPECT_NE(census.fault.find(c.expected), std::string::npos) << census.fault;
        }
    }
}

}  // namespace
}  // namespace ts::test
