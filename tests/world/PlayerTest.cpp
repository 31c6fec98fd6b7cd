// The character: wallet and its events, money collection and the pick-up flight, speed and stack
// boosters against upgrades, and the small character-side components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Scene.h"
#include "platform/media/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/physics/ThirdPersonController.h"
#include "world/AnimatorStates.h"
#include "world/CollidersTrigger.h"
#include "world/Container.h"
#include "world/InvisibleJumper.h"
#include "world/Money.h"
#include "world/NavMeshObstacleSwitcher.h"
#include "world/Player.h"
#include "world/PoolStorage.h"
#include "world/Toy.h"

namespace ts {
namespace {

// Each test gets a fresh scene holding one money pool and one player at the origin with 10 money,
// a stack limit of 3 and a move speed of 5. Both objects are wired while inactive and then
// activated, so their start-up code runs with the fields already filled in. A component that needs
// a field at start-up has to be set up before its SetActive(true).
class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture() {
        GameObject& money = scene.CreateObject("MoneyTemplate");
        money.SetActive(false);
        moneyTemplate = money.AddComponent<Money>();
        // One collected stack is worth 3, which is where the 13 in the collecting test comes from:
        // 10 at the start plus 3.
        moneyTemplate->_cost = 3;
        GameObject& storage = scene.CreateObject("Pool");
        storage.SetActive(false);
        auto* pool = storage.AddComponent<PoolStorage>();
        pool->_moneyPrefab = moneyTemplate;
        // Activation comes after the prefab is assigned, and tests then reach the pool through
        // PoolStorage::Instance.
        storage.SetActive(true);

        GameObject& p = scene.CreateObject("Player");
        p.SetActive(false);
        animator = p.AddComponent<Animator>();
        states = p.AddComponent<AnimatorStates>();
        states->_animator = animator;
        inputs = p.AddComponent<StarterAssetsInputs>();
        controller = p.AddComponent<ThirdPersonController>();
        controller->SetMoveSpeed(5.0f);
        stack = p.AddComponent<Container>();
        stack->_isPlayerContainer = true;
        stack->_maxItems = 3;
        stack->_transferSpeed = 0.0f;
        pointer = &scene.CreateObject("Pointer", &p.transform()).transform();
        // With the player at the origin this puts the flight target at (0, 2, 0). A stack placed
        // at (10, 2, 0) is therefore exactly 10 units away along x, and its x coordinate reads
        // directly as the distance left.
        pointer->SetLocalPosition({0, 2, 0});
        player = p.AddComponent<Player>();
        player->PlayerInventory = stack;
        player->_animationState = states;
        player->_thirdPersonController = controller;
        player->_starterAssetsInputs = inputs;
        player->_startMoney = 10;
        player->_pointerToGetMoney = pointer;
        // The handlers are attached before activation because the start money is announced during
        // start-up. Attached later, they would miss that first event and the creation test would
        // see an empty list.
        player->MoneyChanged.Add([this](int amount) { moneyEvents.push_back(amount); });
        player->MoneyCollected.Add([this] { ++collected; });
        p.SetActive(true);
    }

    // Advances the scene by s seconds of unscaled time in steps of dt. The small tolerance keeps
    // rounding in t from adding an extra step. A length that is no multiple of dt is rounded up:
    // 0.2 s at the default step runs two steps, 0.25 s in all.
    void Seconds(float s, float dt = 0.125f) {
        for (float t = 0; t < s - 1e-4f; t += dt) scene.Step(dt);
    }
    Toy* MakeToy(PortableType type) {
        auto* toy = scene.CreateObject("Toy").AddComponent<Toy>();
        toy->_toyType = type;
        return toy;
    }

    // The scene owns the objects, and the raw pointers below only refer into it, so nothing here
    // deletes them.
    Scene scene;
    Money* moneyTemplate = nullptr;
    Animator* animator = nullptr;
    AnimatorStates* states = nullptr;
    StarterAssetsInputs* inputs = nullptr;
    ThirdPersonController* controller = nullptr;
    Container* stack = nullptr;
    Transform* pointer = nullptr;
    Player* player = nullptr;
    std::vector<int> moneyEvents;
    int collected = 0;
};

TEST_F(PlayerFixture, CreationCreditsTheStartMoneyAndAnnouncesIt) {
    EXPECT_EQ(player->GetMoney(), 10);
    EXPECT_EQ(moneyEvents, (std::vector<int>{10}));
}

TEST_F(PlayerFixture, TrySpendTakesOnlyWhatThereIs) {
    struct Case {
        int spend;
        bool ok;
        int left;
    };
    // The balance is 10 in each case. Asking for 11 is refused and 10 exactly empties the wallet.
    // Spending 0 succeeds and still announces 10, while -5 is refused rather than turned into a
    // credit of 5.
    const Case cases[] = {{11, false, 10}, {10, true, 0}, {4, true, 6}, {0, true, 10}, {-5, false, 10}};
    for (const Case& c : cases) {
        player->SetMoney(10);
        // The reset to 10 raises an event of its own, so the list is cleared after it and before
        // the spend under test.
        moneyEvents.clear();
        EXPECT_EQ(player->TrySpend(c.spend), c.ok) << "spend " << c.spend;
        EXPECT_EQ(player->GetMoney(), c.left) << "spend " << c.spend;
        // A refused spend raises nothing; a spend raises the new total.
        EXPECT_EQ(moneyEvents, c.ok ? std::vector<int>{c.left} : std::vector<int>{}) << "spend " << c.spend;
    }
}

TEST_F(PlayerFixture, AddAndSetMoneyAnnounceTheNewTotal) {
    moneyEvents.clear();
    player->AddMoney(5);
    player->SetMoney(2);
    player->AddMoney(1);
    // The events carry totals, not differences: 10 + 5 = 15, then set to 2, then 2 + 1 = 3.
    EXPECT_EQ(moneyEvents, (std::vector<int>{15, 2, 3}));
}

TEST_F(PlayerFixture, CollectingCreditsAtOnceAndTheStackFliesHomeThenToThePool) {
    Money* money = PoolStorage::Instance->GetMoney();
    ASSERT_NE(money, nullptr);
    money->transform().SetPosition({10, 2, 0});  // 10 units from the pointer
    moneyEvents.clear();
    player->CollectMoney(money);
    EXPECT_EQ(moneyEvents, (std::vector<int>{13}));  // before it has moved at all
    EXPECT_EQ(collected, 1);
    scene.Step(0.25f);  // 20 units/s: 5 units
    EXPECT_NEAR(money->transform().position().x, 5.0f, 1e-4);
    EXPECT_TRUE(money->gameObject().activeSelf());
    // The second step covers the remaining 5 units, which brings the stack within arrival range
    // and ends the flight.
    scene.Step(0.25f);
    EXPECT_FALSE(money->gameObject().activeSelf());  // arrived: back in the pool
    EXPECT_TRUE(money->isIdle());
    EXPECT_EQ(player->FlyingMoneyCount(), 0u);
    // The landing must not credit the stack a second time, so the total stays at the 13 reached
    // when it was collected.
    EXPECT_EQ(player->GetMoney(), 13);
}

// CollectMoney has to tell money from other items and accept a null pointer. In both cases there
// is no credit, no MoneyCollected event and no flight.
TEST_F(PlayerFixture, CollectingSomethingElseDoesNothing) {
    moneyEvents.clear();
    player->CollectMoney(MakeToy(PortableType::RedToy));
    player->CollectMoney(nullptr);
    EXPECT_TRUE(moneyEvents.empty());
    EXPECT_EQ(collected, 0);
    EXPECT_EQ(player->FlyingMoneyCount(), 0u);
}

TEST_F(PlayerFixture, HoldFlagFollowsTheStack) {
    stack->TryAdd(MakeToy(PortableType::RedToy), TransferType::MoveTo);
    stack->TryAdd(MakeToy(PortableType::BlueToy), TransferType::MoveTo);
    EXPECT_TRUE(animator->GetBool("IsHold"));
    // One of the two toys is still in the stack after this, so the hold flag must stay up. It
    // drops when the last item leaves, not at the first removal.
    stack->Take(PortableType::BlueToy);
    EXPECT_TRUE(animator->GetBool("IsHold"));
    stack->Take(PortableType::Any);
    EXPECT_FALSE(animator->GetBool("IsHold"));
}

TEST_F(PlayerFixture, IsStoppedBelowATenthOfFullStick) {
    struct Case {
        glm::vec2 move;
        bool stopped;
    };
    // The stick's magnitude decides, not its sign: (0, -1) is full stick and counts as moving. The
    // pair (0.05, 0.05) has a length of about 0.071 and counts as stopped, while 0.1 itself is
    // already moving, so the limit is exclusive.
    const Case cases[] = {{{0, 0}, true}, {{0.05f, 0.05f}, true}, {{0.1f, 0}, false}, {{0, -1}, false}};
    for (const Case& c : cases) {
        inputs->move = c.move;
        EXPECT_EQ(player->IsStopped(), c.stopped) << c.move.x << "," << c.move.y;
    }
}

TEST_F(PlayerFixture, SpeedBoosterDoublesThenRestores) {
    player->SetSpeed(5.0f);
    player->StartSpeedBooster(2.0f, 10.0f);
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 10.0f);
    EXPECT_TRUE(player->IsSpeedBoosterActive());
    Seconds(9.5f);
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 10.0f);
    // This takes the total to 10.5 s, past the 10 s duration. The checks sit half a second either
    // side of the end, so they don't depend on the exact frame in which the booster expires.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 5.0f);
    EXPECT_FALSE(player->IsSpeedBoosterActive());
    EXPECT_EQ(player->SpeedBoosterTimeLeft(), 0.0f);
}

TEST_F(PlayerFixture, BoosterCountdownIsGameTime) {
    scene.clock().timeScale = 0.5f;
    player->StartSpeedBooster(2.0f, 2.0f);
    Seconds(3.5f);  // 1.75 s of game time
    EXPECT_TRUE(player->IsSpeedBoosterActive());
    // Another second adds 0.5 s of game time, making 2.25 s against a duration of 2 s. Counted in
    // real time, the booster would already have ended before the previous check.
    Seconds(1.0f);
    EXPECT_FALSE(player->IsSpeedBoosterActive());
}

TEST_F(PlayerFixture, SpeedUpgradeDuringABoosterLandsAtItsEnd) {
    player->SetSpeed(5.0f);
    player->StartSpeedBooster(2.0f, 10.0f);
    // The new speed is stored as the base while the boosted speed stays at 10. It is not
    // multiplied to 12, and the end of the booster restores 6 instead of the 5 that held when it
    // started.
    player->SetSpeed(6.0f);
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 10.0f);
    Seconds(11.0f);
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 6.0f);
    player->SetSpeed(7.0f);  // no booster: at once
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 7.0f);
}

TEST_F(PlayerFixture, RestartingTheSpeedBoosterStartsOverFromTheBase) {
    player->SetSpeed(5.0f);
    player->StartSpeedBooster(2.0f, 10.0f);
    Seconds(6.0f);
    player->StartSpeedBooster(2.0f, 10.0f);
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 10.0f);  // not 20
    // No step runs between the restart and this check, so the start call itself already counts off
    // one frame of 0.125 s, leaving 9.875 s.
    EXPECT_NEAR(player->SpeedBoosterTimeLeft(), 10.0f - 0.125f, 1e-4);
    // By now 15 s have passed since the first start. A countdown left over from it would have
    // ended the boost, whereas the restarted one still has 0.875 s to go.
    Seconds(9.0f);
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 10.0f);  // the full duration again
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 5.0f);
    // A finished booster started again behaves the same.
    player->StartSpeedBooster(3.0f, 1.0f);
    // The factor applies to the base speed again: 5 * 3 = 15.
    EXPECT_FLOAT_EQ(controller->MoveSpeed(), 15.0f);
}

TEST_F(PlayerFixture, StackBoosterRaisesCapacityTo100AndRestoresIt) {
    player->StartStackBooster(5.0f);
    EXPECT_EQ(stack->_maxItems, 100);
    Seconds(3.0f);
    player->StartStackBooster(5.0f);  // restores 3 first, then starts over
    // The base must still read 3 after a restart. Had the restart taken the boosted 100 as its
    // base, the end of the booster would leave the stack at 100 for good.
    EXPECT_EQ(player->BaseStackCapacity(), 3);
    EXPECT_EQ(stack->_maxItems, 100);
    // Seven seconds after the first start and four after the second, the 5 s booster is still
    // running, so the restart replaced the old countdown.
    Seconds(4.0f);
    EXPECT_EQ(stack->_maxItems, 100);
    Seconds(2.0f);
    EXPECT_EQ(stack->_maxItems, 3);
    EXPECT_FALSE(player->IsStackBoosterActive());
}

TEST_F(PlayerFixture, TuningFieldsTakeEffectAndOneOutOfRangeIsPutBackToTodaysValue) {
    struct Case {
        const char* what;
        int boostedStackCapacity;
        float moneyFlightSpeed;
        float moneyArriveDistance;
        int boostedCapacity;  // the stack booster's capacity
        float xAfterAStep;    // a stack 10 units out, after one 1/8 s step
        bool landed;          // back in the pool after that step
        const char* warning;  // nullptr: none
    };
    // A step moves a stack by flight speed * 0.125 s: 20 gives 2.5 units and leaves x at 7.5, 40
    // gives 5 units. With an arrive distance of 8 the stack starts outside the range at 10 units
    // and is inside it after one step. Its x still reads 7.5 then, so landing does not snap it to
    // the pointer. The last three rows break one field each and expect the results of the first
    // row plus a warning.
    const Case cases[] = {
        {"today's values boost to 100 and fly 2.5 units a step", 100, 20.0f, 0.1f, 100, 7.5f, false, nullptr},
        {"a boosted capacity of 40 is what the booster gives", 40, 20.0f, 0.1f, 40, 7.5f, false, nullptr},
        {"a flight speed of 40 covers 5 units a step", 100, 40.0f, 0.1f, 100, 5.0f, false, nullptr},
        {"an arrive distance of 8 lands a stack 7.5 units away", 100, 20.0f, 8.0f, 100, 7.5f, true, nullptr},
        {"a boosted capacity of 0 is refused for 100", 0, 20.0f, 0.1f, 100, 7.5f, false,
         "Player on Tuned: _boostedStackCapacity 0 is not"},
        {"a flight speed of 0 is refused for 20", 100, 0.0f, 0.1f, 100, 7.5f, false,
         "Player on Tuned: _moneyFlightSpeed 0.000000 is not"},
        {"a negative arrive distance is refused for 0.1", 100, 20.0f, -1.0f, 100, 7.5f, false,
         "Player on Tuned: _moneyArriveDistance -1.000000 is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture is created anew for each case and before the object, so it sees warnings
        // from start-up onwards and its total belongs to this case alone.
        test::LogCapture log(LogLevel::Warning);
        // The object's name is part of the expected warning texts, so renaming it means changing
        // the table too.
        GameObject& o = scene.CreateObject("Tuned");
        o.SetActive(false);
        auto* tunedStack = o.AddComponent<Container>();
        tunedStack->_isPlayerContainer = true;
        tunedStack->_maxItems = 3;
        tunedStack->_transferSpeed = 0.0f;
        Transform* tunedPointer = &scene.CreateObject("Pointer", &o.transform()).transform();
        tunedPointer->SetLocalPosition({0, 2, 0});
        auto* tuned = o.AddComponent<Player>();
        tuned->PlayerInventory = tunedStack;
        // No animation states, controller or inputs are assigned to this player, so start-up, the
        // stack booster and collecting have to work without them.
        tuned->_pointerToGetMoney = tunedPointer;
        tuned->_boostedStackCapacity = c.boostedStackCapacity;
        tuned->_moneyFlightSpeed = c.moneyFlightSpeed;
        tuned->_moneyArriveDistance = c.moneyArriveDistance;
        o.SetActive(true);

        tuned->StartStackBooster(5.0f);
        EXPECT_EQ(tunedStack->_maxItems, c.boostedCapacity);
        Money* money = PoolStorage::Instance->GetMoney();
        ASSERT_NE(money, nullptr);
        money->transform().SetPosition({10, 2, 0});
        tuned->CollectMoney(money);
        scene.Step(0.125f);
        EXPECT_NEAR(money->transform().position().x, c.xAfterAStep, 1e-4);
        EXPECT_EQ(!money->gameObject().activeSelf(), c.landed);
        if (c.warning)
            EXPECT_TRUE(log.Has(c.warning)) << testing::PrintToString(log.lines);
        else
            EXPECT_EQ(log.Total(), 0) << testing::PrintToString(log.lines);
        scene.Destroy(o);
    }
}

TEST_F(PlayerFixture, StackUpgradeDuringABoosterLandsAtItsEnd) {
    player->StartStackBooster(2.0f);
    // As with speed, an upgrade during the booster changes the stored base and leaves the boosted
    // 100 alone. Once the booster is over, a new capacity applies immediately.
    player->SetStackCapacity(5);
    EXPECT_EQ(stack->_maxItems, 100);
    Seconds(3.0f);
    EXPECT_EQ(stack->_maxItems, 5);
    player->SetStackCapacity(6);
    EXPECT_EQ(stack->_maxItems, 6);
}

// ---------------------------------------------------------------- character-side components

TEST(AnimatorStatesTest, FlagsGoToTheirAnimatorBools) {
    Scene scene;
    GameObject& o = scene.CreateObject("Machine");
    auto* animator = o.AddComponent<Animator>();
    auto* states = o.AddComponent<AnimatorStates>();
    states->_animator = animator;
    states->SetWalk(true);
    states->SetHold(true);
    states->SetAssembly(true);
    // Clearing one flag after setting all three shows that each has its own bool: walk and
    // assembly must stay true.
    states->SetHold(false);
    EXPECT_TRUE(animator->GetBool("IsWalk"));
    EXPECT_FALSE(animator->GetBool("IsHold"));
    EXPECT_TRUE(animator->GetBool("IsAssembly"));
    scene.Step(0.1f);  // no agent: the walk flag is left alone
    EXPECT_TRUE(animator->GetBool("IsWalk"));
}

TEST(AnimatorStatesTest, AgentWalksWhileItMoves) {
    Scene scene;
    GameObject& o = scene.CreateObject("Customer");
    auto* animator = o.AddComponent<Animator>();
    auto* agent = o.AddComponent<NavMeshAgent>();
    auto* states = o.AddComponent<AnimatorStates>();
    states->_animator = animator;
    states->_navMeshAgent = agent;
    // Raised by hand while the agent stands still, so the next step has something to correct.
    states->SetWalk(true);
    scene.Step(0.1f);  // standing agent: the flag follows it every frame
    EXPECT_FALSE(animator->GetBool("IsWalk"));
    ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
    // Half a second lets the agent get above the walking threshold while it is still on its way to
    // the target.
    for (int i = 0; i < 5; ++i) scene.Step(0.1f);
    EXPECT_GT(glm::length(agent->velocity()), AnimatorStates::kWalkVelocity);
    EXPECT_TRUE(animator->GetBool("IsWalk"));
    // Ten more seconds are ample for the 4 units, so the agent has arrived and its velocity has
    // dropped when the flag is read.
    for (int i = 0; i < 100; ++i) scene.Step(0.1f);
    EXPECT_FALSE(animator->GetBool("IsWalk"));
}

// The walk flag's place is kept per animator: pointed at another animator (with its parameters
// in another order), the flag goes to that one's "IsWalk", not to the old place.
TEST(AnimatorStatesTest, WalkFlagFollowsTheAnimatorItIsPointedAt) {
    Scene scene;
    GameObject& o = scene.CreateObject("Customer");
    auto* first = o.AddComponent<Animator>();
    GameObject& other = scene.CreateObject("Other");
    auto* second = other.AddComponent<Animator>();
    // Setting these two first gives them the earlier places in this animator, so "IsWalk" ends up
    // at a different place than in the first one.
    second->SetBool("IsHold", true);
    second->SetBool("IsAssembly", false);
    auto* states = o.AddComponent<AnimatorStates>();
    states->_animator = first;
    states->SetWalk(true);
    states->_animator = second;
    states->SetWalk(true);
    EXPECT_TRUE(second->GetBool("IsWalk"));
    EXPECT_TRUE(second->GetBool("IsHold"));
    EXPECT_FALSE(second->GetBool("IsAssembly"));
    states->SetWalk(false);
    EXPECT_FALSE(second->GetBool("IsWalk"));
    // The first animator keeps the true written while it was assigned; the later false must reach
    // just the current one.
    EXPECT_TRUE(first->GetBool("IsWalk"));
    // A new animator in the slot of a destroyed one is not taken for it.
    scene.Destroy(*second);
    // Carries out the destruction now, so that the slot is free before the third animator is
    // created.
    scene.FlushDestroyed();
    auto* third = scene.CreateObject("Third").AddComponent<Animator>();
    // Hold takes the first place and starts false, so a walk write of true landing at a remembered
    // place would show up as a raised hold flag.
    third->SetBool("IsHold", false);
    states->_animator = third;
    states->SetWalk(true);
    EXPECT_TRUE(third->GetBool("IsWalk"));
    EXPECT_FALSE(third->GetBool("IsHold"));
}

TEST(InvisibleJumperTest, JumpsWhileTheCharacterIsInside) {
    Scene scene;
    GameObject& volume = scene.CreateObject("Step");
    auto* trigger = volume.AddComponent<CollidersTrigger>();
    trigger->_layerToInteract = -1;
    // The jumper is added while the volume is inactive, so its trigger reference is in place
    // before it is enabled.
    volume.SetActive(false);
    auto* jumper = volume.AddComponent<InvisibleJumper>();
    jumper->_collidersTrigger = trigger;
    volume.SetActive(true);
    GameObject& character = scene.CreateObject("Character");
    auto* inputs = character.AddComponent<StarterAssetsInputs>();
    auto* body = character.AddComponent<SphereCollider>();
    auto* crate = scene.CreateObject("Crate").AddComponent<SphereCollider>();

    // The trigger callbacks are called directly, so no physics step is involved and the order of
    // entering and leaving is exact.
    trigger->OnTriggerEnter(*crate);  // no input state: nothing to set
    trigger->OnTriggerEnter(*body);
    EXPECT_TRUE(inputs->jump);
    trigger->OnTriggerExit(*body);
    EXPECT_FALSE(inputs->jump);
    // A disabled jumper must no longer react to the trigger, although the trigger itself still
    // receives the enter. The jump flag is already false from the exit, so a reaction would show
    // as true.
    jumper->SetEnabled(false);
    trigger->OnTriggerEnter(*body);
    EXPECT_FALSE(inputs->jump);
}

TEST(NavMeshObstacleSwitcherTest, CarvesAfterItsDelayInRealTime) {
    Scene scene;
    scene.clock().timeScale = 0.25f;
    GameObject& o = scene.CreateObject("Counter");
    auto* obstacle = o.AddComponent<NavMeshObstacle>();
    // The switcher is given no reference and has to find the obstacle on its own object.
    o.AddComponent<NavMeshObstacleSwitcher>();
    scene.Step(0.125f);                               // starts here
    for (int i = 0; i < 15; ++i) scene.Step(0.125f);  // 1.875 s of real time later
    EXPECT_FALSE(obstacle->carving());
    // The sixteenth step after the start reaches 2 s of real time, when carving must be on. At a
    // time scale of 0.25 that is just 0.5 s of game time, so a delay counted in game time would
    // still be waiting.
    scene.Step(0.125f);
    EXPECT_TRUE(obstacle->carving());
}

}  // namespace
}  // namespace ts
