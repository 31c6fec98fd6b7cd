// Containers: what they accept, where items fly, how Take chooses, the cyclic place index, the
// infinity money pile, the label, slots past the designer's list and items destroyed by others.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/Tween.h"
#include "platform/ui/Text.h"
#include "world/Container.h"
#include "world/Money.h"
#include "world/ObjectPool.h"
#include "TestSupport.h"

namespace ts::test {
namespace {

// An item that records the flights it is asked for and lands when the test says so.
class ProbeItem : public Component, public IPortable {
    TS_COMPONENT(ProbeItem)
public:
    // One MoveTo call as the container made it. hasCallback stores whether a callback came with
    // the call, because the function itself goes into onArrived and is gone from there once the
    // item lands.
    struct Flight {
        Transform* holder;
        float duration;
        TransferType type;
        bool pulse;
        bool hasCallback;
    };
    PortableType kind = PortableType::RedToy;
    std::vector<Flight> flights;
    std::function<void()> onArrived;
    int releases = 0;

    void MoveTo(Transform* holder, float duration, std::function<void()> cb, TransferType type, bool pulse) override {
        // Whether cb is empty is read before the next line moves it away. With the two lines
        // swapped, the record would look at a moved-from function, whose state is unspecified.
        flights.push_back({holder, duration, type, pulse, static_cast<bool>(cb)});
        onArrived = std::move(cb);
    }
    PortableType GetPortableType() const override { return kind; }
    // Release just counts and leaves the item alive, so a test can still read the number after the
    // container has let go of it.
    void Release() override { ++releases; }

    void Land() {
        // The callback is taken out and the member cleared before it runs. A second Land then does
        // nothing, and a callback that leads to a new MoveTo can store its own onArrived without
        // having it wiped afterwards.
        auto cb = std::move(onArrived);
        onArrived = nullptr;
        if (cb) cb();
    }
};

class ContainerTest : public ::testing::Test {
protected:

    // Places are children of the container, 0.5 apart upwards.
    Container& MakeContainer(int maxItems, PortableType kind, int places, bool infinity = false, bool player = false) {
        GameObject& go = scene.CreateObject("Box");
        // The box stands away from the origin, so place i is at (3, 0.5 * i, 0) in the world. A
        // slot computed in the wrong space then ends up visibly elsewhere.
        go.transform().SetPosition({3, 0, 0});
        auto* c = go.AddComponent<Container>();
        // The number of places is independent of maxItems. The slot tests pass 0 places and add
        // their own, and the test of a hundred items starts with 3.
        for (int i = 0; i < places; ++i) {
            GameObject& p = scene.CreateObject("place" + std::to_string(i), &go.transform());
            p.transform().SetLocalPosition({0, 0.5f * static_cast<float>(i), 0});
            c->_places.emplace_back(&p.transform());
        }
        c->_maxItems = maxItems;
        c->_portablesType = kind;
        c->_isInfinityContainer = infinity;
        c->_isPlayerContainer = player;
        // The flight tests expect this very number as the duration handed to MoveTo. Changing it
        // means changing the 0.25f they compare with.
        c->_transferSpeed = 0.25f;
        return *c;
    }
    ProbeItem& MakeItem(PortableType kind) {
        auto* item = scene.CreateObject("item").AddComponent<ProbeItem>();
        item->kind = kind;
        return *item;
    }

    Scene scene;
    LogCapture logged{LogLevel::Warning};
    // A reference into logged, so it has to stay declared after it: members are initialised in the
    // order of declaration.
    std::vector<std::string>& warnings = logged.lines;
};

// ---- acceptance ----

struct AcceptCase {
    const char* name;
    PortableType accepts;
    bool infinity;
    int maxItems;
    int alreadyHeld;  // items of the accepted kind (Money for Any) added first
    PortableType offered;
    // accepted is TryAdd's answer, listed means the item is in GetItems and Count grew by one, and
    // moved means it got one MoveTo call. The three agree in the rows below, but they are separate
    // promises: a full money pile accepts a payment without listing it.
    bool accepted;
    bool listed;
    bool moved;
};

class ContainerAccepts : public ContainerTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(ContainerAccepts, ByKindAndCapacity) {
    const AcceptCase& c = GetParam();
    Container& box = MakeContainer(c.maxItems, c.accepts, c.maxItems, c.infinity);
    // Any is something to ask for and not a kind an item reports, so a container that accepts Any
    // needs a concrete kind to be filled with.
    const PortableType filler = c.accepts == PortableType::Any ? PortableType::Money : c.accepts;
    // The fillers have to get in. If one were refused, a row such as FullRefuses would offer its
    // item to a container that still has room and test something else.
    for (int i = 0; i < c.alreadyHeld; ++i) ASSERT_TRUE(box.TryAdd(&MakeItem(filler), TransferType::MoveTo));
    const int before = box.Count();

    ProbeItem& item = MakeItem(c.offered);
    EXPECT_EQ(box.TryAdd(&item, TransferType::MoveTo), c.accepted);
    // FullRefuses starts with 2 of 2 and must stay at 2. PileWithRoomLists starts with 1 of 2 and
    // must reach 2.
    EXPECT_EQ(box.Count(), before + (c.listed ? 1 : 0));
    EXPECT_EQ(item.flights.size(), c.moved ? 1u : 0u);
    // Kept in one local vector so that begin and end below belong to the same object, whatever
    // GetItems returns.
    const std::vector<IPortable*> items = box.GetItems();
    EXPECT_EQ(std::find(items.begin(), items.end(), &item) != items.end(), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContainerAccepts,
    ::testing::Values(
        AcceptCase{"AnyTakesToy", PortableType::Any, false, 3, 0, PortableType::BlueToy, true, true, true},
        AcceptCase{"AnyTakesMoney", PortableType::Any, false, 3, 1, PortableType::Money, true, true, true},
        AcceptCase{"AnyTakesGiftBox", PortableType::Any, false, 3, 2, PortableType::GiftBox, true, true, true},
        AcceptCase{"KindRefused", PortableType::RedToy, false, 3, 0, PortableType::BlueToy, false, false, false},
        AcceptCase{"KindAccepted", PortableType::RedToy, false, 3, 0, PortableType::RedToy, true, true, true},
        AcceptCase{"FullRefuses", PortableType::RedToy, false, 2, 2, PortableType::RedToy, false, false, false},
        AcceptCase{"ZeroCapacityRefuses", PortableType::Any, false, 0, 0, PortableType::RedToy, false, false, false},
        // Real money stacks on a full pile are the money pile tests' below; these fillers carry no value.
        AcceptCase{"FullPileWithNoStackToTakeTheValueRefusesMoney", PortableType::Money, true, 2, 2, PortableType::Money, false, false, false},
        AcceptCase{"FullPileKeepsKindRule", PortableType::Money, true, 2, 2, PortableType::RedToy, false, false, false},
        AcceptCase{"FullAnyPileRefusesAToyItWouldNeitherListNorMove", PortableType::Any, true, 2, 2, PortableType::RedToy, false, false, false},
        AcceptCase{"PileWithRoomLists", PortableType::Money, true, 2, 1, PortableType::Money, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContainerTest, NullOrRepeatedItemIsRefusedAndChangesNothing) {
    Container& box = MakeContainer(3, PortableType::Any, 3);
    EXPECT_FALSE(box.TryAdd(nullptr, TransferType::MoveTo));
    ProbeItem& item = MakeItem(PortableType::RedToy);
    ASSERT_TRUE(box.TryAdd(&item, TransferType::MoveTo));
    // The item is still in flight here, so what makes it a repeat is being listed, not having
    // landed.
    EXPECT_FALSE(box.TryAdd(&item, TransferType::MoveTo));
    EXPECT_EQ(box.Count(), 1);
    // A refusal must not use up a place: one accepted item leaves the index at 1, and neither the
    // null nor the repeat moves it.
    EXPECT_EQ(box.NextPlaceIndex(), 1);
    EXPECT_EQ(item.flights.size(), 1u);
}

// ---- the flight ----

TEST_F(ContainerTest, ItemFliesToTheNextPlaceAndAnnouncesArrivalWhenItLands) {
    Container& box = MakeContainer(3, PortableType::Any, 3);
    std::vector<std::pair<IPortable*, Container*>> arrived;
    box.ItemArrived.Add([&](IPortable* i, Container* c) { arrived.emplace_back(i, c); });

    ProbeItem& a = MakeItem(PortableType::RedToy);
    ProbeItem& b = MakeItem(PortableType::BlueToy);
    ASSERT_TRUE(box.TryAdd(&a, TransferType::MoveTo));
    ASSERT_TRUE(box.TryAdd(&b, TransferType::JumpTo));
    // These two checks stop the test before flights[0] is read from an empty vector.
    ASSERT_EQ(a.flights.size(), 1u);
    ASSERT_EQ(b.flights.size(), 1u);
    EXPECT_EQ(a.flights[0].holder, box._places[0].Get());
    EXPECT_EQ(b.flights[0].holder, box._places[1].Get());
    EXPECT_FLOAT_EQ(b.flights[0].duration, 0.25f);
    EXPECT_EQ(a.flights[0].type, TransferType::MoveTo);
    EXPECT_EQ(b.flights[0].type, TransferType::JumpTo);
    EXPECT_TRUE(b.flights[0].pulse);
    EXPECT_TRUE(arrived.empty());  // nothing has landed yet

    // Landing in the opposite order of adding shows that the announcement follows the landing and
    // not the list: b is reported first although a was added first.
    b.Land();
    a.Land();
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0].first, &b);
    EXPECT_EQ(arrived[0].second, &box);
    EXPECT_EQ(arrived[1].first, &a);
}

TEST_F(ContainerTest, ArrivalOfAnItemOrIntoAContainerDestroyedMeanwhileIsSilent) {
    Container& box = MakeContainer(3, PortableType::Any, 3);
    int arrived = 0;
    box.ItemArrived.Add([&](IPortable*, Container*) { ++arrived; });
    ProbeItem& item = MakeItem(PortableType::RedToy);
    ASSERT_TRUE(box.TryAdd(&item, TransferType::MoveTo));
    // A copy, because destroying the item destroys its onArrived member too. Calling the copy
    // later plays the part of a flight that ends after its item is gone.
    std::function<void()> land = item.onArrived;
    scene.Destroy(item.gameObject());
    // The flush comes before land() so that the callback meets an object that is really gone, not
    // one that is merely marked for destruction.
    scene.FlushDestroyed();
    land();
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(box.Count(), 0);

    // The second half swaps the roles: the item lives on and the container dies. The counter
    // belongs to the test, so it can still be read after the box is gone.
    ProbeItem& other = MakeItem(PortableType::RedToy);
    ASSERT_TRUE(box.TryAdd(&other, TransferType::MoveTo));
    land = other.onArrived;
    scene.Destroy(box.gameObject());
    scene.FlushDestroyed();
    land();  // must not touch the destroyed container
    EXPECT_EQ(arrived, 0);
}

// ---- the place index ----

TEST_F(ContainerTest, FilledFiresOnceWhenTheLastSlotIsTakenAndTheIndexWraps) {
    Container& box = MakeContainer(3, PortableType::Any, 3);
    int filled = 0;
    box.Filled.Add([&] { ++filled; });
    ASSERT_TRUE(box.TryAdd(&MakeItem(PortableType::RedToy), TransferType::MoveTo));
    ASSERT_TRUE(box.TryAdd(&MakeItem(PortableType::RedToy), TransferType::MoveTo));
    EXPECT_EQ(filled, 0);
    // With 3 places the index runs 0, 1, 2 and back to 0. Filled belongs to that last step, so two
    // items leave it at 2 with no event yet.
    EXPECT_EQ(box.NextPlaceIndex(), 2);
    ASSERT_TRUE(box.TryAdd(&MakeItem(PortableType::RedToy), TransferType::MoveTo));
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(box.NextPlaceIndex(), 0);
    // The index is back at 0 but the box is full. Capacity is judged by the item count, so the
    // wrapped index does not let a fourth item in, and Filled is not raised again.
    EXPECT_FALSE(box.TryAdd(&MakeItem(PortableType::RedToy), TransferType::MoveTo));
    EXPECT_EQ(filled, 1);
}

TEST_F(ContainerTest, TakeMovesTheIndexToTheCountSoTheNextItemFillsTheGap) {
    Container& box = MakeContainer(4, PortableType::Any, 4);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(box.TryAdd(&MakeItem(PortableType::RedToy), TransferType::MoveTo));
    // Three items leave the index at 3. Taking one leaves two, and the index goes back to 2, so
    // the next item gets place 2. If it stayed at 3, place 2 would remain empty below it.
    ASSERT_NE(box.Take(PortableType::Any), nullptr);
    EXPECT_EQ(box.NextPlaceIndex(), 2);
    ProbeItem& next = MakeItem(PortableType::RedToy);
    ASSERT_TRUE(box.TryAdd(&next, TransferType::MoveTo));
    EXPECT_EQ(next.flights[0].holder, box._places[2].Get());
}

// ---- Take ----

TEST_F(ContainerTest, PlayerStackTakesTheMostRecentItemOfTheKindAskedFor) {
    Container& stack = MakeContainer(5, PortableType::Any, 5, false, true);
    ProbeItem& red1 = MakeItem(PortableType::RedToy);
    ProbeItem& blue = MakeItem(PortableType::BlueToy);
    ProbeItem& red2 = MakeItem(PortableType::RedToy);
    // The list is now red1, blue, red2. A green request matches nothing and changes nothing, blue
    // comes out of the middle, Any takes the last item, red2, and the final red request is left
    // with red1.
    for (ProbeItem* i : {&red1, &blue, &red2}) ASSERT_TRUE(stack.TryAdd(i, TransferType::MoveTo));

    EXPECT_EQ(stack.Take(PortableType::GreenToy), nullptr);
    EXPECT_EQ(stack.Count(), 3);
    EXPECT_EQ(stack.Take(PortableType::BlueToy), &blue);
    EXPECT_EQ(stack.Take(PortableType::Any), &red2);
    EXPECT_EQ(stack.Take(PortableType::RedToy), &red1);
    EXPECT_EQ(stack.Take(PortableType::Any), nullptr);
}

TEST_F(ContainerTest, ShelfTakesItsLastItemWhateverKindIsAsked) {
    // Made without the player flag, and that is the difference from the test above: here the kind
    // passed to Take does not filter. A request for green gets the red toys, last one first.
    Container& shelf = MakeContainer(4, PortableType::RedToy, 4);
    ProbeItem& first = MakeItem(PortableType::RedToy);
    ProbeItem& last = MakeItem(PortableType::RedToy);
    ASSERT_TRUE(shelf.TryAdd(&first, TransferType::MoveTo));
    ASSERT_TRUE(shelf.TryAdd(&last, TransferType::MoveTo));
    EXPECT_EQ(shelf.Take(PortableType::GreenToy), &last);
    EXPECT_EQ(shelf.Take(PortableType::GreenToy), &first);
}

TEST_F(ContainerTest, TakeRaisesTakenThenRemovedWithTheIndexAlreadyMoved) {
    Container& box = MakeContainer(3, PortableType::Any, 3);
    ProbeItem& a = MakeItem(PortableType::RedToy);
    ProbeItem& b = MakeItem(PortableType::RedToy);
    box.TryAdd(&a, TransferType::MoveTo);
    box.TryAdd(&b, TransferType::MoveTo);
    std::vector<std::string> journal;
    // Both handlers write down what the box reports at the moment they run, so the journal checks
    // the order of the events and also what was already updated when they fired.
    box.ItemTaken.Add([&] { journal.push_back("taken count=" + std::to_string(box.Count())); });
    box.ItemRemoved.Add([&](IPortable* i, Container* c) {
        journal.push_back(std::string("removed ") + (i == &b ? "b" : "?") + (c == &box ? " box" : " ?") +
                          " index=" + std::to_string(box.NextPlaceIndex()));
    });
    EXPECT_EQ(box.Take(PortableType::Any), &b);
    // Two items were in, one is taken, so the count is 1 when ItemTaken runs. By ItemRemoved the
    // index equals that count too, so a listener may add an item straight away.
    EXPECT_EQ(journal, (std::vector<std::string>{"taken count=1", "removed b box index=1"}));
}

// ---- queries ----

TEST_F(ContainerTest, AnyIsCountedByNoneButContainedByEveryNonEmptyContainer) {
    Container& box = MakeContainer(2, PortableType::Any, 2);
    EXPECT_FALSE(box.Contains(PortableType::Any));
    box.TryAdd(&MakeItem(PortableType::RedToy), TransferType::MoveTo);
    box.TryAdd(&MakeItem(PortableType::BlueToy), TransferType::MoveTo);
    EXPECT_FALSE(box.HasFreeSpace());
    // CountOf compares kinds exactly, and no item here reports Any, so the answer is 0 even for a
    // full box. Contains treats Any as the question whether there is something inside.
    EXPECT_EQ(box.CountOf(PortableType::Any), 0);
    EXPECT_TRUE(box.Contains(PortableType::Any));
    EXPECT_EQ(box.CountOf(PortableType::RedToy), 1);
    EXPECT_TRUE(box.Contains(PortableType::BlueToy));
    EXPECT_FALSE(box.Contains(PortableType::GreenToy));
    EXPECT_EQ(box.CountOf(PortableType::GreenToy), 0);
}

// ---- label ----

TEST_F(ContainerTest, LabelShowsCountSlashCapacityFromStartAndAfterEveryChange) {
    Container& box = MakeContainer(5, PortableType::Any, 5);
    auto* label = scene.CreateObject("label").AddComponent<Text>();
    box._capacityText = label;
    // The label is written before there is a change to react to. It has to be assigned before this
    // first step for Start to find it.
    scene.Step(1.0f / 60.0f);  // Start
    EXPECT_EQ(label->text, "0/5");
    box.TryAdd(&MakeItem(PortableType::RedToy), TransferType::MoveTo);
    EXPECT_EQ(label->text, "1/5");
    box.TryAdd(&MakeItem(PortableType::RedToy), TransferType::MoveTo);
    EXPECT_EQ(label->text, "2/5");
    box.Take(PortableType::Any);
    EXPECT_EQ(label->text, "1/5");
    // A new capacity changes the text as well, although the count stays at 1.
    box.SetMaxItems(100);
    EXPECT_EQ(label->text, "1/100");
}

// ---- the infinity money pile ----

class MoneyPileTest : public ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        GameObject& prefab = scene.CreateObject("MoneyStack", &scene.PrefabRoot());
        auto* money = prefab.AddComponent<Money>();
        money->_cost = 5;
        // No copies in advance and no parent. The refusal test below relies on this: a fresh stack
        // has a null parent until a pile gives it one.
        pool = std::make_unique<ObjectPool>(money, 0, nullptr);
    }
    Money& Stack(int cost) {
        // The cast is valid because the pool copies a Money template. The cost is then
        // overwritten, since a copy starts with the template's 5.
        auto* m = static_cast<Money*>(pool->Get());
        m->_cost = cost;
        return *m;
    }
    // Declared in the derived fixture, so the pool is destroyed before the scene, while its copies
    // still exist.
    std::unique_ptr<ObjectPool> pool;
};

TEST_F(MoneyPileTest, FullPileFeedsTheSmallStacksInTurnAndNeverDropsAPayment) {
    Container& pile = MakeContainer(2, PortableType::Money, 2, true);
    Money& first = Stack(5);
    Money& second = Stack(4);
    ASSERT_TRUE(pile.TryAdd(&first, TransferType::MoveTo));
    ASSERT_TRUE(pile.TryAdd(&second, TransferType::MoveTo));
    // Two items in two places have wrapped the index, so the first payment starts its search at
    // the first stack.
    ASSERT_EQ(pile.NextPlaceIndex(), 0);

    // Payments of 3 land in turn on the first and second stack; once both are worth more than
    // five, the stack at the place index takes the value anyway.
    const int expected[][2] = {{8, 4}, {8, 7}, {11, 7}, {11, 10}};
    for (const auto& want : expected) {
        // The costs start at 5 and 4. 5 + 3 = 8, then 4 + 3 = 7. Now both are above five, yet the
        // next two payments give 8 + 3 = 11 and 7 + 3 = 10. AddCost leaves a stack of 8 as it is,
        // so these have to be credited another way.
        ASSERT_TRUE(pile.TryAdd(&Stack(3), TransferType::JumpTo));
        EXPECT_EQ(pile.Count(), 2);
        // Read without a scene step in between: the value is credited when TryAdd is called, not
        // when the payment lands.
        EXPECT_EQ(first._cost, want[0]);
        EXPECT_EQ(second._cost, want[1]);
    }
}

TEST_F(MoneyPileTest, APaymentSkipsALargeStackForTheNextSmallOneAndFliesThere) {
    Container& pile = MakeContainer(3, PortableType::Money, 3, true);
    Money& large = Stack(9);
    Money& alsoLarge = Stack(6);
    Money& small = Stack(2);
    for (Money* m : {&large, &alsoLarge, &small}) ASSERT_TRUE(pile.TryAdd(m, TransferType::MoveTo));
    ASSERT_EQ(pile.NextPlaceIndex(), 0);
    Money& payment = Stack(4);
    // The search starts at index 0 and passes 9 and 6, which are above five. It stops at 2, which
    // becomes 2 + 4 = 6.
    ASSERT_TRUE(pile.TryAdd(&payment, TransferType::MoveTo));
    EXPECT_EQ(large._cost, 9);
    EXPECT_EQ(alsoLarge._cost, 6);
    EXPECT_EQ(small._cost, 6);
    // The payment flies to the place of the stack that took its value, place 2, and not to the
    // place at the index. Its parent changes within the call.
    EXPECT_EQ(payment.transform().parent(), pile._places[2].Get());
}

TEST_F(MoneyPileTest, TheValueOnAFullPileIsWhatWasPaidIntoIt) {
    // The totals a player collects: every payment stays on the pile, however many arrive.
    Container& pile = MakeContainer(3, PortableType::Money, 3, true);
    int paid = 0;
    for (int i = 0; i < 40; ++i) {
        // Costs run 1, 2, 3, 4 and repeat, so 40 payments make 100. The first three, worth 1, 2
        // and 3, become the stacks, and the other 37 are absorbed by them.
        const int cost = 1 + i % 4;
        ASSERT_TRUE(pile.TryAdd(&Stack(cost), TransferType::MoveTo));
        paid += cost;
    }
    int onPile = 0;
    for (IPortable* item : pile.GetItems()) onPile += static_cast<Money*>(item)->_cost;
    EXPECT_EQ(pile.Count(), 3);
    EXPECT_EQ(onPile, paid);
}

TEST_F(MoneyPileTest, AFullPileWithNothingToTakeThePaymentRefusesItAndLeavesItAlone) {
    struct Case {
        const char* what;
        int maxItems;
        PortableType accepts;
    };
    const Case cases[] = {
        {"a pile of capacity 0", 0, PortableType::Money},
        {"a full pile of toys that accepts any kind", 1, PortableType::Any},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At least one place even for capacity 0, so that the refusal comes from the capacity and
        // not from having nowhere to fly.
        Container& pile = MakeContainer(c.maxItems, c.accepts, std::max(c.maxItems, 1), true);
        // Capacity 0 is full from the start. The other case is filled with a toy, which has no
        // cost that could grow by the payment.
        if (c.maxItems > 0) {
            ASSERT_TRUE(pile.TryAdd(&MakeItem(PortableType::RedToy), TransferType::MoveTo));
        }
        Money& payment = Stack(3);
        payment.transform().SetPosition({10, 0, 0});
        EXPECT_FALSE(pile.TryAdd(&payment, TransferType::MoveTo));
        // A refused payment stays the caller's: same value, no parent, no flight started.
        // Otherwise it would fly to a pile that never credited it.
        EXPECT_EQ(payment._cost, 3);
        EXPECT_EQ(payment.transform().parent(), nullptr);
        EXPECT_EQ(scene.tweens().CountOn(payment.gameObject()), 0);
        EXPECT_EQ(pile.Count(), c.maxItems);
    }
}

TEST_F(MoneyPileTest, PaymentFliesToItsStackAndGoesBackToThePoolOnArrival) {
    Container& pile = MakeContainer(1, PortableType::Money, 1, true);
    Money& stack = Stack(1);
    ASSERT_TRUE(pile.TryAdd(&stack, TransferType::MoveTo));
    Money& payment = Stack(2);
    payment.transform().SetPosition({10, 0, 0});
    ASSERT_TRUE(pile.TryAdd(&payment, TransferType::MoveTo));
    EXPECT_EQ(payment.transform().parent(), pile._places[0].Get());
    EXPECT_TRUE(payment.gameObject().activeSelf());  // still flying
    // The payment was accepted but is not idle yet. If it went back to the pool now, the next Get
    // could hand it out in the middle of its flight.
    EXPECT_EQ(pool->IdleCount(), 0u);

    // 20 steps of 1/60 s are about 0.33 s, which is longer than the flight of 0.25 s.
    for (int i = 0; i < 20; ++i) scene.Step(1.0f / 60.0f);
    EXPECT_FALSE(payment.gameObject().activeSelf());
    EXPECT_TRUE(payment.isIdle());
    EXPECT_EQ(pool->IdleCount(), 1u);
    EXPECT_TRUE(stack.gameObject().activeSelf());
    EXPECT_EQ(stack._cost, 3);
    EXPECT_EQ(pile.Count(), 1);
}

// ---- slots past the designer's list ----

struct SlotCase {
    const char* name;
    std::vector<glm::vec3> places;  // local positions under the container at (3, 0, 0)
    // The slot being checked, counted from 0. The container gets index + 1 items so that the last
    // one is sent there.
    int index;
    glm::vec3 expectedWorld;
};

class ContainerSlots : public ContainerTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(ContainerSlots, ContinueTheColumnAboveTheLastPlace) {
    const SlotCase& c = GetParam();
    // The helper makes no places here. The case supplies its own, so their spacing can differ from
    // the usual 0.5.
    Container& box = MakeContainer(c.index + 1, PortableType::Any, 0);
    for (size_t i = 0; i < c.places.size(); ++i) {
        GameObject& p = scene.CreateObject("p", &box.transform());
        p.transform().SetLocalPosition(c.places[i]);
        box._places.emplace_back(&p.transform());
    }
    ProbeItem* last = nullptr;
    for (int i = 0; i <= c.index; ++i) {
        last = &MakeItem(PortableType::RedToy);
        ASSERT_TRUE(box.TryAdd(last, TransferType::MoveTo));
    }
    EXPECT_EQ(box.Count(), c.index + 1);
    // at() throws if the last item was never sent off, where operator[] would read past the end of
    // the vector.
    Transform* holder = last->flights.at(0).holder;
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->IsChildOf(box.transform()));
    // The column goes on by the distance between its last two places. ThirdPastTwo has a step of
    // 0.5, so slot 4 is three steps above 0.5, at 2.0. SlantedSpacing repeats (0, 0.4, 0.1) three
    // times and gives (0, 1.2, 0.3), plus the container's 3 in x. A single place has no distance
    // to copy and uses kExtraSlotStep.
    EXPECT_NEAR(glm::length(holder->position() - c.expectedWorld), 0.0f, 1e-4f)
        << holder->position().x << "," << holder->position().y << "," << holder->position().z;
    // Running past the list is normal use and stays silent, unlike an empty entry inside the list,
    // which warns.
    EXPECT_TRUE(warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContainerSlots,
    ::testing::Values(SlotCase{"FirstPastTwo", {{0, 0, 0}, {0, 0.5f, 0}}, 2, {3, 1.0f, 0}},
                      SlotCase{"ThirdPastTwo", {{0, 0, 0}, {0, 0.5f, 0}}, 4, {3, 2.0f, 0}},
                      SlotCase{"SlantedSpacing", {{0, 0, 0}, {0, 0.4f, 0.1f}}, 3, {3, 1.2f, 0.3f}},
                      SlotCase{"SinglePlaceStepsUp", {{1, 0, 0}}, 3, {4, 3 * Container::kExtraSlotStep, 0}},
                      SlotCase{"NoPlacesUsesContainer", {}, 2, {3, 0, 0}},
                      SlotCase{"InsideTheList", {{0, 0, 0}, {0, 0.5f, 0}, {0, 1, 0}}, 1, {3, 0.5f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContainerTest, BoostedStackOfAHundredKeepsEveryItemInItsOwnRisingSlot) {
    Container& stack = MakeContainer(3, PortableType::Any, 3, false, true);
    // The capacity grows from 3 to 100 but the list still has 3 places, so slots 3 to 99 have to
    // be made.
    stack.SetMaxItems(100);
    std::vector<ProbeItem*> items;
    for (int i = 0; i < 100; ++i) {
        items.push_back(&MakeItem(PortableType::RedToy));
        ASSERT_TRUE(stack.TryAdd(items.back(), TransferType::MoveTo)) << i;
    }
    EXPECT_EQ(stack.Count(), 100);
    // Strictly higher than the one before, so no two items can share a slot.
    for (int i = 1; i < 100; ++i)
        EXPECT_GT(items[i]->flights[0].holder->position().y, items[i - 1]->flights[0].holder->position().y) << i;

    // A slot made once is reused, not made again.
    Transform* top = items.back()->flights[0].holder;
    // 99 items remain and the index returns to 99, which sends the next item to the slot just
    // vacated.
    ASSERT_EQ(stack.Take(PortableType::Any), items.back());
    // Counted after the Take. The taken item still exists in the scene, so the one object added
    // below is the new item, and a second slot would show up as one more.
    const size_t objects = scene.ObjectCount();
    ProbeItem& again = MakeItem(PortableType::RedToy);
    ASSERT_TRUE(stack.TryAdd(&again, TransferType::MoveTo));
    EXPECT_EQ(again.flights[0].holder, top);
    EXPECT_EQ(scene.ObjectCount(), objects + 1);  // only the new item
}

TEST_F(ContainerTest, MissingPlaceFallsBackToTheContainerAndWarnsOnce) {
    Container& box = MakeContainer(3, PortableType::Any, 3);
    // The list keeps its length of 3. Index 0 is inside it but points nowhere, which is a
    // different case from running past the end.
    box._places[0] = nullptr;
    ProbeItem& a = MakeItem(PortableType::RedToy);
    ASSERT_TRUE(box.TryAdd(&a, TransferType::MoveTo));
    // Taking the item brings the index back to 0, so b meets the same empty entry. It must fall
    // back again, this time without a second warning.
    box.Take(PortableType::Any);
    ProbeItem& b = MakeItem(PortableType::RedToy);
    ASSERT_TRUE(box.TryAdd(&b, TransferType::MoveTo));
    EXPECT_EQ(a.flights[0].holder, &box.transform());
    EXPECT_EQ(b.flights[0].holder, &box.transform());
    EXPECT_EQ(warnings.size(), 1u);
}

// ---- items destroyed by someone else ----

TEST_F(ContainerTest, ItemDestroyedElsewhereIsDroppedLikeASilentTake) {
    Container& stack = MakeContainer(4, PortableType::Any, 4, false, true);
    ProbeItem& a = MakeItem(PortableType::RedToy);
    ProbeItem& b = MakeItem(PortableType::BlueToy);
    ProbeItem& c = MakeItem(PortableType::RedToy);
    for (ProbeItem* i : {&a, &b, &c}) stack.TryAdd(i, TransferType::MoveTo);
    int removed = 0;
    stack.ItemRemoved.Add([&](IPortable*, Container*) { ++removed; });

    // Nobody calls Take here, so the container has to leave the dead item out by itself. No
    // ItemRemoved is raised for it: the single event counted further down comes from the Take of
    // a.
    scene.Destroy(c.gameObject());
    scene.FlushDestroyed();
    EXPECT_EQ(stack.Count(), 2);
    EXPECT_EQ(stack.CountOf(PortableType::RedToy), 1);
    EXPECT_EQ(stack.GetItems(), (std::vector<IPortable*>{&a, &b}));
    // The top red is gone; the remaining red is the one taken.
    EXPECT_EQ(stack.Take(PortableType::RedToy), &a);
    EXPECT_EQ(removed, 1);

    scene.Destroy(b.gameObject());
    scene.FlushDestroyed();
    ProbeItem& d = MakeItem(PortableType::RedToy);
    ASSERT_TRUE(stack.TryAdd(&d, TransferType::MoveTo));
    // The stack went from three items to two when c died, to one when a was taken, and to none
    // when b died. The index followed the count down to 0, so d starts again at the bottom.
    EXPECT_EQ(d.flights[0].holder, stack._places[0].Get());
    EXPECT_EQ(stack.Count(), 1);
}

// ---- bulk operations ----

TEST_F(ContainerTest, ReleaseAllReleasesEveryItemOnce) {
    Container& shelf = MakeContainer(3, PortableType::GreenToy, 3);
    std::vector<ProbeItem*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(&MakeItem(PortableType::GreenToy));
        shelf.TryAdd(items.back(), TransferType::MoveTo);
    }
    shelf.ReleaseAll();
    // The list must be empty as well: an item left in it could be taken or released a second time.
    EXPECT_EQ(shelf.Count(), 0);
    for (ProbeItem* i : items) EXPECT_EQ(i->releases, 1);
}

TEST_F(ContainerTest, ReplaceAllReseatsItemsByListPositionOnlyWhenAsked) {
    // Taking the middle of the stack leaves a gap until ReplaceAll closes it.
    Container& stack = MakeContainer(3, PortableType::Any, 3, false, true);
    ProbeItem& bottom = MakeItem(PortableType::RedToy);
    ProbeItem& middle = MakeItem(PortableType::BlueToy);
    ProbeItem& top = MakeItem(PortableType::RedToy);
    for (ProbeItem* i : {&bottom, &middle, &top}) stack.TryAdd(i, TransferType::JumpTo);
    // The list is now bottom, top. The top toy still sits at place 2 while its position in the
    // list is 1, and that is the gap.
    ASSERT_EQ(stack.Take(PortableType::BlueToy), &middle);
    stack.ReplaceAll();
    EXPECT_EQ(top.flights.size(), 1u);  // flag not set: nothing moves

    stack._needToReplaceAfterChanged = true;
    stack.ReplaceAll();
    ASSERT_EQ(bottom.flights.size(), 2u);
    ASSERT_EQ(top.flights.size(), 2u);
    EXPECT_EQ(bottom.flights[1].holder, stack._places[0].Get());
    EXPECT_EQ(top.flights[0].holder, stack._places[2].Get());
    EXPECT_EQ(top.flights[1].holder, stack._places[1].Get());
    // Reseating is a quiet correction: a plain move even though the toys came in with JumpTo, no
    // pulse, and no callback, so no arrival is announced for an item that was already there.
    const ProbeItem::Flight& f = top.flights[1];
    EXPECT_FLOAT_EQ(f.duration, 0.25f);
    EXPECT_EQ(f.type, TransferType::MoveTo);
    EXPECT_FALSE(f.pulse);
    EXPECT_FALSE(f.hasCallback);
}

TEST_F(ContainerTest, PlaceImmediatelyListsWithoutChecksOrFlightTimeAndAnnouncesOnlyTheWrap) {
    Container& tray = MakeContainer(2, PortableType::RedToy, 2);
    auto* label = scene.CreateObject("label").AddComponent<Text>();
    tray._capacityText = label;
    int arrived = 0, filled = 0;
    tray.ItemArrived.Add([&](IPortable*, Container*) { ++arrived; });
    tray.Filled.Add([&] { ++filled; });

    ProbeItem& a = MakeItem(PortableType::RedToy);
    ProbeItem& b = MakeItem(PortableType::RedToy);
    ProbeItem& odd = MakeItem(PortableType::BlueToy);  // no kind check
    // a takes place 0 and b takes place 1, which wraps the index and raises Filled. The third toy
    // goes to place 0 again and is listed as number 3 of 2, so the caller has to watch both kind
    // and capacity.
    for (ProbeItem* i : {&a, &b, &odd}) tray.PlaceImmediately(i);
    EXPECT_EQ(tray.Count(), 3);
    EXPECT_EQ(label->text, "3/2");
    ASSERT_EQ(b.flights.size(), 1u);
    EXPECT_EQ(b.flights[0].holder, tray._places[1].Get());
    EXPECT_EQ(b.flights[0].duration, 0.0f);
    EXPECT_EQ(b.flights[0].type, TransferType::MoveTo);
    EXPECT_FALSE(b.flights[0].pulse);
    EXPECT_FALSE(b.flights[0].hasCallback);
    EXPECT_EQ(odd.flights[0].holder, tray._places[0].Get());  // the index cycled
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(filled, 1);  // the second place was taken: a restored full tray says so
}

TEST_F(ContainerTest, NegativeCapacityIsTakenAsZero) {
    Container& box = MakeContainer(2, PortableType::Any, 2);
    // SetMaxItems returns the capacity it really stored, so a caller can see that -4 became 0.
    EXPECT_EQ(box.SetMaxItems(-4), 0);
    EXPECT_EQ(box._maxItems, 0);
    EXPECT_FALSE(box.TryAdd(&MakeItem(PortableType::RedToy), TransferType::MoveTo));
    // The same bad request again must not add a second warning to the log.
    box.SetMaxItems(-4);
    EXPECT_EQ(warnings.size(), 1u);
}

// ---- scene files ----

TEST(ContainerScene, LoadsEveryFieldByItsName) {
    Scene scene;
    // The shelf refers to p0, p1 and label before they appear in the text, so references have to
    // be resolved by id after the objects exist and not while reading on.
    const Json doc = Json::parse(R"({
      "objects": [
        {"id": "shelf", "name": "Shelf", "components": [
          {"type": "Container", "_isPlayerContainer": true, "_transferSpeed": 0.4, "_maxItems": 2,
           "_portablesType": "PurpleToy", "_places": ["p0", "p1"], "_capacityText": "label",
           "_isInfinityContainer": true, "_needToReplaceAfterChanged": true}],
         "children": [{"id": "p0", "name": "P0"}, {"id": "p1", "name": "P1", "position": [0, 1, 0]}]},
        {"id": "label", "name": "Label", "components": [{"type": "Text"}]}
      ]})");
    LoadSceneJson(scene, doc, "inline.json");
    auto* box = scene.FindObjectOfType<Container>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->_isPlayerContainer);
    EXPECT_FLOAT_EQ(box->_transferSpeed, 0.4f);
    EXPECT_EQ(box->_maxItems, 2);
    EXPECT_EQ(box->_portablesType, PortableType::PurpleToy);
    // Stops here if a place was lost, since _places[1] is read next.
    ASSERT_EQ(box->_places.size(), 2u);
    EXPECT_EQ(box->_places[1].Get(), &scene.FindObjectByStableId("p1")->transform());
    EXPECT_TRUE(box->_isInfinityContainer);
    EXPECT_TRUE(box->_needToReplaceAfterChanged);
    auto* label = scene.FindObjectByStableId("label")->GetComponent<Text>();
    EXPECT_EQ(box->_capacityText.Get(), label);
    // The first step runs Start, which writes through the loaded reference: no items and a
    // capacity of 2.
    scene.Step(1.0f / 60.0f);
    EXPECT_EQ(label->text, "0/2");
}

}  // namespace
}  // namespace ts::test
