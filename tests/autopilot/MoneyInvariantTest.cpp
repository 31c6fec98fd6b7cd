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
#include "world/IPriced.h"
#include "world/Money.h"
#include "world/Player.h"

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
    const Player* player = run.scene.FindObjectOfType<Player>();
    ASSERT_NE(player, nullptr);
    const int startMoney = player->GetMoney();
    CustomersHandler* customers = run.scene.FindObjectOfType<CustomersHandler>();
    ASSERT_NE(customers, nullptr);
    // What each customer handed over, checked against what it owed when it began to pay (its
    // first stack leaves in that frame, under the money booster it began with).
    struct Payment {
        int owed = 0;
        int given = 0;
    };
    std::unordered_map<const Customer*, Payment> payments;
    int wrongPayments = 0;
    std::string firstWrong;
    EventHandle paying = customers->MoneyPaid.Add([&](Customer& c, int value) {
        auto [it, first] = payments.try_emplace(&c);
        if (first) {
            int total = 0;
            for (IPortable* item : c.CustomerInventory()->GetItems())
                if (const auto* priced = dynamic_cast<const IPriced*>(item)) total += priced->GetPrice();
            it->second.owed = c.MoneyStacksFor(total) * c._moneyPrefab->_cost;
        }
        it->second.given += value;
    });
    EventHandle paid = customers->CustomerPaid.Add([&](Customer& c, int) {
        const Payment payment = payments[&c];
        payments.erase(&c);
        const int owed = payment.owed;
        const int given = payment.given;
        if (given == owed) return;
        if (wrongPayments++ == 0)
            firstWrong = "a customer owing " + std::to_string(owed) + " handed over " + std::to_string(given);
    });
    int leftMidPayment = 0;
    EventHandle removed = customers->CustomerRemoved.Add([&](Customer& c) {
        if (payments.erase(&c) > 0) ++leftMidPayment;
    });
    run.Seconds(3600.0);
    customers->CustomerRemoved.Remove(removed);
    EXPECT_EQ(leftMidPayment, 0) << "a customer went while paying";
    customers->MoneyPaid.Remove(paying);
    customers->CustomerPaid.Remove(paid);
    EXPECT_EQ(wrongPayments, 0) << firstWrong;
    const GameStats& g = *run.stats;
    const int onPiles = MoneyOnPiles(run.scene);
    ASSERT_GT(g.customersPaid, 50) << "a real hour of trade";
    ASSERT_GT(g.moneyCredited, 1000);
    // Offers' rewards go straight into the wallet beside what the shop earns.
    EXPECT_EQ(g.moneyCredited + onPiles, g.moneyEarned + g.moneyRewarded)
        << "credited " << g.moneyCredited << ", still on the piles " << onPiles << ", paid " << g.moneyEarned
        << ", rewarded " << g.moneyRewarded;
    EXPECT_EQ(g.money, startMoney + g.moneyCredited - g.moneySpent) << "the wallet is its start, its credits less its spending";
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
}

INSTANTIATE_TEST_SUITE_P(Rates, MoneyInvariant,
                         ::testing::Values(RateCase{"SixtyFramesASecond", 1.0f / 60.0f}, RateCase{"TenFramesASecond", 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts::test
