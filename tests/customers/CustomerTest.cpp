// Customer behaviour: the whole sales loop, payment in stacks (with and without the money
// booster) spread over the paying time, patience, the checkout choice, serving the desk, and
// what a customer does when its shelf, desk or counter is missing or goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "CustomersRig.h"

namespace ts::test {
namespace {

using State = Customer::State;

// Looks only at direct children of the bubble's transform, so an emoji nested deeper would not
// count, while an inactive one still does. The customer must have a CustomerIndicators somewhere
// below it, since the result is dereferenced unchecked.
int EmojiCount(const Customer& c) {
    int n = 0;
    for (Transform* child : c.GetComponentInChildren<CustomerIndicators>()->transform().children())
        if (child->gameObject().GetComponent<ParticleSystem>()) ++n;
    return n;
}

TEST(CustomerBehaviour, BuysFromTheShelfPaysAtTheDeskAndLeaves) {
    CustomerShop shop;
    shop.AddConveyor(Red);
    ContainerZone* shelf = shop.AddShelf(Red, {-4, 0, 4}, 4, 2, 25);
    Desk desk = shop.AddDesk({6, 0, 10});
    int payments = 0;
    desk.zone->AddPaymentCompletedListener([&](ContainerZone*, int) { ++payments; });
    Ref<Customer> c = shop.handler->SpawnCustomer(true, 1);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->FullShopList(), std::vector<PortableType>{Red});
    EXPECT_EQ(c->CurrentState(), State::Shopping);

    // The states are awaited in the order they must occur, each wait with its own time limit, so a
    // stuck customer fails at the stage where it stopped. The shelf began with two toys, so one
    // left means exactly one was taken.
    ASSERT_TRUE(shop.RunUntil([&] { return c->CurrentState() == State::CashDesk; }, 10.0f));
    EXPECT_EQ(shelf->GetCount(), 1);
    EXPECT_EQ(c->CustomerInventory()->CountOf(Red), 1);
    EXPECT_TRUE(c->GetComponent<Animator>()->GetBool("IsHold"));
    ASSERT_TRUE(shop.RunUntil([&] { return c->CurrentState() == State::Paying; }, 10.0f));
    // Paying may begin only once the customer stands at the desk's pickup point. The small
    // distance allows for an agent that stops just short of its destination.
    EXPECT_LT(glm::distance(c->transform().position(), desk.pickup()), 0.31f);
    ASSERT_TRUE(shop.RunUntil([&] { return c->CurrentState() == State::Leaving; }, 5.0f));
    EXPECT_TRUE(c->IsLeavingHappy());
    EXPECT_EQ(payments, 1);
    EXPECT_EQ(desk.tray()->Count(), 3);  // 25 at 10 a stack
    EXPECT_EQ(EmojiCount(*c), 0);
    // Out through the nearest door, and gone.
    ASSERT_TRUE(shop.RunUntil([&] { return CustomerShop::Gone(c); }, 10.0f));
    EXPECT_EQ(shop.handler->CustomerCount(), 0);
    // Counted again after the customer has gone: the event belongs to the payment as a whole, not
    // to a stack, and walking out must not raise it a second time.
    EXPECT_EQ(payments, 1);
}

// Draws forty customers per case and collects the lengths of their lists. Lengths are random, so
// the test needs enough draws to see them all: if four lengths were equally likely, one of them
// would be missed about once in 100,000 runs.
TEST(CustomerBehaviour, ShoppingListsFitTheBasket) {
    struct Case {
        const char* what;
        bool guided;
        // A ceiling for guided customers only, itself held between one and the basket's capacity:
        // 50 still gives lists of at most 3 and -2 gives 1. Ordinary customers pass 0 here and yet
        // draw lists of up to the full capacity.
        int maxItems;
        int shelves;
        // Integer division, so an odd shelf adds nothing: four and five shelves both give 1 + 2 =
        // 3, six give 1 + 3 = 4 and a single one gives 1 + 0 = 1. Red and blue shelves count
        // alike.
        int capacity;  // 1 plus one per two shelves
        int longest;
    };
    const Case cases[] = {
        {"guided, one toy", true, 1, 4, 3, 1},
        {"guided, more than the basket holds", true, 50, 4, 3, 3},
        {"guided, nonsense count", true, -2, 4, 3, 1},
        {"ordinary: up to the raised capacity", false, 0, 4, 3, 3},
        {"ordinary, five shelves: two more", false, 0, 5, 3, 3},
        {"ordinary, six shelves: three more", false, 0, 6, 4, 4},
        {"ordinary, one shelf: no more", false, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerShop shop;
        shop.AddConveyor(Red);
        shop.AddConveyor(Blue);
        for (int i = 0; i < c.shelves; ++i) shop.AddShelf(i % 2 ? Blue : Red, {-12.0f + 5.0f * static_cast<float>(i), 0, 4});
        std::set<size_t> lengths;
        for (int i = 0; i < 40; ++i) {
            Customer* customer = shop.handler->SpawnCustomer(c.guided, c.maxItems);
            ASSERT_NE(customer, nullptr);
            EXPECT_EQ(customer->CustomerInventory()->_maxItems, c.capacity);
            const std::vector<PortableType>& list = customer->FullShopList();
            EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
            lengths.insert(list.size());
            // Removed at once, so the forty customers never share the shop and the shelves' stock
            // stays as it was for the next draw.
            shop.handler->RemoveCustomer(customer);
        }
        EXPECT_EQ(*lengths.begin(), 1u);
        EXPECT_EQ(*lengths.rbegin(), static_cast<size_t>(c.longest)) << "every length up to the longest is drawn";
        // Together with the two checks above this proves there are no gaps: with a smallest length
        // of 1, a largest of 3 and three distinct values, the set can only be 1, 2 and 3.
        EXPECT_EQ(lengths.size(), static_cast<size_t>(c.longest));
    }
}

TEST(CustomerBehaviour, PaysTheCeilingOfMultiplierTimesPriceInStacks) {
    struct Case {
        int price;
        bool moneyBooster;
        // The multiplier applies before the rounding up: 25 doubled is 50, five stacks, whereas
        // rounding first would give 3 doubled, six. A price of 5 is one stack either way, since 5
        // and 10 both round up to a single ten.
        int stacks;
    };
    const Case cases[] = {
        {25, false, 3}, {25, true, 5}, {20, false, 2}, {20, true, 4}, {21, false, 3}, {5, false, 1}, {5, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "price " << c.price << (c.moneyBooster ? " with" : " without") << " the booster");
        CustomerShop shop;
        if (c.moneyBooster) {
            // The expected stacks below rest on a multiplier of exactly 2, so a changed booster
            // value stops the test here instead of showing up as wrong counts.
            ASSERT_FLOAT_EQ(shop.StartMoneyBooster()->MoneyMultiplier(), 2.0f);
        }
        shop.AddConveyor(Red);
        shop.AddShelf(Red, {0, 0, 4}, 4, 1, c.price);
        Desk desk = shop.AddDesk({0, 0, 10});
        Ref<Customer> customer = shop.handler->SpawnCustomer(true, 1);
        ASSERT_TRUE(shop.RunUntil([&] { return customer->CurrentState() == State::Leaving; }, 20.0f));
        EXPECT_EQ(desk.tray()->Count(), c.stacks);
        // The customer's own calculation has to agree with what really landed on the tray, so the
        // formula and the handing over cannot drift apart unnoticed.
        EXPECT_EQ(customer->MoneyStacksFor(c.price), c.stacks);
    }
}

TEST(CustomerBehaviour, StacksLeaveEvenlyOverThePayingTime) {
    CustomerShop shop;
    // Set on the template before spawning, because the customer under test is made from it.
    shop.customerTemplate->_timeToPay = 2.0f;
    shop.AddConveyor(Red);
    shop.AddShelf(Red, {0, 0, 4}, 4, 1, 40);  // four stacks: one every half second
    Desk desk = shop.AddDesk({0, 0, 10});
    Ref<Customer> c = shop.handler->SpawnCustomer(true, 1);
    ASSERT_TRUE(shop.RunUntil([&] { return c->CurrentState() == State::Paying; }, 20.0f));
    // Time zero is the frame in which Paying is first seen. The times below are measured from it,
    // so the walk to the desk does not matter.
    const float start = shop.Now();
    Image* ring = c->_filledPayImage.Get();
    EXPECT_TRUE(ring->gameObject().activeSelf()) << "the ring shows while paying";
    // The first stack leaves in the frame paying begins.
    std::vector<float> paidAt;
    int seen = 0;
    // Notes the time once per stack that is new on the tray since the last call. Stacks landing in
    // the same frame get the same time, which would show up below as uneven spacing.
    auto record = [&] {
        for (; seen < desk.tray()->Count(); ++seen) paidAt.push_back(shop.Now() - start);
    };
    record();
    float doneAt = -1.0f;
    // Gives up after four seconds, twice the paying time. The loop then ends with doneAt still at
    // -1, and the check on it fails instead of the test hanging.
    while (shop.Now() - start < 4.0f && doneAt < 0.0f) {
        shop.scene.Step(CustomerShop::kDt);
        record();
        if (c->CurrentState() == State::Leaving) doneAt = shop.Now() - start;
    }
    ASSERT_EQ(paidAt.size(), 4u);
    // Events are seen only at frame ends, so a time can be off by up to one frame; the extra
    // hundredth absorbs rounding.
    const float frame = CustomerShop::kDt + 0.01f;
    for (size_t k = 0; k < paidAt.size(); ++k) EXPECT_NEAR(paidAt[k], 0.5f * static_cast<float>(k), frame) << "stack " << k;
    // The customer stays for the full paying time and not just until its last stack: stack 3
    // leaves at 1.5 s, but it goes at 2.0 s.
    EXPECT_NEAR(doneAt, 2.0f, frame);
    EXPECT_FALSE(ring->gameObject().activeSelf());
}

TEST(CustomerBehaviour, APayingTimeTooShortForAFrameStillPaysExactlyThePrice) {
    struct Case {
        float timeToPay;
        // A very short but positive time is accepted silently. Zero and negative times are
        // reported with one line, and the customer still pays its three stacks.
        int logLines;
    };
    // 25 at 10 a stack is three stacks, however the time falls against the frames.
    for (const Case c : {Case{0.01f, 0}, Case{0.0f, 1}, Case{-1.0f, 1}}) {
        SCOPED_TRACE(testing::Message() << "_timeToPay " << c.timeToPay);
        CustomersLog log;
        CustomerShop shop;
        shop.customerTemplate->_timeToPay = c.timeToPay;
        shop.AddConveyor(Red);
        shop.AddShelf(Red, {0, 0, 4}, 4, 1, 25);
        Desk desk = shop.AddDesk({0, 0, 10});
        int payments = 0;
        desk.zone->AddPaymentCompletedListener([&](ContainerZone*, int) { ++payments; });
        Ref<Customer> customer = shop.handler->SpawnCustomer(true, 1);
        ASSERT_TRUE(shop.RunUntil([&] { return customer->CurrentState() == State::Leaving; }, 20.0f));
        EXPECT_EQ(desk.tray()->Count(), 3);
        EXPECT_EQ(payments, 1);
        EXPECT_EQ(static_cast<int>(log.lines.size()), c.logLines);
    }
}

// However long the frames, a customer hands over every stack it owes by the end of its paying
// time: a slow frame owes the stacks of all the intervals it passed, and the last frame pays
// what is left.
TEST(CustomerBehaviour, PaysExactlyItsPriceWhateverTheFrameTime) {
    struct Case {
        const char* what;
        float frame;
        // Prices are multiples of a stack's value, so nothing is rounded: 600 is 60 stacks, one
        // due every 1/30 s. A frame of 0.1 s therefore owes three at once, and one of 0.25 s owes
        // seven or eight.
        int price;
    };
    const Case cases[] = {
        {"sixty stacks at 60 fps", 1.0f / 60.0f, 600},
        {"sixty stacks at 10 fps", 0.1f, 600},
        {"sixty stacks at 4 fps", 0.25f, 600},
        {"three stacks at 10 fps", 0.1f, 30},
        {"a frame longer than the paying time", 3.0f, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerShop shop;
        shop.customerTemplate->_timeToPay = 2.0f;
        shop.AddConveyor(Red);
        shop.AddShelf(Red, {0, 0, 4}, 4, 1, c.price);
        Desk desk = shop.AddDesk({0, 0, 10});
        int handedOver = 0;
        // Added before the customer spawns, because the first stack leaves in the very frame
        // paying begins, and that frame runs inside the RunUntil below.
        shop.handler->MoneyPaid.Add([&](Customer&, int value) { handedOver += value; });
        Ref<Customer> customer = shop.handler->SpawnCustomer(true, 1);
        ASSERT_TRUE(shop.RunUntil([&] { return customer->CurrentState() == State::Paying; }, 20.0f));
        // Only the paying runs at the frame time under test; the walk uses the rig's own steps.
        // Stepping stops as soon as the state changes, since another three-second frame could take
        // the customer out of the shop before it is checked. Even at 60 fps, 200 frames cover 3.3
        // s, more than the two needed.
        for (int i = 0; i < 200 && customer && customer->CurrentState() == State::Paying; ++i) shop.scene.Step(c.frame);
        ASSERT_TRUE(customer && customer->CurrentState() == State::Leaving);
        EXPECT_EQ(handedOver, c.price);
        // Value and stack count are checked separately: the sum comes from the customer's event,
        // the count from what the tray really received.
        EXPECT_EQ(desk.tray()->Count(), c.price / CustomerShop::kMoneyValue);
    }
}

TEST(CustomerBehaviour, StacksFallDueOnePerIntervalAndAllOnceTheTimeIsUp) {
    struct Case {
        float t;
        int due;
    };
    // Four stacks over two seconds: stack k is due once k half-seconds have begun.
    const Case cases[] = {{0.0f, 0}, {0.01f, 1}, {0.5f, 1}, {0.51f, 2}, {1.2f, 3}, {1.99f, 4}, {2.0f, 4}, {9.0f, 4}};
    // The count due is the time divided by the interval, rounded up and capped at the total. At
    // 1.2 s that is 1.2 / 0.5 = 2.4, so 3; at exactly 0.5 s it is still 1, and at 9 s the cap
    // holds it at 4.
    for (const Case& c : cases) EXPECT_EQ(Customer::StacksDue(c.t, 2.0f, 4), c.due) << "at " << c.t << " s";
    EXPECT_EQ(Customer::StacksDue(1.0f, 2.0f, 0), 0) << "nothing owed, nothing due";
}

TEST(CustomerBehaviour, StacksATrayRefusesGoBackToThePool) {
    CustomerShop shop;
    shop.AddConveyor(Red);
    shop.AddShelf(Red, {0, 0, 4}, 4, 1, 30);
    Desk desk = shop.AddDesk({0, 0, 10});
    desk.tray()->_isInfinityContainer = false;
    // The price of 30 makes three stacks but the tray takes one, so two are refused. The customer
    // must still finish paying and leave; a full tray does not hold it up.
    desk.tray()->SetMaxItems(1);
    Ref<Customer> customer = shop.handler->SpawnCustomer(true, 1);
    ASSERT_TRUE(shop.RunUntil([&] { return customer->CurrentState() == State::Leaving; }, 20.0f));
    EXPECT_EQ(desk.tray()->Count(), 1);
    int activeStacks = 0;
    // Stacks waiting in the pool may be found too, so only those active in the hierarchy count as
    // being in play.
    for (Money* m : shop.scene.FindObjectsOfType<Money>()) activeStacks += m->gameObject().activeInHierarchy() ? 1 : 0;
    EXPECT_EQ(activeStacks, 1) << "only the stack on the tray is out of the pool";
    // The two refused stacks went back in turn: the second was the first one handed out again.
    EXPECT_EQ(PoolStorage::Instance->pool()->IdleCount(), 1u);
}

// Patience applies only to empty hands. Both cases run out of stock at the shelf and wait far
// longer than the one second allowed; the only difference is whether a toy is already held.
TEST(CustomerBehaviour, ACustomerHoldingAToyNeverGivesUp) {
    struct Case {
        const char* what;
        std::vector<PortableType> list;
        int stock;
        bool leaves;
    };
    const Case cases[] = {
        {"empty-handed at an empty shelf: leaves unhappy", {Red}, 0, true},
        {"holding one toy, waiting for a second: stays", {Red, Red}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerShop shop;
        shop.AddConveyor(Red);
        ContainerZone* shelf = shop.AddShelf(Red, {0, 0, 4}, 4, c.stock);
        // It adds no red stock. It raises the basket from 1 to 1 + 2 / 2 = 2, without which a list
        // of two toys would not fit.
        shop.AddShelf(Blue, {8, 0, 4});  // a second shelf: room for two toys
        shop.AddDesk({0, 0, 12});
        shop.customerTemplate->_maxWaitingTime = 1.0f;
        Ref<Customer> customer = shop.SpawnWithList(c.list);
        ASSERT_TRUE(customer);
        // Walking there takes longer than the patience: the clock only runs at the shelf.
        ASSERT_TRUE(shop.RunUntil([&] { return shop.handler->IsShelfClaimedBy(shelf, customer.Get()); }, 10.0f));
        EXPECT_EQ(customer->CurrentState(), State::Shopping);
        // Stops just short of the one-second patience to show that the customer does not give up
        // early; the ten seconds after it go far beyond the limit.
        shop.Run(0.9f);
        EXPECT_EQ(customer->CurrentState(), State::Shopping);
        shop.Run(10.0f);
        if (c.leaves) {
            // Ten seconds may be enough to walk out altogether. Gone is asked first so that a
            // destroyed customer is not dereferenced.
            EXPECT_TRUE(CustomerShop::Gone(customer) || customer->CurrentState() == State::Leaving);
        } else {
            ASSERT_FALSE(CustomerShop::Gone(customer));
            EXPECT_EQ(customer->CurrentState(), State::Shopping);
            EXPECT_EQ(customer->CustomerInventory()->Count(), 1);
            // ShopList holds what is still wanted: one of the two reds has moved to the inventory
            // and one remains.
            EXPECT_EQ(customer->ShopList(), std::vector<PortableType>{Red});
        }
    }
}

TEST(CustomerBehaviour, AtAnEmptyShelfItLooksForTheNearestStockedOneEveryThreeSeconds) {
    CustomerShop shop;
    shop.AddConveyor(Red);
    ContainerZone* empty = shop.AddShelf(Red, {0, 0, 4});
    ContainerZone* far = shop.AddShelf(Red, {14, 0, 4}, 4, 1);
    // Six units from the empty shelf against fourteen for the other, and added last, so picking
    // the first stocked shelf in the list instead of the nearest would fail the test.
    ContainerZone* nearer = shop.AddShelf(Red, {-6, 0, 4}, 4, 1);
    shop.AddDesk({0, 0, 12});
    // The first choice is random among the red shelves, stocked or not: wait for one that
    // picked the empty shelf.
    Ref<Customer> c;
    for (int i = 0; i < 50 && !c; ++i) {
        Customer* next = shop.handler->SpawnCustomer(true, 1);
        if (next->TargetShelf() == empty)
            c = next;
        else
            shop.handler->RemoveCustomer(next);
    }
    ASSERT_TRUE(c);
    ASSERT_TRUE(shop.RunUntil([&] { return shop.handler->IsShelfClaimedBy(empty, c.Get()); }, 10.0f));
    // The two runs bracket the three-second check: at 2.9 s the customer still keeps to the empty
    // shelf, at 3.1 s it has switched. The clock starts when it claims the shelf, that is, on
    // arrival.
    shop.Run(2.9f);
    EXPECT_EQ(c->TargetShelf(), empty);
    shop.Run(0.2f);
    EXPECT_EQ(c->TargetShelf(), nearer);
    ASSERT_TRUE(shop.RunUntil([&] { return c->CurrentState() == State::CashDesk; }, 10.0f));
    EXPECT_EQ(nearer->GetCount(), 0);
    EXPECT_EQ(far->GetCount(), 1);
}

TEST(CustomerBehaviour, AnUnhappyCustomerShowsAnEmojiAtTheCashIcon) {
    CustomerShop shop;
    shop.AddConveyor(Red);
    shop.AddShelf(Red, {0, 0, 4});
    shop.customerTemplate->_maxWaitingTime = 0.5f;
    Ref<Customer> c = shop.handler->SpawnCustomer(true, 1);
    ASSERT_TRUE(shop.RunUntil([&] { return c->CurrentState() == State::Leaving; }, 10.0f));
    EXPECT_FALSE(c->IsLeavingHappy());
    auto* bubble = c->GetComponentInChildren<CustomerIndicators>();
    // The holder of the ordinary icons is hidden while the emoji shows. The emoji hangs directly
    // under the bubble and not under that holder, otherwise it would be hidden along with it.
    EXPECT_FALSE(bubble->_indicatorsHolder->gameObject().activeSelf());
    ASSERT_EQ(EmojiCount(*c), 1);
    for (Transform* child : bubble->transform().children())
        if (auto* emoji = child->gameObject().GetComponent<ParticleSystem>()) {
            EXPECT_TRUE(emoji->gameObject().activeInHierarchy());
            EXPECT_LT(glm::distance(emoji->transform().position(), bubble->_cashOut->transform().position()), 1e-4f);
        }
}

TEST(CustomerBehaviour, CheckoutSkipsTheGiftCounterByTheCashDeskChanceOrWhenThereIsNone) {
    enum class Wrapped { None, Some, All };
    struct Case {
        const char* what;
        bool counter;
        // The percentage that goes straight to the desk, so a higher value means less wrapping. It
        // matters only if a counter exists: the first case has the usual 33 and still nobody is
        // wrapped.
        float cashDeskChance;
        Wrapped wrapped;
        bool refused;
    };
    const Case cases[] = {
        {"with no counter every customer goes to the desk", false, 33.0f, Wrapped::None, false},
        {"with a counter two in three go to it", true, 33.0f, Wrapped::Some, false},
        {"a chance of 0 sends every customer to the counter", true, 0.0f, Wrapped::All, false},
        {"a chance of 100 sends every customer to the desk", true, 100.0f, Wrapped::None, false},
        {"a chance above 100 is refused for the usual one", true, 150.0f, Wrapped::Some, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log(LogLevel::Warning);
        CustomerShop shop;
        shop.customerTemplate->_cashDeskChance = c.cashDeskChance;
        shop.AddConveyor(Red);
        // Thirty toys for 24 customers, so nobody can run out of patience at an empty shelf and
        // leave without paying.
        shop.AddShelf(Red, {-6, 0, 4}, 30, 30);
        shop.AddDesk({6, 0, 10});
        if (c.counter) shop.AddGiftCounter({-6, 0, 12});
        std::vector<Ref<Customer>> customers;
        for (int i = 0; i < 24; ++i) customers.emplace_back(shop.handler->SpawnCustomer(true, 1));
        // Keyed by address, and the keys are never dereferenced, so entries may outlive their
        // customers. All 24 exist before the loop starts and no spawn loop runs, so no address is
        // used for a second one.
        std::map<const Customer*, std::set<State>> states;
        for (int frame = 0; frame < 4000 && shop.handler->CustomerCount() > 0; ++frame) {
            shop.scene.Step(CustomerShop::kDt);
            // States are sampled once a frame and only while the customer still exists; the set
            // keeps those it passed through after it has gone.
            for (const Ref<Customer>& r : customers)
                if (r) states[r.Get()].insert(r->CurrentState());
        }
        EXPECT_EQ(shop.handler->CustomerCount(), 0) << "every customer finished";
        int wrapped = 0;
        for (auto& [who, seen] : states) {
            EXPECT_TRUE(seen.count(State::Paying)) << "every customer paid";
            wrapped += seen.count(State::GiftWrapping) ? 1 : 0;
        }
        switch (c.wrapped) {
            case Wrapped::None: EXPECT_EQ(wrapped, 0); break;
            case Wrapped::All: EXPECT_EQ(wrapped, 24); break;
            case Wrapped::Some:
                // With 24 customers and two in three choosing the counter, about 16 are expected.
                // The wide bounds leave room for chance while still telling this apart from nobody
                // or everybody.
                EXPECT_GT(wrapped, 8);
                EXPECT_LT(wrapped, 24);
                break;
        }
        EXPECT_EQ(log.Has("_cashDeskChance 150"), c.refused) << testing::PrintToString(log.lines);
    }
}

TEST(CustomerBehaviour, GiftWrappedCustomersPayForTheBoxWithItsWrapping) {
    CustomerShop shop;
    shop.AddConveyor(Red);
    shop.AddShelf(Red, {-6, 0, 4}, 20, 20, 20);
    Desk desk = shop.AddDesk({6, 0, 10});
    shop.AddGiftCounter({-6, 0, 12});
    std::set<int> stacksPerCustomer[2];  // [unwrapped, wrapped]
    for (int i = 0; i < 8; ++i) {
        Ref<Customer> c = shop.handler->SpawnCustomer(true, 1);
        // The customers share one desk and its tray keeps filling, so a payment is the growth
        // since this point. The one before has already reached Leaving and adds nothing more.
        const int before = desk.tray()->Count();
        bool wrapped = false;
        ASSERT_TRUE(shop.RunUntil(
            [&] {
                // Latches the passing state: by the time the wait ends the customer is Leaving,
                // and its state no longer tells whether it was wrapped.
                wrapped = wrapped || c->CurrentState() == State::GiftWrapping;
                return c->CurrentState() == State::Leaving;
            },
            30.0f));
        if (wrapped) {
            ASSERT_EQ(c->CustomerInventory()->Count(), 1);
            // The box takes the toy's place in the inventory, which is why one item is expected
            // and why the price paid is the box's: 20 for the toy and 2 for the wrapping.
            auto* box = dynamic_cast<GiftBox*>(c->CustomerInventory()->GetItems().front());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetPrice(), 22);
        }
        stacksPerCustomer[wrapped ? 1 : 0].insert(desk.tray()->Count() - before);
    }
    // 20 is two stacks; the box, 22, three.
    EXPECT_EQ(stacksPerCustomer[0], std::set<int>{2});
    // An empty set would fail this comparison and the one above, so the eight customers must
    // include at least one of each kind.
    EXPECT_EQ(stacksPerCustomer[1], std::set<int>{3});
}

TEST(CustomerBehaviour, ADeskPaysOnlyWhileStaffedOrVisitedByThePlayer) {
    struct Case {
        const char* what;
        bool staffed;
        bool playerComes;
        bool pays;
    };
    const Case cases[] = {
        {"nobody serves: it waits", false, false, false},
        {"a worker serves", true, false, true},
        {"the player steps on the desk", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerShop shop;
        shop.AddPlayer();
        shop.AddConveyor(Red);
        shop.AddShelf(Red, {0, 0, 4}, 4, 1, 30);
        Desk desk = shop.AddDesk({0, 0, 10}, c.staffed);
        int waitingCalls = 0;
        desk.marker->AddCustomerWaitingListener([&](CashMachineMarker*) { ++waitingCalls; });
        Ref<Customer> customer = shop.handler->SpawnCustomer(true, 1);
        ASSERT_TRUE(shop.RunUntil([&] { return customer->CurrentState() == State::CashDesk; }, 10.0f));
        // Much longer than a served customer needs, so one still at the desk afterwards is really
        // waiting for service and not merely slow.
        shop.Run(20.0f);
        if (c.staffed) {
            EXPECT_TRUE(CustomerShop::Gone(customer) || customer->CurrentState() != State::CashDesk);
        } else {
            EXPECT_EQ(customer->CurrentState(), State::CashDesk);
            EXPECT_EQ(desk.tray()->Count(), 0);
            EXPECT_GT(waitingCalls, 100) << "it tells the desk every frame it waits";
        }
        // Raises the trigger directly instead of walking the player there, so the test depends on
        // the desk's reaction and not on movement or physics. It needs the body made by AddPlayer
        // above.
        if (c.playerComes) desk.trigger->OnTriggerEnter(*shop.playerBody);
        const bool paid = shop.RunUntil([&] { return CustomerShop::Gone(customer) || customer->CurrentState() == State::Leaving; }, 5.0f);
        EXPECT_EQ(paid, c.pays);
        EXPECT_EQ(desk.tray()->Count(), c.pays ? 3 : 0);
    }
}

// ---------------------------------------------------------------- missing and vanishing targets

TEST(CustomerBehaviour, AWishNoShelfServesOrNoDeskSendsTheCustomerAway) {
    struct Case {
        const char* what;
        // The conveyor makes red the wished kind, so a blue shelf alone cannot serve it. Green
        // stands for the second case: it also adds a stocked red shelf whose last argument closes
        // it to customers.
        PortableType shelfKind;
        bool desk;
        bool happy;
    };
    const Case cases[] = {
        {"no shelf of the wished kind: leaves unhappy", Blue, true, false},
        {"only a shelf closed to customers: leaves unhappy", Green, true, false},
        {"bought a toy but no desk: leaves with it", Red, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomersLog log;
        CustomerShop shop;
        shop.AddConveyor(Red);
        shop.AddShelf(c.shelfKind, {0, 0, 4}, 4, 2);
        if (c.shelfKind == Green) shop.AddShelf(Red, {8, 0, 4}, 4, 2, 10, false);
        if (c.desk) shop.AddDesk({0, 0, 10});
        Ref<Customer> customer = shop.handler->SpawnCustomer(true, 1);
        ASSERT_TRUE(customer);
        // Without a shelf to go to it turns round at the door, so it may be on its way out already.
        ASSERT_TRUE(shop.RunUntil([&] { return CustomerShop::Gone(customer) || customer->CurrentState() == State::Leaving; }, 10.0f));
        ASSERT_TRUE(customer);
        EXPECT_EQ(customer->CurrentState(), State::Leaving);
        // Happiness depends on having got the toys and not on having paid: with no desk the
        // customer keeps its toy, leaves happy and shows no emoji.
        EXPECT_EQ(customer->IsLeavingHappy(), c.happy);
        EXPECT_EQ(EmojiCount(*customer), c.happy ? 0 : 1);
        ASSERT_TRUE(shop.RunUntil([&] { return CustomerShop::Gone(customer); }, 10.0f));
        EXPECT_EQ(shop.handler->CustomerCount(), 0);
        EXPECT_EQ(log.lines.size(), 1u) << "one line says why";
        // The shop goes on: the next customer is served just the same.
        Ref<Customer> next = shop.handler->SpawnCustomer(true, 1);
        ASSERT_TRUE(next);
        EXPECT_TRUE(shop.RunUntil([&] { return CustomerShop::Gone(next); }, 20.0f));
        // Still one line after a second customer met the same problem, so the reason is reported
        // once and not per customer.
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

// The ways a target can stop being usable. With a component disabled the object stays active, and
// with an object deactivated the component's own flag stays set, so a customer that checks only
// one of these would keep walking to a dead target.
enum class Loss { Destroyed, ComponentDisabled, ObjectDeactivated };
const char* Describe(Loss l) {
    switch (l) {
        case Loss::Destroyed: return "destroyed";
        case Loss::ComponentDisabled: return "component disabled";
        default: return "object deactivated";
    }
}
// Takes any component, so the same losses apply to shelves, desks and gift counters. After
// Destroyed the caller must not use the reference again; the tests compare only with the
// replacement.
void Lose(Scene& scene, Component& zone, Loss how) {
    switch (how) {
        case Loss::Destroyed: scene.Destroy(zone.gameObject()); break;
        case Loss::ComponentDisabled: zone.SetEnabled(false); break;
        case Loss::ObjectDeactivated: zone.gameObject().SetActive(false); break;
    }
}
// The loss tests loop over this array, so a new Loss value is covered only once it is added here
// as well as to the two switches.
constexpr Loss kLosses[] = {Loss::Destroyed, Loss::ComponentDisabled, Loss::ObjectDeactivated};

TEST(CustomerBehaviour, AShelfLostOnTheWayIsReplacedByAnother) {
    for (Loss how : kLosses) {
        SCOPED_TRACE(Describe(how));
        CustomerShop shop;
        shop.AddConveyor(Red);
        ContainerZone* shelves[] = {shop.AddShelf(Red, {-6, 0, 6}, 4, 1), shop.AddShelf(Red, {6, 0, 6}, 4, 1)};
        Desk desk = shop.AddDesk({0, 0, 12});
        Ref<Customer> c = shop.handler->SpawnCustomer(true, 1);
        shop.Run(0.2f);
        // The first choice between the two shelves is random, so the test asks which one was taken
        // and removes that one. Both hold one toy, so either can stand in for the other.
        ContainerZone* target = c->TargetShelf();
        ASSERT_TRUE(target == shelves[0] || target == shelves[1]);
        ContainerZone* other = target == shelves[0] ? shelves[1] : shelves[0];
        Lose(shop.scene, *target, how);
        shop.Run(0.1f);
        EXPECT_EQ(c->TargetShelf(), other);
        // The target and the agent's destination are separate: updating only the first would leave
        // the customer walking to the lost shelf.
        EXPECT_EQ(c->_navMeshAgent->destination(), other->_pickupPoint->position());
        ASSERT_TRUE(shop.RunUntil([&] { return c->CurrentState() == State::Leaving; }, 20.0f));
        EXPECT_TRUE(c->IsLeavingHappy());
        EXPECT_EQ(other->GetCount(), 0);
        EXPECT_EQ(desk.tray()->Count(), 1);
    }
}

TEST(CustomerBehaviour, ADeskLostOnTheWayOrWhilePayingIsReplacedByAnother) {
    struct Case {
        Loss how;
        bool whilePaying;
    };
    std::vector<Case> cases;
    // Two entries per loss, six cases in all: one with the customer still walking and one in the
    // middle of its payment.
    for (Loss how : kLosses) cases.push_back({how, false}), cases.push_back({how, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Describe(c.how) << (c.whilePaying ? " while paying" : " on the way"));
        CustomerShop shop;
        shop.customerTemplate->_timeToPay = 2.0f;
        shop.AddConveyor(Red);
        shop.AddShelf(Red, {0, 0, 4}, 4, 1, 30);
        Desk nearDesk = shop.AddDesk({3, 0, 9});
        Desk farDesk = shop.AddDesk({-12, 0, 14});
        Ref<Customer> customer = shop.handler->SpawnCustomer(true, 1);
        ASSERT_TRUE(shop.RunUntil([&] { return customer->CurrentState() == (c.whilePaying ? State::Paying : State::CashDesk); }, 20.0f));
        EXPECT_EQ(customer->_navMeshAgent->destination(), nearDesk.pickup());
        // Three stacks over two seconds leave 0.67 s apart, so after 0.6 s just the first has been
        // handed over and the payment is truly incomplete.
        if (c.whilePaying) shop.Run(0.6f);  // part of the money is in the near tray
        Lose(shop.scene, *nearDesk.zone, c.how);
        shop.Run(0.1f);
        EXPECT_EQ(customer->_navMeshAgent->destination(), farDesk.pickup());
        ASSERT_TRUE(shop.RunUntil([&] { return customer->CurrentState() == State::Leaving; }, 20.0f));
        EXPECT_TRUE(customer->IsLeavingHappy());
        // The payment starts afresh at the new desk: the stack left in the near tray is not
        // deducted, so the far tray gets three and not two.
        EXPECT_EQ(farDesk.tray()->Count(), 3) << "the whole price is paid where the payment ends";
    }
}

TEST(CustomerBehaviour, AGiftCounterLostOnTheWayIsReplacedByAnother) {
    for (Loss how : kLosses) {
        SCOPED_TRACE(Describe(how));
        CustomerShop shop;
        shop.AddConveyor(Red);
        shop.AddShelf(Red, {0, 0, 4}, 20, 20, 20);
        Desk desk = shop.AddDesk({10, 0, 10});
        GiftBoxesZone* nearCounter = shop.AddGiftCounter({-4, 0, 9});
        GiftBoxesZone* farCounter = shop.AddGiftCounter({-14, 0, 16});
        Ref<Customer> customer;
        // Choosing the counter is a matter of chance, so customers are tried until one does. The
        // others are removed on reaching CashDesk, before they pay, which keeps the tray empty for
        // the count at the end. Twenty toys cover the twenty tries.
        for (int i = 0; i < 20 && !customer; ++i) {
            Ref<Customer> c = shop.handler->SpawnCustomer(true, 1);
            ASSERT_TRUE(shop.RunUntil([&] { return c->CurrentState() == State::CashDesk || c->CurrentState() == State::GiftWrapping; }, 20.0f));
            if (c->CurrentState() == State::GiftWrapping)
                customer = c;
            else
                shop.handler->RemoveCustomer(c.Get());
        }
        ASSERT_TRUE(customer) << "some customer chose wrapping";
        EXPECT_EQ(customer->_navMeshAgent->destination(), nearCounter->PickUpPoint()->position());
        Lose(shop.scene, *nearCounter, how);
        shop.Run(0.1f);
        EXPECT_EQ(customer->_navMeshAgent->destination(), farCounter->PickUpPoint()->position());
        ASSERT_TRUE(shop.RunUntil([&] { return customer->CurrentState() == State::Leaving; }, 30.0f));
        EXPECT_TRUE(customer->IsLeavingHappy());
        EXPECT_EQ(desk.tray()->Count(), 3) << "it paid for a box of 22";
    }
}

TEST(CustomerBehaviour, ACounterPackingTheCustomerFinishesEvenIfSwitchedOff) {
    CustomerShop shop;
    shop.AddConveyor(Red);
    shop.AddShelf(Red, {0, 0, 4}, 20, 20, 20);
    Desk desk = shop.AddDesk({10, 0, 10});
    GiftBoxesZone* counter = shop.AddGiftCounter({-4, 0, 9});
    // A second counter gives the customer somewhere else to go, so staying to the end is its
    // choice and not for lack of an alternative.
    shop.AddGiftCounter({-14, 0, 16});
    Ref<Customer> customer;
    for (int i = 0; i < 20 && !customer; ++i) {
        Ref<Customer> c = shop.handler->SpawnCustomer(true, 1);
        ASSERT_TRUE(shop.RunUntil([&] { return c->CurrentState() == State::CashDesk || c->CurrentState() == State::GiftWrapping; }, 20.0f));
        if (c->CurrentState() == State::GiftWrapping)
            customer = c;
        else
            shop.handler->RemoveCustomer(c.Get());
    }
    ASSERT_TRUE(customer);
    // A counter that is no longer free has begun on this customer. That is the turning point:
    // losing it earlier sends the customer elsewhere, from here on the packing runs to its end.
    ASSERT_TRUE(shop.RunUntil([&] { return !counter->IsFree(); }, 10.0f));
    counter->SetEnabled(false);
    ASSERT_TRUE(shop.RunUntil([&] { return customer->CurrentState() != State::GiftWrapping; }, 5.0f));
    EXPECT_TRUE(customer->IsSuccessTakeBox);
    ASSERT_TRUE(shop.RunUntil([&] { return customer->CurrentState() == State::Leaving; }, 20.0f));
    // Three stacks show that the finished box, at 22, was paid for; the bare toy at 20 would have
    // made two.
    EXPECT_EQ(desk.tray()->Count(), 3);
}

}  // namespace
}  // namespace ts::test
