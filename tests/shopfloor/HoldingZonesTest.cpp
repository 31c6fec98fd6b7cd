// Holding zones: what one action moves, money collection, the events shelves and desks listen
// to, the waste bin, the cash desk's marker and passive income.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TweenAnimation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/ui/Image.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/DropZone.h"
#include "shopfloor/PassiveEarningZone.h"
#include "shopfloor/ShelfMarker.h"
#include "shopfloor/WasteBinZone.h"
#include "world/CollidersTrigger.h"
#include "world/Container.h"
#include "world/Money.h"
#include "world/Player.h"
#include "world/PoolStorage.h"
#include "world/Toy.h"
#include "world/ZonesHandler.h"
#include "TestSupport.h"

namespace ts {
namespace {

// Moves toys and money through holding zones and checks counts, wallet and events. The fixture
// supplies a money pool and a player whose carried stack is the other end of many transfers;
// MakeZone adds a zone, and Enter and Exit play the player's contact by calling the trigger
// handlers. Entering starts the zone's action, which gives to the stack and then takes from it,
// while money zones pay straight into the wallet. The trigger pointer belongs to the zone made
// last, so Enter and Exit act on that one. Shelf, cash desk and passive income tests build on the
// same parts.
constexpr auto Red = PortableType::RedToy;
constexpr auto Blue = PortableType::BlueToy;
constexpr auto MoneyKind = PortableType::Money;
constexpr auto Any = PortableType::Any;

struct ZoneSetup {
    PortableType type = Red;
    bool canTake = false;
    bool canPut = false;
    bool onlyVisual = false;
    int capacity = 4;
    PortableType accepts = Any;  // the container's own accepted kind
    float delay = 0.5f;
    bool repeated = false;
    bool customers = false;
    bool infinity = false;
    int itemsPerCollectStep = ContainerZone::kDefaultItemsPerCollectStep;
};

class HoldingZones : public ::testing::Test {
protected:
    HoldingZones() {
        scene.CreateObject("Zones").AddComponent<ZonesHandler>();

        GameObject& money = scene.CreateObject("MoneyTemplate");
        money.SetActive(false);
        moneyTemplate = money.AddComponent<Money>();
        // Each piece is worth 3, which is the unit behind the wallet totals the tests expect.
        moneyTemplate->_cost = 3;
        GameObject& storage = scene.CreateObject("Pool");
        storage.SetActive(false);
        storage.AddComponent<PoolStorage>()->_moneyPrefab = moneyTemplate;
        storage.SetActive(true);

        GameObject& p = scene.CreateObject("Player");
        p.SetActive(false);
        auto* inputs = p.AddComponent<StarterAssetsInputs>();
        stack = p.AddComponent<Container>();
        stack->_isPlayerContainer = true;
        stack->_maxItems = 3;
        // Zero here and in MakeZone keeps transfers from taking time; the waste bin test sets 0.1
        // to see items in flight.
        stack->_transferSpeed = 0.0f;
        player = p.AddComponent<Player>();
        player->PlayerInventory = stack;
        player->_starterAssetsInputs = inputs;
        player->_pointerToGetMoney = &p.transform();
        body = p.AddComponent<SphereCollider>();
        // Far from the zones at the origin, so contact comes from Enter and Exit and not from the
        // physics.
        p.transform().SetPosition({50, 0, 0});
        p.SetActive(true);
    }

    // The returned zone is already awake, with its references set while its object was inactive.
    // Each call also redirects trigger, so a test that makes two zones can enter the later one and
    // no longer the first.
    ContainerZone& MakeZone(const ZoneSetup& s, const std::string& name = "Zone") {
        GameObject& o = scene.CreateObject(name);
        o.SetActive(false);
        trigger = o.AddComponent<CollidersTrigger>();
        trigger->_layerToInteract = -1;
        auto* c = o.AddComponent<Container>();
        c->_maxItems = s.capacity;
        c->_portablesType = s.accepts;
        c->_transferSpeed = 0.0f;
        c->_isInfinityContainer = s.infinity;
        auto* zone = o.AddComponent<ContainerZone>();
        zone->_collidersTrigger = trigger;
        zone->_zoneContainer = c;
        zone->_portableType = s.type;
        zone->_canTakeItems = s.canTake;
        zone->_canPutItems = s.canPut;
        zone->_onlyVisualTakeItems = s.onlyVisual;
        zone->_delayBetweenAction = s.delay;
        zone->_isRepeatedAction = s.repeated;
        zone->_itemsPerCollectStep = s.itemsPerCollectStep;
        // The customers flag goes in through the field reader, the way loaded data would, and is
        // read before the object wakes.
        Json flag = {{"IsAbleToCustomers", s.customers}};
        ReadComponentFields(*zone, flag, {});
        o.SetActive(true);
        return *zone;
    }
    Toy* MakeToy(PortableType type) {
        auto* toy = scene.CreateObject("Toy").AddComponent<Toy>();
        toy->_toyType = type;
        return toy;
    }
    void Fill(Container& c, PortableType type, int n) {
        // The result of TryAdd is ignored: asking for more than fits leaves the surplus toys loose
        // in the scene, so n must stay within the free space.
        for (int i = 0; i < n; ++i) c.TryAdd(MakeToy(type), TransferType::MoveTo);
    }
    Money* MakeMoney() { return PoolStorage::Instance->GetMoney(); }
    // The default step is 50 frames a second; the passive income tests pass 0.125, which is exact
    // in binary.
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) scene.Step(dt);
    }
    void Enter() { trigger->OnTriggerEnter(*body); }
    void Exit() { trigger->OnTriggerExit(*body); }

    Scene scene;
    Money* moneyTemplate = nullptr;
    Container* stack = nullptr;
    Player* player = nullptr;
    SphereCollider* body = nullptr;
    CollidersTrigger* trigger = nullptr;
};

TEST_F(HoldingZones, OneActionGivesFirstThenTakes) {
    struct Case {
        const char* what;
        bool canTake, canPut;
        int zoneItems, stackItems;
        int zoneAfter, stackAfter;
    };
    // The stack holds one item at most, so the order shows: giving fills the stack and taking
    // then brings the item straight back.
    const Case cases[] = {
        {"take only", true, false, 2, 0, 1, 1},
        {"put only", false, true, 0, 1, 1, 0},
        {"take and put: gives, then takes back", true, true, 1, 0, 1, 0},
        {"neither", false, false, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Clears what the last case left on the stack, which is shared by all cases while the zone
        // is made anew.
        stack->ReleaseAll();
        stack->SetMaxItems(1);
        // The two flags are named from the player's side. With both allowed, one item in the zone
        // goes to the stack and comes back, ending at 1 and 0; the opposite order would find the
        // stack empty first and end at 0 and 1.
        ContainerZone& zone = MakeZone({.type = Red, .canTake = c.canTake, .canPut = c.canPut});
        Fill(*zone.ZoneContainer(), Red, c.zoneItems);
        Fill(*stack, Red, c.stackItems);
        Frames(1);
        Enter();  // not repeated: exactly one action
        Frames(3);
        EXPECT_EQ(zone.GetCount(), c.zoneAfter) << c.what;
        EXPECT_EQ(stack->Count(), c.stackAfter) << c.what;
        Exit();
        scene.Destroy(zone.gameObject());
    }
}

TEST_F(HoldingZones, TakeFromPutsARefusedItemBackIntoTheGiver) {
    // The zone deals in Any, but its container takes red only: a blue toy on top of the stack is
    // taken, refused, and must not vanish.
    ContainerZone& zone = MakeZone({.type = Any, .canPut = true, .accepts = Red});
    Toy* red = MakeToy(Red);
    Toy* blue = MakeToy(Blue);
    stack->TryAdd(red, TransferType::MoveTo);
    stack->TryAdd(blue, TransferType::MoveTo);
    EXPECT_FALSE(zone.TakeFrom(stack));
    EXPECT_EQ(zone.GetCount(), 0);
    // Both toys must be back, since the blue one left the stack before the container turned it
    // down. False from TakeFrom means nothing stayed in the zone.
    ASSERT_EQ(stack->Count(), 2);
    EXPECT_TRUE(stack->Contains(Blue));
    EXPECT_TRUE(stack->Contains(Red));
    Frames(2);
    EXPECT_TRUE(blue->transform().IsChildOf(stack->transform()));
    EXPECT_TRUE(blue->gameObject().activeSelf());
}

TEST_F(HoldingZones, GiveToPutsARefusedItemBackIntoTheZone) {
    ContainerZone& zone = MakeZone({.type = Any, .canTake = true});
    Fill(*zone.ZoneContainer(), Blue, 1);
    GameObject& basket = scene.CreateObject("Basket");
    auto* customer = basket.AddComponent<Container>();
    customer->_maxItems = 2;
    customer->_portablesType = Red;
    EXPECT_FALSE(zone.GiveTo(customer));
    EXPECT_EQ(customer->Count(), 0);
    EXPECT_EQ(zone.GetCount(), 1);
    EXPECT_TRUE(zone.ZoneContainer()->Contains(Blue));
}

TEST_F(HoldingZones, MissingContainersOrReceiversDoNothing) {
    {
        const test::LogCapture logged;
        const std::vector<std::string>& lines = logged.lines;
        GameObject& o = scene.CreateObject("Bare");
        auto* zone = o.AddComponent<ContainerZone>();
        EXPECT_FALSE(zone->GiveTo(stack));
        EXPECT_FALSE(zone->TakeFrom(stack));
        EXPECT_FALSE(zone->TryPut(MakeToy(Red)));
        EXPECT_FALSE(zone->HasFreeSpace());
        EXPECT_EQ(zone->GetFillRatio(), 0.0f);
        zone->DoAction(3);
        // Six calls on a zone without a container, yet a single line in the log; the queries
        // answer false or zero and do not crash on the null container.
        EXPECT_EQ(lines.size(), 1u);
    }
    ContainerZone& zone = MakeZone({.type = Red, .canTake = true, .canPut = true});
    Fill(*zone.ZoneContainer(), Red, 1);
    EXPECT_FALSE(zone.GiveTo(nullptr));
    EXPECT_FALSE(zone.TakeFrom(nullptr));
    zone.DoAction(1);  // nobody on the zone
    EXPECT_EQ(zone.GetCount(), 1);
}

TEST_F(HoldingZones, OperationsOnTheContainer) {
    ContainerZone& zone = MakeZone({.type = Red, .capacity = 4, .accepts = Red});
    EXPECT_TRUE(zone.TryPut(MakeToy(Red)));
    EXPECT_FALSE(zone.TryPut(MakeToy(Blue)));
    zone.AddInstant(MakeToy(Red));
    EXPECT_EQ(zone.GetCount(), 2);
    EXPECT_EQ(zone.GetCapacity(), 4);
    EXPECT_FLOAT_EQ(zone.GetFillRatio(), 0.5f);
    EXPECT_TRUE(zone.HasFreeSpace());
    Fill(*zone.ZoneContainer(), Red, 2);
    EXPECT_FALSE(zone.HasFreeSpace());
    EXPECT_FALSE(zone.TryPut(MakeToy(Red)));
    std::vector<int> paid;
    zone.AddPaymentCompletedListener([&](ContainerZone* z, int count) {
        EXPECT_EQ(z, &zone);
        paid.push_back(count);
    });
    zone.NotifyPaymentCompleted();
    EXPECT_EQ(paid, std::vector<int>{4});
}

TEST_F(HoldingZones, VisualTakingCollectsSeveralPerFrameIntoTheWallet) {
    ContainerZone& zone =
        MakeZone({.type = MoneyKind, .canTake = true, .onlyVisual = true, .capacity = 10, .delay = 0.01f, .repeated = true});
    for (int i = 0; i < 5; ++i) zone.AddInstant(MakeMoney());
    int collected = 0;
    player->MoneyCollected.Add([&] { ++collected; });
    Frames(1);  // 50 fps: 1 + 2 actions a frame
    Enter();
    // Entering acts at once. A frame of 0.02 s holds 0.02 / 0.01 = 2 delays, plus the first
    // action, so 3 of 5 pieces go and pay 3 * 3 = 9. The next frame takes the last two, for 15.
    EXPECT_EQ(zone.GetCount(), 2);
    EXPECT_EQ(player->GetMoney(), 9);
    Frames(1);
    EXPECT_EQ(zone.GetCount(), 0);
    EXPECT_EQ(player->GetMoney(), 15);
    EXPECT_EQ(collected, 5);
    EXPECT_EQ(stack->Count(), 0);  // collected money never enters the stack
    EXPECT_EQ(player->FlyingMoneyCount(), 5u);
}

TEST_F(HoldingZones, VisualTakingLeavesNonMoneyOnThePile) {
    ContainerZone& zone = MakeZone({.type = Any, .canTake = true, .onlyVisual = true, .repeated = false});
    zone.AddInstant(MakeMoney());
    Fill(*zone.ZoneContainer(), Red, 1);  // on top
    Frames(1);
    Enter();
    // The one action meets the toy on top and takes nothing, so the money beneath it stays unpaid
    // too.
    EXPECT_EQ(zone.GetCount(), 2);
    EXPECT_EQ(player->GetMoney(), 0);
}

TEST_F(HoldingZones, BigPilesAreCollectedFaster) {
    struct Case {
        const char* what;
        int itemsPerStep;
        int items;
        float delay;
        const char* warning;  // nullptr: none
    };
    // The delay is divided by the whole number items / itemsPerStep, and by no less than 1: 149 /
    // 75 gives 1 and 0.3 s, 150 / 75 gives 2 and 0.15 s, 225 / 75 gives 3 and 0.1 s. A step below
    // 1 is replaced by 75, which also spares a division by zero.
    const Case cases[] = {
        {"an empty pile keeps its pace", 75, 0, 0.3f, nullptr},
        {"74 items keep the pace", 75, 74, 0.3f, nullptr},
        {"149 items keep the pace", 75, 149, 0.3f, nullptr},
        {"150 items go twice as fast", 75, 150, 0.15f, nullptr},
        {"225 items go three times as fast", 75, 225, 0.1f, nullptr},
        {"a step of 50 makes 150 items three times as fast", 50, 150, 0.1f, nullptr},
        {"a step of 1 makes 4 items four times as fast", 1, 4, 0.075f, nullptr},
        {"a step of 0 is refused for 75", 0, 150, 0.15f, "Zone: _itemsPerCollectStep 0 is not at least 1; using 75"},
        {"a negative step is refused for 75", -3, 225, 0.1f, "_itemsPerCollectStep -3 is not at least 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture log(LogLevel::Warning);
        ContainerZone& zone = MakeZone({.type = MoneyKind, .canTake = true, .onlyVisual = true, .capacity = 300, .delay = 0.3f,
                                        .repeated = true, .itemsPerCollectStep = c.itemsPerStep});
        zone.SetEnabled(false);  // keeps the loop from collecting while we look
        for (int i = 0; i < c.items; ++i) zone.AddInstant(MakeMoney());
        zone.OnZoneEnter(*body);
        EXPECT_FLOAT_EQ(zone._delayBetweenAction, c.delay) << c.items << " items";
        // Leaving must restore the original delay. If it did not, each visit to a big pile would
        // shorten it further.
        zone.OnPlayerExit(player);
        EXPECT_FLOAT_EQ(zone._delayBetweenAction, 0.3f) << c.items << " items";
        if (c.warning) {
            EXPECT_TRUE(log.Has(c.warning)) << (log.lines.empty() ? std::string("no warning") : log.lines.front());
        } else {
            // The message is evaluated only when the check fails, so front is not called on the
            // empty list of a passing case.
            EXPECT_EQ(log.Total(), 0) << log.lines.front();
        }
        // Stops the loop that entering started, then removes the zone, so nothing of this case
        // runs into the next.
        zone.StopAllRoutines();
        scene.Destroy(zone.gameObject());
        Frames(1);
    }
}

TEST_F(HoldingZones, ItemsChangedForEveryItemAndPlayerLeftOncePerExit) {
    ContainerZone& zone = MakeZone({.type = Red, .canTake = true});
    std::vector<int> changes;
    int left = 0;
    zone.AddItemsChangedListener([&](ContainerZone*, int count) { changes.push_back(count); });
    EventHandle leftHandle = zone.AddPlayerLeftListener([&](ContainerZone*, int) { ++left; });
    Fill(*zone.ZoneContainer(), Red, 3);
    zone.GiveTo(stack);
    // One call per item with the count after the change: three adds give 1, 2, 3 and the gift to
    // the stack gives 2.
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 3, 2}));
    Frames(1);
    Enter();
    Exit();
    Exit();  // no longer on it
    EXPECT_EQ(left, 1);
    zone.RemovePlayerLeftListener(leftHandle);
    Enter();
    Exit();
    EXPECT_EQ(left, 1);
}

TEST_F(HoldingZones, ShelfAnnouncesARefillWhenThePlayerWalksOff) {
    ContainerZone& shelf = MakeZone({.type = Red, .canPut = true, .customers = true});
    GameObject& o = shelf.gameObject();
    auto* marker = o.AddComponent<ShelfMarker>();
    marker->_containerZone = &shelf;
    // The marker was added to an awake object, so it was enabled before it knew its zone.
    // Switching it off and on makes it subscribe with the reference set.
    marker->SetEnabled(false);
    marker->SetEnabled(true);  // listens from now on
    int refilled = 0;
    marker->AddRefilledListener([&] { ++refilled; });
    GameObject& basket = scene.CreateObject("Basket");
    auto* customer = basket.AddComponent<Container>();
    customer->_maxItems = 5;

    Fill(*stack, Red, 1);
    Frames(1);
    Enter();  // puts it on the shelf
    Exit();
    // The announcement waits for the exit and needs a gain in stock since the last one. A visit
    // without a change, or after a sale, passes in silence.
    EXPECT_EQ(refilled, 1);
    Enter();
    Exit();  // nothing changed since the announcement
    EXPECT_EQ(refilled, 1);
    shelf.GiveTo(customer);  // only lost stock
    Enter();
    Exit();
    EXPECT_EQ(refilled, 1);
    Fill(*stack, Red, 1);
    Enter();
    Exit();
    EXPECT_EQ(refilled, 2);
}

TEST_F(HoldingZones, WasteBinDestroysWhatLandsInIt) {
    GameObject& bin = scene.CreateObject("Bin");
    auto* c = bin.AddComponent<Container>();
    c->_maxItems = 3;
    // Items take time to arrive, so the count can be read before the bin empties itself; the 10
    // frames below, 0.2 s, are enough for both.
    c->_transferSpeed = 0.1f;
    bin.SetActive(false);
    bin.AddComponent<WasteBinZone>()->_container = c;
    bin.SetActive(true);
    Toy* toy = MakeToy(Red);
    Ref<Toy> toyRef = toy;
    Money* money = MakeMoney();
    ASSERT_TRUE(c->TryAdd(toy, TransferType::JumpTo));
    ASSERT_TRUE(c->TryAdd(money, TransferType::MoveTo));
    EXPECT_EQ(c->Count(), 2);  // still flying
    Frames(10);
    EXPECT_EQ(c->Count(), 0);
    // The two kinds end differently: the toy is destroyed, which empties the Ref, while the money
    // goes idle and its object lives on.
    EXPECT_FALSE(toyRef);
    EXPECT_TRUE(money->isIdle());
}

TEST_F(HoldingZones, DropZoneIsAPlainMarker) {
    auto* drop = scene.CreateObject("Drop").AddComponent<DropZone>();
    EXPECT_STREQ(drop->TypeName(), "DropZone");
}

// ---------------------------------------------------------------- cash desk

class CashDesk : public HoldingZones {
protected:
    CashDesk() {
        // Infinite with a capacity of 3: the pile counts as full at three pieces and still accepts
        // more. Not repeated, so a visit collects one piece.
        desk = &MakeZone({.type = MoneyKind, .canTake = true, .onlyVisual = true, .capacity = 3, .delay = 0.5f,
                          .repeated = false, .customers = true, .infinity = true},
                         "Desk");
        GameObject& popupObject = scene.CreateObject("FullPopup");
        popupObject.SetActive(false);
        animation = popupObject.AddComponent<TweenAnimation>();
        Json bob = {{"_animationType", "LocalMove"}, {"_endValue", {0, 0.2, 0}}, {"_isRelative", true},
                    {"_autoPlay", false}, {"_duration", 0.4}};
        ReadComponentFields(*animation, bob, {});
        popup = &popupObject.transform();
        GameObject& standPoint = scene.CreateObject("Stand");
        GameObject& o = desk->gameObject();
        // MakeZone has already woken the desk. It is switched off again so that the marker wakes
        // with its references in place.
        o.SetActive(false);
        marker = o.AddComponent<CashMachineMarker>();
        marker->_container = desk->ZoneContainer();
        marker->_containerZone = desk;
        marker->_fullCashPopup = popup;
        marker->_standPoint = &standPoint.transform();
        o.SetActive(true);
        marker->AddPlayerLeftAfterChangeListener([this] { ++leftAfterChange; });
    }
    ContainerZone* desk = nullptr;
    CashMachineMarker* marker = nullptr;
    Transform* popup = nullptr;
    TweenAnimation* animation = nullptr;
    int leftAfterChange = 0;
};

TEST_F(CashDesk, PlayerLeftAfterChangeAtMostOncePerExitAndOnlyAfterAChange) {
    Frames(1);
    Enter();
    Exit();
    EXPECT_EQ(leftAfterChange, 0);
    desk->TryPut(MakeMoney());  // paid while nobody stood there
    Frames(2);
    Enter();  // collects it: another change
    Exit();
    Exit();
    // The payment and the collection are two changes, but they are reported together in one call
    // on leaving. The second Exit finds nobody on the desk.
    EXPECT_EQ(leftAfterChange, 1);
    Enter();
    Exit();
    EXPECT_EQ(leftAfterChange, 1);
    Enter();
    desk->TryPut(MakeMoney());  // paid while the player stands there
    Frames(2);
    Exit();
    EXPECT_EQ(leftAfterChange, 2);
}

TEST_F(CashDesk, FullPopupShowsOnFillingStaysWhileAddingAndHidesOnFirstRemoval) {
    for (int i = 0; i < 2; ++i) desk->TryPut(MakeMoney());
    EXPECT_FALSE(popup->gameObject().activeSelf());
    desk->TryPut(MakeMoney());  // the last place taken
    EXPECT_TRUE(marker->IsFullPopupShown());
    EXPECT_TRUE(popup->gameObject().activeSelf());
    // The popup starts from nothing and grows for 0.5 s; the bobbing waits for the end of that.
    // After 10 frames, 0.2 s, it is still off, and after 30, 0.6 s, it plays at full scale.
    EXPECT_EQ(popup->localScale(), glm::vec3(0.0f));
    Frames(10);  // 0.2 s into the 0.5 s grow
    EXPECT_FALSE(animation->IsPlaying());
    Frames(20);
    EXPECT_NEAR(popup->localScale().x, 1.0f, 1e-4);
    EXPECT_TRUE(animation->IsPlaying());
    for (int i = 0; i < 4; ++i) desk->TryPut(MakeMoney());  // the pile absorbs, wrapping again
    Frames(5);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    // A single removal hides the popup, however many pieces were added past the capacity.
    desk->ZoneContainer()->Take(MoneyKind);
    EXPECT_FALSE(marker->IsFullPopupShown());
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(CashDesk, CustomerWaitingAndTheCashierStation) {
    std::vector<CashMachineMarker*> waiting;
    EventHandle h = marker->AddCustomerWaitingListener([&](CashMachineMarker* m) { waiting.push_back(m); });
    // Repeated notices are passed on as they come, not merged, and stop once the handle is
    // removed.
    marker->NotifyCustomerWaiting();
    marker->NotifyCustomerWaiting();
    marker->RemoveCustomerWaitingListener(h);
    marker->NotifyCustomerWaiting();
    EXPECT_EQ(waiting, (std::vector<CashMachineMarker*>{marker, marker}));

    ICashier& station = *marker;
    EXPECT_FALSE(station.IsStaffed());
    station.AssignCashier();
    station.AssignCashier();
    EXPECT_TRUE(station.IsStaffed());
    EXPECT_EQ(station.GetStandPoint(), marker->_standPoint.Get());
}

// ---------------------------------------------------------------- passive income

TEST_F(HoldingZones, PassiveIncomeInWholeStacksPerPeriod) {
    struct Case {
        int income;
        int stackValue;
        int perPeriod;
    };
    // Income is paid in whole stacks: 25 / 10 gives 2 and the remaining 5 adds nothing, 9 / 10
    // gives none. A stack worth 0 must give none as well and not divide by zero.
    const Case cases[] = {{25, 10, 2}, {30, 10, 3}, {9, 10, 0}, {10, 0, 0}};
    for (const Case& c : cases) {
        moneyTemplate->_cost = c.stackValue;
        ContainerZone& pile = MakeZone({.type = MoneyKind, .capacity = 20}, "Pile");
        GameObject& o = scene.CreateObject("Earner");
        o.SetActive(false);
        o.transform().SetPosition({3, 0, 3});
        auto* ring = o.AddComponent<Image>();
        auto* earner = o.AddComponent<PassiveEarningZone>();
        earner->_income = c.income;
        earner->_passiveEarningDelay = 1.0f;
        earner->_filledImage = ring;
        earner->_containerZone = &pile;
        earner->_moneyPref = moneyTemplate;
        o.SetActive(true);
        EXPECT_EQ(earner->StacksPerPeriod(), c.perPeriod);
        Frames(1, 0.125f);  // starts
        Frames(4, 0.125f);
        // The starting frame counts as well, so 5 * 0.125 = 0.625. The ring fills even when the
        // income is too small for a stack.
        EXPECT_NEAR(ring->fillAmount, 0.625f, 1e-4) << "halfway through the first period";
        EXPECT_EQ(pile.GetCount(), 0);
        Frames(4, 0.125f);
        // Nine frames are 1.125 s, one period; after eight more, 2.125 s, the second has been
        // paid.
        EXPECT_EQ(pile.GetCount(), c.perPeriod);
        Frames(8, 0.125f);
        EXPECT_EQ(pile.GetCount(), 2 * c.perPeriod);
        scene.Destroy(o);
        scene.Destroy(pile.gameObject());
        Frames(1, 0.125f);
    }
}

TEST_F(HoldingZones, PassiveIncomeRefusedByAFullPileGoesBackToThePool) {
    moneyTemplate->_cost = 5;
    // Room for one while 10 / 5 = 2 stacks are due each period, so the second is refused. The five
    // frames below last 0.625 s and cover a single period of 0.5 s.
    ContainerZone& pile = MakeZone({.type = MoneyKind, .capacity = 1}, "Pile");
    GameObject& o = scene.CreateObject("Earner");
    o.SetActive(false);
    o.transform().SetPosition({3, 0, 3});
    auto* earner = o.AddComponent<PassiveEarningZone>();
    earner->_income = 10;
    earner->_passiveEarningDelay = 0.5f;
    earner->_containerZone = &pile;
    earner->_moneyPref = moneyTemplate;
    std::vector<int> reported;
    earner->IncomePaid.Add([&](PassiveEarningZone&, int value) { reported.push_back(value); });
    o.SetActive(true);
    Frames(5, 0.125f);
    EXPECT_EQ(pile.GetCount(), 1);
    int active = 0;
    // The inactive template and idle pieces are left out by the active check, so a refused stack
    // that was not handed back would raise this to 2.
    for (Money* m : scene.FindObjectsOfType<Money>()) active += m->gameObject().activeInHierarchy() ? 1 : 0;
    EXPECT_EQ(active, 1) << "only the stack on the pile is out of the pool";
    EXPECT_EQ(reported, std::vector<int>{5}) << "the income counted is what the pile took";
}

}  // namespace
}  // namespace ts
