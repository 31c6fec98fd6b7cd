// The carryable items: the money pool and its storage, money stacks, toys (flights, pulse,
// assembly), gift boxes, and the wallet.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/media/Animator.h"
#include "platform/media/Material.h"
#include "platform/media/SkinnedMeshRenderer.h"
#include "world/Container.h"
#include "world/GiftBox.h"
#include "world/Money.h"
#include "world/ObjectPool.h"
#include "world/PoolStorage.h"
#include "world/Toy.h"
#include "world/Wallet.h"

namespace ts::test {
namespace {

// The step length in seconds. Durations in these tests are multiples of it, so a flight ends on a
// step and not between two.
constexpr float kDt = 0.1f;

void ExpectNear(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Same orientation, whichever sign the quaternion has.
void ExpectSameRotation(const glm::quat& got, const glm::quat& want) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and q and
    // -q give opposite signs. The tolerance of 1e-4 allows an angle of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(got), glm::normalize(want))), 1.0f, 1e-4f);
}

class ItemsTest : public ::testing::Test {
protected:

    void Run(float seconds) {
        // Adding one half rounds to the nearest count. 0.3f / 0.1f may come out slightly under 3,
        // and plain truncation would then lose a step.
        const int steps = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < steps; ++i) scene.Step(kDt);
    }
    Money& MoneyTemplate(int cost) {
        auto* m = scene.CreateObject("MoneyStack", &scene.PrefabRoot()).AddComponent<Money>();
        m->_cost = cost;
        return *m;
    }
    Transform& Holder(const glm::vec3& at) {
        Transform& t = scene.CreateObject("holder").transform();
        t.SetPosition(at);
        return t;
    }
    // A toy with three part children, already Init-ed.
    Toy& MakeToy(PortableType type = PortableType::BlueToy, int price = 7) {
        GameObject& go = scene.CreateObject("Toy");
        GameObject& head = scene.CreateObject("Head", &go.transform());
        GameObject& body = scene.CreateObject("Body", &go.transform());
        GameObject& legs = scene.CreateObject("Legs", &go.transform());
        auto* toy = go.AddComponent<Toy>();
        // Init reads the scale the toy has at this moment as its rest scale, here (1, 1, 1). A
        // test that wants another one sets the scale and calls Init again.
        toy->Init(type, price, &head, &body, &legs);
        return *toy;
    }
    GiftBox& MakeGiftBox() { return *scene.CreateObject("GiftBox").AddComponent<GiftBox>(); }

    Scene scene;
    LogCapture logged{LogLevel::Warning};
    std::vector<std::string>& warnings = logged.lines;
};

// ---- ObjectPool ----

TEST_F(ItemsTest, PoolCreatedEmptyMakesACopyOnEveryGetWhileNoneIsIdle) {
    Money& tmpl = MoneyTemplate(5);
    Transform& parent = scene.CreateObject("spawn").transform();
    ObjectPool pool(&tmpl, 0, &parent);
    EXPECT_EQ(pool.IdleCount(), 0u);
    PooledObject* a = pool.Get();
    PooledObject* b = pool.Get();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The template itself is never given out. If it were, a change to its cost would carry over
    // into later copies.
    EXPECT_NE(a, &tmpl);
    EXPECT_TRUE(a->gameObject().activeInHierarchy());
    EXPECT_EQ(a->pool(), &pool);
    EXPECT_EQ(a->transform().parent(), &parent);
    EXPECT_EQ(static_cast<Money*>(a)->_cost, 5);
}

TEST_F(ItemsTest, PoolStartsWithIdleInactiveCopiesAndHandsThemOutInOrder) {
    Money& tmpl = MoneyTemplate(2);
    Transform& parent = scene.CreateObject("spawn").transform();
    ObjectPool pool(&tmpl, 3, &parent);
    EXPECT_EQ(pool.IdleCount(), 3u);
    ASSERT_EQ(parent.childCount(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(parent.GetChild(i)->gameObject().activeSelf());
    // The copies became children in the order they were made, so child 0 is the oldest, and the
    // pool hands it out first.
    EXPECT_EQ(&pool.Get()->gameObject(), &parent.GetChild(0)->gameObject());
    EXPECT_EQ(&pool.Get()->gameObject(), &parent.GetChild(1)->gameObject());
    EXPECT_EQ(pool.IdleCount(), 1u);
    EXPECT_EQ(parent.childCount(), 3u);  // nothing new was made
}

TEST_F(ItemsTest, ReturnedCopiesComeBackFirstInFirstOut) {
    ObjectPool pool(&MoneyTemplate(1), 0, nullptr);
    PooledObject* a = pool.Get();
    PooledObject* b = pool.Get();
    // b goes back before a, so b must come out first. A pool that worked as a stack would give a.
    b->ReturnToPool();
    a->ReturnToPool();
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_TRUE(a->isIdle());
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_FALSE(a->isIdle());
}

TEST_F(ItemsTest, ReturningTwiceQueuesOnceSoNoCopyIsHandedOutTwice) {
    ObjectPool pool(&MoneyTemplate(1), 0, nullptr);
    PooledObject* a = pool.Get();
    pool.Return(a);
    // The second return is ignored with a warning. Queued twice, the same stack would go to two
    // owners, and both would move it and change its cost.
    pool.Return(a);
    EXPECT_EQ(pool.IdleCount(), 1u);
    EXPECT_EQ(warnings.size(), 1u);
    PooledObject* first = pool.Get();
    PooledObject* second = pool.Get();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

TEST_F(ItemsTest, PoolSkipsCopiesDestroyedWhileIdle) {
    Transform& parent = scene.CreateObject("spawn").transform();
    ObjectPool pool(&MoneyTemplate(1), 2, &parent);
    // Fetched before its neighbour is destroyed, because the index of a child may shift once an
    // earlier one is gone.
    GameObject& second = parent.GetChild(1)->gameObject();
    scene.Destroy(parent.GetChild(0)->gameObject());
    scene.FlushDestroyed();
    EXPECT_EQ(&pool.Get()->gameObject(), &second);
    // Two copies were made and one died, so after the survivor is out nothing is idle and this Get
    // has to make a new one.
    PooledObject* fresh = pool.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(&fresh->gameObject(), &second);
}

TEST_F(ItemsTest, CopyOutlivingItsPoolIsDestroyedWhenReturned) {
    auto pool = std::make_unique<ObjectPool>(&MoneyTemplate(1), 0, nullptr);
    // A Ref and not a plain pointer: it can be asked whether its object still exists, and that
    // question is the point of the last checks.
    Ref<PooledObject> item = pool->Get();
    pool.reset();
    EXPECT_EQ(item->pool(), nullptr);
    // The pool cleared its link in the copy when it died, so there is no queue to go back to. The
    // copy destroys itself and logs it.
    item->ReturnToPool();
    scene.FlushDestroyed();
    EXPECT_TRUE(item.IsNull());
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ItemsTest, PoolWithoutTemplateGivesNothingAndSaysSoOnce) {
    // The start count of 3 has no template to copy, so the pool stays empty. The constructor and
    // both Gets together log one line.
    ObjectPool pool(nullptr, 3, nullptr);
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.IdleCount(), 0u);
    EXPECT_EQ(warnings.size(), 1u);
}

// ---- PoolStorage ----

Json StorageScene(const Json& storageFields) {
    // Callers pass just the fields they care about, and a field they leave out keeps its default.
    // The type is added here, next to a prefab worth 5 and an object to spawn under.
    Json storage = storageFields;
    storage["type"] = "PoolStorage";
    return Json{{"prefabs", {{{"id", "money"}, {"name", "Money"}, {"components", {{{"type", "Money"}, {"_cost", 5}}}}}}},
                {"objects",
                 {{{"id", "pools"}, {"name", "Pools"}, {"components", {storage}}},
                  {{"id", "spawn"}, {"name", "Spawn"}}}}};
}

TEST_F(ItemsTest, StorageIsTheGlobalPoolAndReturnedMoneyStartsAgainAtTheTemplateValue) {
    LoadSceneJson(scene, StorageScene({{"_moneyPrefab", "money"}, {"_moneyStartCount", 0}, {"_moneySpawnParent", "spawn"}}),
                  "inline.json");
    auto* storage = scene.FindObjectOfType<PoolStorage>();
    ASSERT_NE(storage, nullptr);
    // No scene step has run: loading alone is enough to make the storage reachable through
    // Instance.
    EXPECT_EQ(PoolStorage::Instance.Get(), storage);

    Money* m = PoolStorage::Instance->GetMoney();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->_cost, 5);
    EXPECT_EQ(m->transform().parent(), &scene.FindObjectByStableId("spawn")->transform());
    // 5 is still small enough to grow, so this makes 8. Without a reset the stack would be handed
    // out again worth 8, and those 3 would be credited a second time.
    m->AddCost(3);  // as on a pile, where the player collected it for 8
    m->Release();
    EXPECT_FALSE(m->gameObject().activeSelf());
    Money* again = storage->GetMoney();
    EXPECT_EQ(again, m);
    EXPECT_EQ(again->_cost, 5) << "what it absorbed was credited once; handed out again it is a plain stack";
    // The one idle stack is already out again, so this call makes a new copy.
    EXPECT_EQ(storage->GetMoney()->_cost, 5);  // a new copy starts at the template's value too

    scene.Destroy(storage->gameObject());
    scene.FlushDestroyed();
    // Instance must not keep pointing at a storage that is gone. It turns null when its object is
    // destroyed.
    EXPECT_TRUE(PoolStorage::Instance.IsNull());
}

TEST_F(ItemsTest, StorageMakesItsStartCountUnderTheSpawnParent) {
    LoadSceneJson(scene, StorageScene({{"_moneyPrefab", "money"}, {"_moneyStartCount", 4}, {"_moneySpawnParent", "spawn"}}),
                  "inline.json");
    auto* storage = scene.FindObjectOfType<PoolStorage>();
    ASSERT_NE(storage->pool(), nullptr);
    EXPECT_EQ(storage->pool()->IdleCount(), 4u);
    EXPECT_EQ(scene.FindObjectByStableId("spawn")->transform().childCount(), 4u);
}

TEST_F(ItemsTest, StorageWithoutPrefabGivesNoMoney) {
    // _moneyPrefab is left out on purpose. The start count alone must create nothing, and the two
    // GetMoney calls share one warning.
    LoadSceneJson(scene, StorageScene({{"_moneyStartCount", 4}}), "inline.json");
    auto* storage = scene.FindObjectOfType<PoolStorage>();
    EXPECT_EQ(storage->GetMoney(), nullptr);
    EXPECT_EQ(storage->GetMoney(), nullptr);
    EXPECT_EQ(warnings.size(), 1u);
}

// ---- Money ----

struct CostCase {
    int start;
    int added;
    int expected;
};
class MoneyAddCost : public ::testing::TestWithParam<CostCase> {};

TEST_P(MoneyAddCost, GrowsOnlyWhileWorthAtMostFive) {
    const CostCase c = GetParam();
    // A Money without a scene or an object around it, so AddCost may depend on nothing but the
    // cost.
    Money m;
    m._cost = c.start;
    // The limit applies to the value before the addition and not to the result: 5 takes 3 and
    // becomes 8, 4 takes 10 and becomes 14, while 6 does not even take 1.
    m.AddCost(c.added);
    EXPECT_EQ(m._cost, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, MoneyAddCost,
                         ::testing::Values(CostCase{5, 3, 8}, CostCase{8, 3, 8}, CostCase{6, 1, 6}, CostCase{0, 2, 2},
                                           CostCase{4, 10, 14}),
                         [](const auto& info) { return std::to_string(info.param.start) + "Plus" + std::to_string(info.param.added) + "Gives" + std::to_string(info.param.expected); });

TEST_F(ItemsTest, MoneyStackOfFiveTakesThreeThenNothingMore) {
    Money m;
    m._cost = 5;
    m.AddCost(3);
    m.AddCost(3);
    EXPECT_EQ(m._cost, 8);
}

TEST_F(ItemsTest, MoneyFlightKeepsItsWorldSpotAtTheCallAndLandsAtTheHolderOrigin) {
    ObjectPool pool(&MoneyTemplate(1), 0, nullptr);
    auto* m = static_cast<Money*>(pool.Get());
    m->transform().SetPosition({5, 0, 0});
    m->transform().SetEulerAngles({0, 45, 0});
    Transform& holder = Holder({0, 1, 0});
    // The holder is turned and raised, so staying at the same spot in the world needs different
    // local values. Keeping the old local ones would make the stack jump at the start of the
    // flight.
    holder.SetEulerAngles({0, 90, 0});
    int arrived = 0;
    m->MoveTo(&holder, 0.5f, [&] { ++arrived; }, TransferType::MoveTo, true);
    // The stack becomes the holder's child at once but has not moved in the world yet. From here
    // the flight runs in the holder's space towards its origin.
    EXPECT_EQ(m->transform().parent(), &holder);
    ExpectNear(m->transform().position(), {5, 0, 0});
    Run(0.3f);
    EXPECT_EQ(arrived, 0);
    Run(0.2f);
    EXPECT_EQ(arrived, 1);
    ExpectNear(m->transform().localPosition(), {0, 0, 0});
    ExpectSameRotation(m->transform().localRotation(), glm::quat(1, 0, 0, 0));
    ExpectNear(m->transform().localScale(), {1, 1, 1});  // pulse is not for money
    // Runs well past the end of the flight to show that the callback does not come again.
    Run(0.5f);
    EXPECT_EQ(arrived, 1);
}

TEST_F(ItemsTest, MoneyJumpArcsTwoUnitsAboveTheLine) {
    ObjectPool pool(&MoneyTemplate(1), 0, nullptr);
    auto* m = static_cast<Money*>(pool.Get());
    m->transform().SetPosition({4, 0, 0});
    Transform& holder = Holder({0, 0, 0});
    int arrived = 0;
    m->MoveTo(&holder, 1.0f, [&] { ++arrived; }, TransferType::JumpTo, false);
    Run(0.5f);
    // Both ends are at height 0 and half the time is over, so the height here is the arc alone at
    // its top.
    EXPECT_NEAR(m->transform().localPosition().y, 2.0f, 1e-3f);
    Run(0.5f);
    EXPECT_EQ(arrived, 1);
    ExpectNear(m->transform().localPosition(), {0, 0, 0});
}

TEST_F(ItemsTest, MoneyZeroLengthFlightLandsOnTheNextFrame) {
    ObjectPool pool(&MoneyTemplate(1), 0, nullptr);
    auto* m = static_cast<Money*>(pool.Get());
    m->transform().SetPosition({4, 0, 0});
    int arrived = 0;
    m->MoveTo(&Holder({0, 0, 0}), 0.0f, [&] { ++arrived; }, TransferType::MoveTo, false);
    // Unlike a toy's instant MoveTo, money does not call back within the call, even for duration
    // 0. The callback and the landing wait for the next step.
    EXPECT_EQ(arrived, 0);
    scene.Step(kDt);
    EXPECT_EQ(arrived, 1);
    ExpectNear(m->transform().position(), {0, 0, 0});
}

TEST_F(ItemsTest, ReleasedMoneyStopsFlyingAndNeverArrives) {
    ObjectPool pool(&MoneyTemplate(1), 0, nullptr);
    auto* m = static_cast<Money*>(pool.Get());
    int arrived = 0;
    m->MoveTo(&Holder({3, 0, 0}), 0.5f, [&] { ++arrived; }, TransferType::MoveTo, false);
    // Releasing in mid-flight has to stop the movement too. A callback that came later would
    // concern a stack that is already idle in the pool, or in use elsewhere.
    m->Release();
    Run(1.0f);
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(scene.tweens().CountOn(m->gameObject()), 0);
    EXPECT_EQ(pool.IdleCount(), 1u);
}

// ---- Toy ----

TEST_F(ItemsTest, ToyInitStoresItsValuesAndTakesTheRestScale) {
    GameObject& go = scene.CreateObject("Toy");
    GameObject& head = scene.CreateObject("H", &go.transform());
    auto* toy = go.AddComponent<Toy>();
    // Set after the component was added but before Init, which shows that the rest scale is read
    // in Init.
    go.transform().SetLocalScale({1, 2, 3});
    // Missing parts are accepted here without a word. The one warning counted at the end belongs
    // to the second Init.
    toy->Init(PortableType::PurpleToy, 12, &head, nullptr, nullptr);
    EXPECT_EQ(toy->GetPortableType(), PortableType::PurpleToy);
    EXPECT_EQ(toy->GetPrice(), 12);
    EXPECT_EQ(toy->_head.Get(), &head);
    EXPECT_EQ(toy->RestScale(), glm::vec3(1, 2, 3));

    toy->Init(PortableType::Any, 3, &head, nullptr, nullptr);  // no item reports Any
    EXPECT_EQ(toy->GetPortableType(), PortableType::PurpleToy);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ItemsTest, ToyInstantMoveToLandsAndCallsBackWithinTheCall) {
    Toy& toy = MakeToy();
    toy.transform().SetPosition({4, 1, 0});
    toy.transform().SetEulerAngles({0, 70, 0});
    Transform& holder = Holder({0, 2, 0});
    int arrived = 0;
    toy.MoveTo(&holder, 0.0f, [&] { ++arrived; }, TransferType::MoveTo, true);
    // The callback has run before MoveTo returns, so a caller has to finish its own bookkeeping
    // before it makes the call.
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(toy.transform().parent(), &holder);
    ExpectNear(toy.transform().position(), {0, 2, 0});
    ExpectSameRotation(toy.transform().localRotation(), glm::quat(1, 0, 0, 0));
    ExpectNear(toy.transform().localScale(), toy.RestScale());
    // A pulse was asked for, but with no flight time it must not start. Left running, it would
    // change the scale of a toy that has already landed.
    EXPECT_EQ(scene.tweens().CountOn(toy.gameObject()), 0);  // no flight, no pulse left running
    scene.Step(kDt);
    EXPECT_EQ(arrived, 1);
}

TEST_F(ItemsTest, ToyInstantJumpStillRunsAZeroLengthJump) {
    Toy& toy = MakeToy();
    toy.transform().SetPosition({4, 1, 0});
    toy.transform().SetEulerAngles({0, 70, 0});
    Transform& holder = Holder({0, 2, 0});
    int arrived = 0;
    // For a jump of duration 0 just the rotation is settled within the call. Position and callback
    // wait for the next step, unlike the instant MoveTo above.
    toy.MoveTo(&holder, 0.0f, [&] { ++arrived; }, TransferType::JumpTo, false);
    EXPECT_EQ(arrived, 0);
    ExpectSameRotation(toy.transform().localRotation(), glm::quat(1, 0, 0, 0));  // turned at once
    scene.Step(kDt);
    EXPECT_EQ(arrived, 1);
    ExpectNear(toy.transform().position(), {0, 2, 0});
}

class ToyPulse : public ItemsTest, public ::testing::WithParamInterface<TransferType> {};

TEST_P(ToyPulse, DoublesWidthAndDepthKeepsHeightAndEndsAtRest) {
    Toy& toy = MakeToy();
    toy.transform().SetLocalScale({1, 2, 0.5f});
    // MakeToy has already called Init at scale (1, 1, 1). Calling it again makes (1, 2, 0.5) the
    // rest scale that the pulse starts from and returns to.
    toy.Init(PortableType::RedToy, 1, toy._head.Get(), toy._body.Get(), toy._legs.Get());
    toy.transform().SetPosition({3, 0, 0});
    int arrived = 0;
    toy.MoveTo(&Holder({0, 0, 0}), 1.0f, [&] { ++arrived; }, GetParam(), true);
    float widest = 0;
    for (int i = 0; i < 5; ++i) {
        scene.Step(kDt);
        widest = std::max(widest, toy.transform().localScale().x);
        EXPECT_NEAR(toy.transform().localScale().y, 2.0f, 1e-5f);
    }
    // Half of the flight is the peak of the pulse: x goes from 1 to 2 and z from 0.5 to 1, while y
    // stays at 2. The second half leads back.
    ExpectNear(toy.transform().localScale(), {2, 2, 1});
    Run(0.5f);
    EXPECT_NEAR(widest, 2.0f, 1e-4f);
    EXPECT_EQ(arrived, 1);
    ExpectNear(toy.transform().localScale(), {1, 2, 0.5f});
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToyPulse, ::testing::Values(TransferType::MoveTo, TransferType::JumpTo),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

TEST_F(ItemsTest, ToyPulseCutShortByTheNextFlightLeavesItAtRest) {
    Toy& toy = MakeToy();
    toy.MoveTo(&Holder({3, 0, 0}), 1.0f, nullptr, TransferType::MoveTo, true);
    Run(0.3f);
    // Makes sure the pulse is really under way. Without this the test would also pass if the toy
    // had never been widened.
    ASSERT_GT(toy.transform().localScale().x, 1.1f);
    // The new flight has to end the old pulse and go back to the stored rest scale. Taking the
    // current scale as the rest would leave the toy wider after each interrupted flight.
    toy.MoveTo(&Holder({0, 0, 0}), 0.0f, nullptr, TransferType::MoveTo, false);
    ExpectNear(toy.transform().localScale(), {1, 1, 1});
}

TEST_F(ItemsTest, ToyTurnsOverTwiceTheFlightTime) {
    Toy& toy = MakeToy();
    toy.transform().SetEulerAngles({0, 90, 0});
    int arrived = 0;
    toy.MoveTo(&Holder({2, 0, 0}), 0.5f, [&] { ++arrived; }, TransferType::MoveTo, false);
    // The flight of 0.5 s is over and has called back, but the turn takes 1 s and is half done.
    // Arrival therefore does not mean that the toy already stands straight.
    Run(0.5f);
    EXPECT_EQ(arrived, 1);
    EXPECT_GT(std::abs(toy.transform().localEulerAngles().y), 1.0f);  // still turning
    Run(0.5f);
    ExpectSameRotation(toy.transform().localRotation(), glm::quat(1, 0, 0, 0));
}

// A toy jumps to where the holder stood at the call; a gift box follows the holder's origin.
struct JumpCase {
    const char* name;
    bool giftBox;
    glm::vec3 expectedWorld;
};
class JumpTarget : public ItemsTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTarget, WorldOrLocalJump) {
    const JumpCase& c = GetParam();
    IPortable* item = nullptr;
    Transform* t = nullptr;
    if (c.giftBox) {
        GiftBox& box = MakeGiftBox();
        item = &box;
        t = &box.transform();
    } else {
        Toy& toy = MakeToy();
        item = &toy;
        t = &toy.transform();
    }
    t->SetPosition({5, 0, 5});
    Transform& holder = Holder({0, 0, 0});
    int arrived = 0;
    item->MoveTo(&holder, 0.5f, [&] { ++arrived; }, TransferType::JumpTo, false);
    // Moving the holder after the call is what tells the two apart. The toy still comes down at
    // (0, 0, 0), while the box ends at (10, 0, 0) with its holder.
    holder.SetPosition({10, 0, 0});
    Run(0.5f);
    EXPECT_EQ(arrived, 1);
    ExpectNear(t->position(), c.expectedWorld);
}

INSTANTIATE_TEST_SUITE_P(Items, JumpTarget,
                         ::testing::Values(JumpCase{"ToyToWhereTheHolderWas", false, {0, 0, 0}},
                                           JumpCase{"GiftBoxToTheHolder", true, {10, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* part;
    glm::vec3 position;
    glm::vec3 worldEuler;
};
class ToyLayout : public ItemsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ToyLayout, SpreadsEachPartAndAssemblyBringsItHome) {
    const LayoutCase& c = GetParam();
    Toy& toy = MakeToy();
    toy.transform().SetEulerAngles({0, 30, 0});  // world and local rotations differ
    // The part's name selects the object and also names the test. A name that is neither head nor
    // body means the legs.
    GameObject* part = std::string(c.part) == "head" ? toy._head.Get()
                       : std::string(c.part) == "body" ? toy._body.Get()
                                                       : toy._legs.Get();
    toy.LayOutParts();
    ExpectNear(part->transform().localPosition(), c.position);
    // Positions are given relative to the toy but rotations in world space, so the toy's own turn
    // of 30 degrees must not show up in the result.
    ExpectSameRotation(part->transform().rotation(), QuatFromEuler(c.worldEuler));

    toy.AssembleParts(1.0f);
    Run(0.5f);
    // Checks the way there: halfway through, the part must not have snapped home yet.
    EXPECT_GT(glm::length(part->transform().localPosition()), 0.01f);
    Run(0.5f);
    ExpectNear(part->transform().localPosition(), {0, 0, 0});
    // Home is the toy's origin with a half turn about y, not with zero rotation.
    ExpectSameRotation(part->transform().localRotation(), QuatFromEuler({0, 180, 0}));
}

INSTANTIATE_TEST_SUITE_P(Parts, ToyLayout,
                         ::testing::Values(LayoutCase{"head", {-0.7f, 0, -1.1f}, {-90, -180, 0}},
                                           LayoutCase{"body", {0, 0, 0.4f}, {-90, 180, 0}},
                                           LayoutCase{"legs", {0.7f, 0, 0.15f}, {-90, -180, 0}}),
                         [](const auto& info) { return std::string(info.param.part); });

TEST_F(ItemsTest, ToyAssemblyOfZeroLengthIsWholeAtOnce) {
    Toy& toy = MakeToy();
    toy.LayOutParts();
    toy.AssembleParts(1.0f);
    // Leaves the parts on their way, with 0.7 s of the first assembly still to run when the
    // instant one is asked for.
    Run(0.3f);
    toy.AssembleParts(0.0f);
    for (GameObject* part : {toy._head.Get(), toy._body.Get(), toy._legs.Get()}) {
        ExpectNear(part->transform().localPosition(), {0, 0, 0});
        ExpectSameRotation(part->transform().localRotation(), QuatFromEuler({0, 180, 0}));
        EXPECT_EQ(scene.tweens().CountOn(*part), 0);  // the earlier assembly no longer pulls at it
    }
}

TEST_F(ItemsTest, ToyWithAMissingPartMovesTheOthersAndWarnsOnce) {
    Toy& toy = MakeToy();
    GameObject* head = toy._head.Get();
    // One part missing must not stop the others, and the three calls below that run into the gap
    // log it once between them.
    toy._legs = nullptr;
    toy.LayOutParts();
    toy.AssembleParts(0.0f);
    toy.LayOutParts();
    ExpectNear(head->transform().localPosition(), {-0.7f, 0, -1.1f});
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ItemsTest, ReleasedToyIsDestroyedAndItsFlightNeverArrives) {
    Toy& toy = MakeToy();
    Ref<Toy> ref = &toy;
    int arrived = 0;
    toy.MoveTo(&Holder({3, 0, 0}), 0.5f, [&] { ++arrived; }, TransferType::MoveTo, true);
    // A toy has no pool to go back to, so releasing it destroys it. The Ref is what can still be
    // asked about it afterwards.
    toy.Release();
    Run(1.0f);
    EXPECT_TRUE(ref.IsNull());
    EXPECT_EQ(arrived, 0);
}

// ---- GiftBox ----

TEST_F(ItemsTest, GiftBoxIsAlwaysAGiftBoxAndPricedAsWritten) {
    GiftBox& box = MakeGiftBox();
    box._price = 42;
    const IPortable& portable = box;
    const IPriced& priced = box;
    EXPECT_EQ(portable.GetPortableType(), PortableType::GiftBox);
    EXPECT_EQ(priced.GetPrice(), 42);
}

TEST_F(ItemsTest, GiftBoxOpensAndClosesThroughItsAnimator) {
    GiftBox& box = MakeGiftBox();
    auto* animator = box.gameObject().AddComponent<Animator>();
    box._giftBoxAnimator = animator;
    box.Open();
    EXPECT_TRUE(animator->GetBool("IsOpen"));
    box.Close();
    EXPECT_FALSE(animator->GetBool("IsOpen"));

    box._giftBoxAnimator = nullptr;
    // Without an animator Open and Close do nothing, and the two share one warning.
    box.Open();
    box.Close();
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ItemsTest, GiftBoxInstantMoveToLandsWithinTheCall) {
    GiftBox& box = MakeGiftBox();
    box.transform().SetPosition({2, 0, 0});
    int arrived = 0;
    box.MoveTo(&Holder({0, 1, 0}), 0.0f, [&] { ++arrived; }, TransferType::MoveTo, true);
    // Like a toy and unlike money, a gift box lands and calls back before MoveTo returns when the
    // duration is 0.
    EXPECT_EQ(arrived, 1);
    ExpectNear(box.transform().position(), {0, 1, 0});
}

TEST_F(ItemsTest, GiftBoxPicksEverySkinAboutEquallyOften) {
    GiftBox& box = MakeGiftBox();
    auto* renderer = box.gameObject().AddComponent<SkinnedMeshRenderer>();
    box._meshRenderer = renderer;
    std::vector<Material*> skins;
    for (int i = 0; i < 3; ++i) {
        skins.push_back(scene.CreateObject("skin").AddComponent<Material>());
        box._boxSkins.emplace_back(skins.back());
    }
    // A fixed seed gives the same sequence on each run, so the bounds below cannot fail by chance
    // now and then.
    Random::Global().Seed(11);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 600; ++i) {
        box.PickRandomSkin();
        const auto it = std::find(skins.begin(), skins.end(), renderer->sharedMaterial.Get());
        ASSERT_NE(it, skins.end());
        ++counts[it - skins.begin()];
    }
    for (int n : counts) {
        // 600 picks over 3 skins give 200 each on average. The standard deviation is about 11.5,
        // so a margin of 60 is wide for an even choice but still catches a skin that is skipped or
        // clearly favoured.
        EXPECT_GT(n, 140);
        EXPECT_LT(n, 260);
    }
}

TEST_F(ItemsTest, GiftBoxWithoutSkinsOrRendererKeepsItsLook) {
    GiftBox& box = MakeGiftBox();
    auto* renderer = box.gameObject().AddComponent<SkinnedMeshRenderer>();
    auto* own = scene.CreateObject("own").AddComponent<Material>();
    renderer->SetSharedMaterial(own);
    box._meshRenderer = renderer;
    // Having no skins is an ordinary state and stays silent. A missing renderer while there are
    // skins to show is logged, once for both calls below.
    box.PickRandomSkin();  // no skins supplied yet
    EXPECT_EQ(renderer->sharedMaterial.Get(), own);
    EXPECT_TRUE(warnings.empty());

    box._boxSkins.emplace_back(scene.CreateObject("skin").AddComponent<Material>());
    box._meshRenderer = nullptr;
    box.PickRandomSkin();
    box.PickRandomSkin();
    EXPECT_EQ(renderer->sharedMaterial.Get(), own);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ItemsTest, GiftBoxOnlyGoesIntoContainersThatTakeGiftBoxes) {
    GiftBox& box = MakeGiftBox();
    // Neither container gets places. That does not matter for acceptance, which looks at kind and
    // capacity.
    auto* red = scene.CreateObject("red").AddComponent<Container>();
    red->_maxItems = 1;
    red->_portablesType = PortableType::RedToy;
    auto* gifts = scene.CreateObject("gifts").AddComponent<Container>();
    gifts->_maxItems = 1;
    gifts->_portablesType = PortableType::GiftBox;
    EXPECT_FALSE(red->TryAdd(&box, TransferType::MoveTo));
    EXPECT_TRUE(gifts->TryAdd(&box, TransferType::MoveTo));
}

// ---- Wallet ----

enum class WalletOp { Add, Subtract, Reset };
struct WalletCase {
    const char* name;
    int start;
    WalletOp op;
    int n;
    // Read for Subtract alone. In the Add and Reset rows the value has no effect.
    bool expectedOk;  // TrySubtract's answer
    int expected;
};
class WalletOps : public ::testing::TestWithParam<WalletCase> {
protected:
    LogCapture quiet;
};

TEST_P(WalletOps, NeverNegativeNeverOverflowing) {
    const WalletCase& c = GetParam();
    // The constructor corrects its argument too: NegativeStartIsZero passes -5, adds 0 and expects
    // 0.
    Wallet w(c.start);
    switch (c.op) {
        case WalletOp::Add: w.Add(c.n); break;
        case WalletOp::Subtract: EXPECT_EQ(w.TrySubtract(c.n), c.expectedOk); break;
        case WalletOp::Reset: w.Reset(); break;
    }
    // Add has to test for room before it adds, because INT_MAX - 1 + 5 would overflow an int.
    // Subtract has to refuse a negative amount by its sign, since 0 - INT_MIN would overflow as
    // well. A refused amount leaves the balance as it was.
    EXPECT_EQ(w.Amount(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalletOps,
    ::testing::Values(WalletCase{"Add", 10, WalletOp::Add, 5, true, 15},
                      WalletCase{"AddSaturates", INT_MAX - 1, WalletOp::Add, 5, true, INT_MAX},
                      WalletCase{"AddMaxToMax", INT_MAX, WalletOp::Add, INT_MAX, true, INT_MAX},
                      WalletCase{"AddNegativeIgnored", 10, WalletOp::Add, -5, true, 10},
                      WalletCase{"SpendMoreRefused", 10, WalletOp::Subtract, 11, false, 10},
                      WalletCase{"SpendAll", 10, WalletOp::Subtract, 10, true, 0},
                      WalletCase{"SpendNothing", 10, WalletOp::Subtract, 0, true, 10},
                      WalletCase{"SpendNegativeRefused", 10, WalletOp::Subtract, -3, false, 10},
                      WalletCase{"SpendMinRefused", 0, WalletOp::Subtract, INT_MIN, false, 0},
                      WalletCase{"Reset", 99, WalletOp::Reset, 0, true, 0},
                      WalletCase{"NegativeStartIsZero", -5, WalletOp::Add, 0, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemsTest, WalletLogsARepeatedBadAmountOnce) {
    Wallet w(3);
    w.Add(-1);
    // A different bad amount, yet still no second line: the warning is limited by its reason and
    // not by the value.
    w.Add(-2);
    EXPECT_EQ(w.Amount(), 3);
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace ts::test
