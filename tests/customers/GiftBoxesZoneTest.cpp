// The gift-wrapping counter: the box's price and when it is handed over, what becomes of the
// toys, the counter's busy state, the cashier interface, and the two tutorial hints (with and
// without a tutorial in the scene).
#include <gtest/gtest.h>

#include <vector>

#include "CustomersRig.h"
#include "customers/IGiftZoneTutorial.h"

namespace ts::test {
namespace {

// Stands in for the scene's tutorial and notes what the counter asked of it.
class HintRecorder : public Component, public IGiftZoneTutorial {
    TS_COMPONENT(HintRecorder)
public:
    std::vector<Transform*> shown;
    // Times are on the scene's unscaled clock, which a test can compare with the moment it asked
    // for the hint.
    std::vector<double> unlockedAt;
    void ShowGiftZone(Transform* point) override { shown.push_back(point); }
    void UnlockGiftZoneWorker() override { unlockedAt.push_back(scene().clock().unscaledTime); }
};

// A customer standing still with toys of these prices in its basket (not shopping: no Init).
Customer* Holding(CustomerShop& shop, const std::vector<int>& prices) {
    Customer* c = shop.scene.Instantiate(*shop.customerTemplate);
    c->gameObject().SetActive(true);
    // The template holds one item, so the limit is raised to one more than the toys: three prices
    // give room for four. With no prices the limit is 1, which still leaves room for the box.
    c->CustomerInventory()->SetMaxItems(static_cast<int>(prices.size()) + 1);
    for (int price : prices) c->CustomerInventory()->TryAdd(shop.MakeToy(Red, price), TransferType::MoveTo);
    return c;
}

int LiveToys(Scene& scene) { return static_cast<int>(scene.FindObjectsOfType<Toy>().size()); }

// The price is the toys' total times the share, with the fraction dropped: 45 * 11 / 10 gives 49.
// The time is one step to open, one for each toy and one to close: three toys at 0.25 s take 5 *
// 0.25 = 1.25 s. An empty basket still costs the two outer steps and yields a box worth 0.
TEST(GiftBoxesZone, BoxIsWorthTheToysPlusATenthAndComesAfterHalfASecondPerStep) {
    struct Case {
        std::vector<int> prices;
        int boxPrice;
        float seconds;  // open, one step per toy, close
        int priceTenths = 11;
        float stepTime = 0.5f;
        // Null means that the case must log no warning at all.
        const char* refused = nullptr;  // the warning a bad field gives
    };
    const Case cases[] = {
        {{10, 20, 15}, 49, 2.5f},  // 45 * 1.1 = 49.5
        {{10}, 11, 1.5f},
        {{7, 7}, 15, 2.0f},  // 15.4
        {{100}, 110, 1.5f},
        {{}, 0, 1.0f},
        // The counter's own share and pace.
        {{10, 20, 15}, 90, 1.25f, 20, 0.25f},
        {{10}, 10, 3.0f, 10, 1.0f},
        // Out of range: today's values, with a warning.
        {{10}, 11, 1.5f, -5, 0.5f, "_priceTenths -5"},
        {{10}, 11, 1.5f, 11, -1.0f, "_stepTime -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prices.size() << " toys, box " << c.boxPrice << ", share " << c.priceTenths
                                        << " tenths, steps of " << c.stepTime << " s");
        // Made before the shop, so warnings raised while the shop is being built are counted too.
        LogCapture log(LogLevel::Warning);
        CustomerShop shop;
        GiftBoxesZone* counter = shop.AddGiftCounter({0, 0, 0});
        // Set when the counter is already active, so the cases hold only if these values are read
        // at packing time and not on activation.
        counter->_priceTenths = c.priceTenths;
        counter->_stepTime = c.stepTime;
        Customer* customer = Holding(shop, c.prices);
        ASSERT_TRUE(counter->IsFree());
        counter->StartPacking(customer);
        EXPECT_FALSE(counter->IsFree());
        EXPECT_EQ(counter->CurrentCustomerInventory(), customer->CustomerInventory());
        // Stops one frame short of the due time, then goes two frames on, which pins the handover
        // to within a frame either way. For 2.5 s the looks are at 2.45 and 2.55.
        shop.Run(c.seconds - CustomerShop::kDt);
        EXPECT_FALSE(customer->IsSuccessTakeBox) << "not before " << c.seconds << " s";
        shop.Run(2 * CustomerShop::kDt);
        EXPECT_TRUE(customer->IsSuccessTakeBox);
        EXPECT_TRUE(counter->IsFree());
        // One item, whatever the number of toys: the box has taken their place in the basket.
        ASSERT_EQ(customer->CustomerInventory()->Count(), 1);
        auto* box = dynamic_cast<GiftBox*>(customer->CustomerInventory()->GetItems().front());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetPrice(), c.boxPrice);
        EXPECT_FALSE(box->_giftBoxAnimator->GetBool("IsOpen"));
        EXPECT_EQ(counter->_confettiParticle->PlayCount(), 1u);
        // Gives the last transfers time to end before checking that no toys are left and that the
        // box hangs on the customer.
        shop.Run(0.5f);
        EXPECT_EQ(LiveToys(shop.scene), 0) << "the toys went into the box";
        EXPECT_TRUE(box->transform().IsChildOf(customer->transform()));
        if (c.refused) EXPECT_TRUE(log.Has(c.refused)) << testing::PrintToString(log.lines);
        else EXPECT_EQ(log.Total(), 0) << testing::PrintToString(log.lines);
    }
}

// The looks fall 0.1 s after a step is due. The lid is open at 0.1 s, toys leave at 0.5, 1.0 and
// 1.5 s, and the lid closes at 2.0 s, so the checks come at 0.1, 0.6, 1.6 and 2.1 s.
TEST(GiftBoxesZone, ToysGoInOneByOneLastFirstWhileTheBoxIsOpen) {
    CustomerShop shop;
    GiftBoxesZone* counter = shop.AddGiftCounter({0, 0, 0});
    Customer* customer = Holding(shop, {10, 20, 30});
    // Noted before packing begins, because the basket's own list shrinks as the toys leave.
    std::vector<Toy*> toys;
    for (IPortable* item : customer->CustomerInventory()->GetItems()) toys.push_back(dynamic_cast<Toy*>(item));
    counter->StartPacking(customer);
    shop.Run(0.1f);
    // While it is being packed the box is a child of the counter's box point. The pointer is kept,
    // since the same box is looked at again after the basket is empty.
    GiftBox* box = counter->_giftBoxPoint->GetChild(0)->gameObject().GetComponent<GiftBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->_giftBoxAnimator->GetBool("IsOpen"));
    EXPECT_EQ(customer->CustomerInventory()->Count(), 3) << "the box opens first";
    shop.Run(0.5f);
    EXPECT_EQ(customer->CustomerInventory()->Count(), 2);
    EXPECT_EQ(customer->CustomerInventory()->GetItems(), (std::vector<IPortable*>{toys[0], toys[1]}))
        << "the last toy goes first";
    shop.Run(1.0f);
    EXPECT_EQ(customer->CustomerInventory()->Count(), 0);
    EXPECT_TRUE(box->_giftBoxAnimator->GetBool("IsOpen"));
    shop.Run(0.5f);
    EXPECT_FALSE(box->_giftBoxAnimator->GetBool("IsOpen"));
}

TEST(GiftBoxesZone, WithoutABoxTemplateTheCustomerKeepsItsToys) {
    CustomersLog log;
    CustomerShop shop;
    GiftBoxesZone* counter = shop.AddGiftCounter({0, 0, 0});
    // Cleared after the counter is built, because AddGiftCounter fills it in.
    counter->_giftBoxPref = nullptr;
    Customer* customer = Holding(shop, {10, 20});
    counter->StartPacking(customer);
    shop.Run(0.1f);
    // The customer is let go as if served, with both toys still in the basket. Without that it
    // would wait at the counter for good and block those behind it.
    EXPECT_TRUE(customer->IsSuccessTakeBox);
    EXPECT_TRUE(counter->IsFree());
    EXPECT_EQ(customer->CustomerInventory()->CountOf(Red), 2);
    // A second customer meets the same lack, yet the log must still hold one line: the message is
    // given once per counter, not once per customer.
    counter->StartPacking(Holding(shop, {5}));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(GiftBoxesZone, CashierInterface) {
    CustomerShop shop;
    // Starts without a worker, so AssignCashier has something to change.
    GiftBoxesZone* counter = shop.AddGiftCounter({0, 0, 0}, false);
    GameObject& stand = shop.scene.CreateObject("Stand", &counter->transform());
    counter->_standPoint = &stand.transform();
    ICashier& cashier = *counter;
    EXPECT_FALSE(cashier.IsStaffed());
    EXPECT_EQ(cashier.GetStandPoint(), &stand.transform());
    cashier.AssignCashier();
    EXPECT_TRUE(cashier.IsStaffed());
    // Staffing alone marks the tutorial as shown, although this scene has no tutorial and no
    // customer has waited.
    EXPECT_TRUE(counter->IsTutorialShown());
}

TEST(GiftBoxesZone, CameraHintForTheFirstWaitingCustomerOnlyAndNeverOnceStaffed) {
    struct Case {
        const char* what;
        bool staffedFirst;
        int hints;
    };
    for (const Case c : {Case{"unstaffed", false, 1}, Case{"staffed before anyone waits", true, 0}}) {
        SCOPED_TRACE(c.what);
        CustomerShop shop;
        auto* tutorial = shop.scene.CreateObject("Tutorial").AddComponent<HintRecorder>();
        GiftBoxesZone* counter = shop.AddGiftCounter({0, 0, 0}, c.staffedFirst);
        // Five calls stand for five waiting customers; the hint is spent on the first, so the
        // count stays at 1, or at 0 when a worker was there already.
        for (int i = 0; i < 5; ++i) counter->NotifyCustomerWaiting();
        ASSERT_EQ(static_cast<int>(tutorial->shown.size()), c.hints);
        if (c.hints) {
            EXPECT_EQ(tutorial->shown.front(), counter->_cameraShowPoint.Get());
        }
        // Staffing the counter later must not bring the hint back, so the count is checked again
        // after one more waiting customer.
        counter->AssignCashier();
        counter->NotifyCustomerWaiting();
        EXPECT_EQ(static_cast<int>(tutorial->shown.size()), c.hints);
    }
}

// The calls come at 0 and 0.5 s, so the hints are due at 2.0 and 2.5 s. The looks at 1.9 s (none
// yet) and 3.1 s (both) lie on either side of them. The second call neither replaces nor delays
// the first.
TEST(GiftBoxesZone, WorkerHintTwoSecondsAfterEachPlayerServiceUnlessStaffed) {
    CustomerShop shop;
    auto* tutorial = shop.scene.CreateObject("Tutorial").AddComponent<HintRecorder>();
    GiftBoxesZone* counter = shop.AddGiftCounter({0, 0, 0}, false);
    counter->ScheduleWorkerHint();
    shop.Run(0.5f);
    counter->ScheduleWorkerHint();
    shop.Run(1.4f);
    EXPECT_TRUE(tutorial->unlockedAt.empty());
    shop.Run(1.2f);
    ASSERT_EQ(tutorial->unlockedAt.size(), 2u) << "a further call makes a further hint";
    // The shop's clock starts with the scene, so the recorded times can be compared directly with
    // the due times. The tolerance is one frame plus a little for rounding.
    EXPECT_NEAR(tutorial->unlockedAt[0], 2.0, CustomerShop::kDt + 0.01);
    EXPECT_NEAR(tutorial->unlockedAt[1], 2.5, CustomerShop::kDt + 0.01);
    counter->AssignCashier();
    // With a worker in place the request must come to nothing; 3 s is well past the two-second
    // delay.
    counter->ScheduleWorkerHint();
    shop.Run(3.0f);
    EXPECT_EQ(tutorial->unlockedAt.size(), 2u);
}

TEST(GiftBoxesZone, WithoutATutorialTheHintsDoNothing) {
    CustomersLog log;
    CustomerShop shop;
    GiftBoxesZone* counter = shop.AddGiftCounter({0, 0, 0}, false);
    counter->NotifyCustomerWaiting();
    counter->ScheduleWorkerHint();
    // Long enough for the delayed hint to fall due, so its path without a tutorial runs as well.
    shop.Run(3.0f);
    // The hint counts as used up even though nobody was there to show it.
    EXPECT_TRUE(counter->IsTutorialShown());
    EXPECT_TRUE(log.lines.empty());
}

TEST(GiftBoxesZone, AWaitingCustomerIsPackedOnlyWhileTheCounterIsServed) {
    struct Case {
        const char* what;
        bool staffed;
        bool player;
        bool packed;
        int workerHints;
    };
    const Case cases[] = {
        {"nobody serves: it waits", false, false, false, 0},
        {"a worker serves", true, false, true, 0},
        {"the player serves, and the tutorial hears of it", false, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerShop shop;
        shop.AddPlayer();
        auto* tutorial = shop.scene.CreateObject("Tutorial").AddComponent<HintRecorder>();
        shop.AddConveyor(Red);
        shop.AddShelf(Red, {0, 0, 4}, 20, 20, 20);
        shop.AddDesk({10, 0, 10});
        GiftBoxesZone* counter = shop.AddGiftCounter({-4, 0, 9}, c.staffed);
        // Calls the trigger's handler with the player's body, which makes the counter served by
        // the player while the character itself stays far away.
        if (c.player) counter->_collidersTrigger->OnTriggerEnter(*shop.playerBody);
        Ref<Customer> customer;
        // Not every customer goes to the gift counter, so up to 20 are tried. One that reaches the
        // cash desk without wrapping is removed, which keeps the desk clear for the next try.
        for (int i = 0; i < 20 && !customer; ++i) {
            Ref<Customer> next = shop.handler->SpawnCustomer(true, 1);
            ASSERT_TRUE(shop.RunUntil([&] { return next->CurrentState() == Customer::State::CashDesk ||
                                                   next->CurrentState() == Customer::State::GiftWrapping; },
                                      20.0f));
            if (next->CurrentState() == Customer::State::GiftWrapping)
                customer = next;
            else
                shop.handler->RemoveCustomer(next.Get());
        }
        ASSERT_TRUE(customer);
        // Moving on to the cash desk is the sign that wrapping is over. When nobody serves, the
        // full 15 s pass with the customer still waiting.
        const bool packed = shop.RunUntil([&] { return customer->CurrentState() == Customer::State::CashDesk; }, 15.0f);
        EXPECT_EQ(packed, c.packed);
        EXPECT_EQ(customer->IsSuccessTakeBox, c.packed);
        // The camera hint depends on the worker alone: it comes even when the player is already
        // serving.
        EXPECT_EQ(tutorial->shown.size(), c.staffed ? 0u : 1u);
        // Outlasts the two-second delay of the worker hint, so a hint that should not come would
        // be noticed too.
        shop.Run(2.5f);
        EXPECT_EQ(static_cast<int>(tutorial->unlockedAt.size()), c.workerHints);
    }
}

}  // namespace
}  // namespace ts::test
