// An hour of the autopilot playing the game's own shop, at a smooth and at a slow frame rate:
// every customer hands over exactly its price, every unit the wallet was credited was paid by a
// customer or made by passive income, and every unit paid is either in the wallet's credits or
// still lying on a pile.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

#include "ShopRun.h"
#include "customers/Customer.h"
#include "customers/CustomersHandler.h"
#include "platform/Scene.h"
#include "world/Container.h"
#include "world/Money.h"

namespace ts::test {
namespace {

// Value of the stacks the shop's containers list: paid, not yet collected.
int MoneyOnPiles(Scene& scene) {
    int value = 0;
    scene.ForEachComponent<Container>(
        [&](Container& c) {
            for (IPortable* item : c.GetItems())
                if (const auto* money = dynamic_cast<const Money*>(item)) value += money->GetCost();
        },
        true);
    return value;
}

struct RateCase {
    const char* name;
    float frameTime;
};

class MoneyInvariant : public ::testing::TestWithParam<RateCase> {};

TEST_P(MoneyInvariant, AnHourOfPlayCreditsExactlyWhatWasPaid) {
    ShopRun run(7, true, GetParam().frameTime);
    CustomersHandler* customers = run.scene.FindObjectOfType<CustomersHandler>();
    ASSERT_NE(customers, nullptr);
    // What each customer handed over, checked against its price when it has paid.
    std::unordered_map<const Customer*, int> handedOver;
    int wrongPayments = 0;
    std::string firstWrong;
    EventHandle paying = customers->MoneyPaid.Add([&](Customer& c, int value) { handedOver[&c] += value; });
    EventHandle paid = customers->CustomerPaid.Add([&](Customer& c, int price) {
        const int owed = c.MoneyStacksFor(price) * c._moneyPrefab->_cost;
        const int given = handedOver[&c];
        handedOver.erase(&c);
        if (given == owed) return;
        if (wrongPayments++ == 0)
            firstWrong = "a customer owing " + std::to_string(owed) + " handed over " + std::to_string(given);
    });
    run.Seconds(3600.0);
    customers->MoneyPaid.Remove(paying);
    customers->CustomerPaid.Remove(paid);
    EXPECT_EQ(wrongPayments, 0) << firstWrong;
    const GameStats& g = *run.stats;
    const int onPiles = MoneyOnPiles(run.scene);
    ASSERT_GT(g.customersPaid, 50) << "a real hour of trade";
    ASSERT_GT(g.moneyCredited, 1000);
    EXPECT_EQ(g.moneyCredited + onPiles, g.moneyEarned)
        << "credited " << g.moneyCredited << ", still on the piles " << onPiles << ", paid " << g.moneyEarned;
    EXPECT_EQ(g.money, g.moneyCredited - g.moneySpent) << "the wallet is its credits less its spending";
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
}

INSTANTIATE_TEST_SUITE_P(Rates, MoneyInvariant,
                         ::testing::Values(RateCase{"SixtyFramesASecond", 1.0f / 60.0f}, RateCase{"TenFramesASecond", 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts::test
