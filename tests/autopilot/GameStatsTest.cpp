// The report's game section counts what the game announces: money as the wallet reports it,
// customers as the spawner reports them, toys as the conveyors and the customers' baskets
// report them.
#include <gtest/gtest.h>

#include "ShopRun.h"
#include "customers/Customer.h"
#include "customers/CustomersHandler.h"
#include "shopfloor/ConveyorZone.h"
#include "shopfloor/PassiveEarningZone.h"
#include "world/Container.h"
#include "world/GiftBox.h"
#include "world/Player.h"
#include "world/Toy.h"

namespace ts::test {
namespace {

// Loads the game's own shop without the autopilot and feeds its GameStats by hand, either through
// real calls on the wallet and the customer spawner or by raising the events that the shop's
// objects would raise. Counted holds the run and shortcuts into its scene; run must stay the first
// member, because the initialisers after it read from it. Counters are expected to change as soon
// as an event is raised, so frames are stepped only where a test needs a milestone later than
// zero. Expected totals are exact, so a test that steps frames also relies on the shop adding
// nothing of its own to them meanwhile.
struct Counted {
    ShopRun run{7, false};
    GameStats& stats = *run.stats;
    Player* player = run.scene.FindObjectOfType<Player>();
    CustomersHandler* customers = run.scene.FindObjectOfType<CustomersHandler>();

    Toy* MakeToy(PortableType kind) {
        Toy* toy = run.scene.CreateObject("Toy").AddComponent<Toy>();
        toy->Init(kind, 5, nullptr, nullptr, nullptr);
        return toy;
    }
    GiftBox* MakeBox() { return run.scene.CreateObject("Box").AddComponent<GiftBox>(); }
    // A customer with these items landed in its basket.
    Customer* Shopper(int toys, int boxes) {
        Customer* c = customers->SpawnCustomer(false, 0);
        Container* basket = c->CustomerInventory();
        // Room for exactly the items added below; a smaller limit would leave the basket short and
        // the sold counts with it.
        basket->SetMaxItems(toys + boxes);
        // With no transfer time the items need no frames to arrive, so a test can raise the
        // payment right after this returns.
        basket->_transferSpeed = 0.0f;
        for (int i = 0; i < toys; ++i) basket->TryAdd(MakeToy(PortableType::BlueToy), TransferType::MoveTo);
        for (int i = 0; i < boxes; ++i) basket->TryAdd(MakeBox(), TransferType::MoveTo);
        return c;
    }
};

TEST(GameStats, MoneyCreditedAndSpentAreWhatTheWalletGainedAndLost) {
    Counted c;
    const int start = c.player->GetMoney();
    c.player->AddMoney(10);
    EXPECT_TRUE(c.player->TrySpend(4));
    // The wallet holds start + 6 here, so the spend is refused and must leave moneySpent at 4.
    EXPECT_FALSE(c.player->TrySpend(start + 100));
    c.player->AddMoney(3);
    // Moves the wallet from start + 9 straight to 50. Only `money` follows; the credits stay at 10
    // + 3 = 13.
    c.player->SetMoney(50);  // a restored save is neither a credit nor a spend
    EXPECT_EQ(c.stats.money, 50);
    EXPECT_EQ(c.stats.moneyCredited, 13);
    EXPECT_EQ(c.stats.moneySpent, 4);
    EXPECT_EQ(c.stats.moneyEarned, 0) << "nobody paid for anything";
    EXPECT_EQ(c.stats.money, c.player->GetMoney());
}

TEST(GameStats, MoneyEarnedIsWhatCustomersHandOverAndPassiveIncomeAsPriced) {
    Counted c;
    Customer* shopper = c.Shopper(1, 0);
    PassiveEarningZone* earner = c.run.scene.FindObjectOfType<PassiveEarningZone>();
    ASSERT_NE(earner, nullptr);
    // Raised on the event alone, with no stack collected, so earned grows to 6 + 2 + 4 = 12 while
    // the wallet and its credits stay as they were.
    c.customers->MoneyPaid.Raise(*shopper, 6);
    c.customers->MoneyPaid.Raise(*shopper, 2);
    earner->IncomePaid.Raise(*earner, 4);
    EXPECT_EQ(c.stats.moneyEarned, 12);
    EXPECT_EQ(c.stats.moneyCredited, 0) << "nothing was collected yet";
    const Json j = c.stats.ToJson();
    EXPECT_EQ(j["money_earned"], 12);
    EXPECT_EQ(j["money_credited"], 0);
}

TEST(GameStats, CustomersAreCountedAsTheyComePayAndGo) {
    Counted c;
    Customer* happy = c.Shopper(2, 0);
    Customer* wrapped = c.Shopper(0, 1);
    Customer* leaving = c.Shopper(0, 0);
    EXPECT_EQ(c.stats.customersSpawned, 3);
    EXPECT_FALSE(c.stats.firstSale);

    // Puts the sale at about 1 s, so that the recorded moment can be told from a default of zero.
    c.run.Seconds(1.0);
    // The items sold are read from the payer's basket, not from the amount: two toys here, one box
    // for the next customer.
    c.customers->CustomerPaid.Raise(*happy, 10);
    c.customers->CustomerPaid.Raise(*wrapped, 11);
    EXPECT_EQ(c.stats.customersPaid, 2);
    EXPECT_EQ(c.stats.toysSold, 2);  // the toys it took, not the box
    EXPECT_EQ(c.stats.giftBoxesSold, 1);
    ASSERT_TRUE(c.stats.firstSale && c.stats.firstGiftBox);
    EXPECT_NEAR(*c.stats.firstSale, 1.0, 0.05);

    // One that goes without having been sent off happy counts as unhappy, once.
    c.customers->RemoveCustomer(leaving);
    // The repeated removal must change nothing, which keeps the count at 1.
    c.customers->RemoveCustomer(leaving);
    EXPECT_EQ(c.stats.customersLeftUnhappy, 1);
}

TEST(GameStats, ToysProducedAreTheOnesALineDelivers) {
    Counted c;
    ConveyorZone* line = c.run.scene.FindObjectOfType<ConveyorZone>();
    // Moves the clock so the first toy is stamped near 2 s. The exact count of 2 below also needs
    // the line to deliver nothing by itself in this time.
    c.run.Seconds(2.0);
    line->ToyProduced.Raise(*line, *c.MakeToy(PortableType::BlueToy));
    line->ToyProduced.Raise(*line, *c.MakeToy(PortableType::BlueToy));
    EXPECT_EQ(c.stats.toysProduced, 2);
    ASSERT_TRUE(c.stats.firstToyProduced);
    EXPECT_NEAR(*c.stats.firstToyProduced, 2.0, 0.05);
}

TEST(GameStats, MilestonesNotReachedAreNull) {
    Counted c;
    const Json j = c.stats.ToJson();
    for (const char* key : {"first_toy_produced", "first_sale", "first_gift_box"}) {
        SCOPED_TRACE(key);
        // The key has to be present and hold null, so a reader of the report can tell a milestone
        // not reached from one that is not reported.
        ASSERT_TRUE(j["milestones"].contains(key));
        EXPECT_TRUE(j["milestones"][key].is_null());
    }
    // Checked against the wallet and kept out of the zero list below, because a new game may start
    // with money.
    EXPECT_EQ(j["money"], c.player->GetMoney());  // what a new game starts with
    for (const char* key : {"money_earned", "money_credited", "money_spent", "money_rewarded", "customers_spawned", "customers_paid", "customers_left_unhappy",
                            "toys_produced", "toys_sold", "gift_boxes_sold", "zones_bought", "areas_opened"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(j.contains(key));
        EXPECT_EQ(j[key], 0);
    }
}

}  // namespace
}  // namespace ts::test
