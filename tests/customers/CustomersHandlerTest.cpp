// Customer spawning: the pause between spawns and how stocked shelves shorten it, the
// allowance per shelf, the blue-toy condition, entrances and exits, the guided-spawn event and
// the shelf claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "CustomersRig.h"

namespace ts::test {
namespace {

// Times at which the spawn loop produced a customer over `seconds`; each one is sent away at
// once so neither the allowance nor the shelves' stock changes.
std::vector<float> SpawnTimes(CustomerShop& shop, float seconds) {
    std::vector<float> times;
    shop.handler->StartSpawning();
    for (float t = 0.0f; t < seconds; t += CustomerShop::kDt) {
        for (const Ref<Customer>& c : std::vector<Ref<Customer>>(shop.handler->Customers())) {
            times.push_back(shop.Now());
            shop.handler->RemoveCustomer(c.Get());
        }
        shop.scene.Step(CustomerShop::kDt);
    }
    return times;
}

TEST(CustomersHandler, PauseShrinksHalfASecondPerWellStockedShelfDownToOneSecond) {
    struct Case {
        const char* what;
        float delayMin, delayMax;
        int fullShelves;  // 6 of 10 toys: exactly the 60% that counts
        int halfShelves;  // 5 of 10: not enough
        float lo, hi;     // expected bounds of the pause
    };
    const Case cases[] = {
        {"no well-stocked shelf: the designer's pause", 3, 3, 0, 2, 3, 3},
        {"shelves at half do not count", 3, 3, 0, 4, 3, 3},
        {"four shelves at 60% take two seconds off", 3, 3, 4, 1, 1, 1},
        {"both bounds move", 6, 6, 4, 0, 4, 4},
        {"never below one second", 3, 3, 10, 0, 1, 1},
        {"3 to 6 seconds become 1 to 4", 3, 6, 4, 0, 1, 4},
        {"3 to 6 seconds with many full shelves: both at the floor", 3, 6, 12, 0, 1, 1},
    };
    const float tolerance = CustomerShop::kDt + 1e-3f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerShop shop;
        shop.AddConveyor(Blue);
        for (int i = 0; i < c.fullShelves + c.halfShelves; ++i)
            shop.AddShelf(Blue, {-18.0f + 3.0f * static_cast<float>(i % 12), 0.0f, 4.0f + 3.0f * static_cast<float>(i / 12)},
                          10, i < c.fullShelves ? 6 : 5);
        shop.handler->_spawnDelayMin = c.delayMin;
        shop.handler->_spawnDelayMax = c.delayMax;
        const std::vector<float> times = SpawnTimes(shop, 80.0f);
        ASSERT_GE(times.size(), 15u);
        EXPECT_FLOAT_EQ(times.front(), 0.0f) << "the loop's first attempt comes at once";
        float shortest = 1e9f, longest = 0.0f;
        for (size_t i = 1; i < times.size(); ++i) {
            shortest = std::min(shortest, times[i] - times[i - 1]);
            longest = std::max(longest, times[i] - times[i - 1]);
        }
        EXPECT_GE(shortest, c.lo - 1e-3f);
        EXPECT_LE(longest, c.hi + tolerance);
        if (c.hi - c.lo > 1.0f) {
            // The pauses use the whole range, not just one end of it.
            EXPECT_LT(shortest, c.lo + 0.5f);
            EXPECT_GT(longest, c.hi - 0.5f);
        } else {
            EXPECT_LE(shortest, c.lo + tolerance);
        }
    }
}

TEST(CustomersHandler, AllowanceIsCustomersPerShelfAndNeedsABlueLine) {
    struct Case {
        const char* what;
        PortableType line;
        int shelves;
        int perShelf;
        int expected;
    };
    const Case cases[] = {
        {"two shelves, three each: six", Blue, 2, 3, 6},
        {"one shelf, one each: one", Blue, 1, 1, 1},
        {"no blue line: nobody", Red, 2, 3, 0},
        {"no shelf: nobody", Blue, 0, 3, 0},
        {"an allowance of 0: nobody", Blue, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerShop shop;
        shop.AddConveyor(c.line);
        // Empty shelves: the customers wait at them and stay in the shop.
        for (int i = 0; i < c.shelves; ++i) shop.AddShelf(c.line, {-6.0f + 6.0f * static_cast<float>(i), 0.0f, 4.0f});
        shop.handler->_currentMaxCustomers = c.perShelf;
        shop.handler->StartSpawning();
        int most = 0;
        for (int frame = 0; frame < 300; ++frame) {
            shop.scene.Step(CustomerShop::kDt);
            most = std::max(most, shop.handler->CustomerCount());
        }
        EXPECT_EQ(most, c.expected);
        EXPECT_EQ(shop.handler->CustomerCount(), c.expected);
        if (c.expected == 0) continue;
        // One leaves: the next attempt fills its place, and no more.
        shop.handler->RemoveCustomer(shop.handler->Customers().front().Get());
        EXPECT_EQ(shop.handler->CustomerCount(), c.expected - 1);
        shop.Run(1.2f);
        EXPECT_EQ(shop.handler->CustomerCount(), c.expected);
    }
}

TEST(CustomersHandler, StartingTwiceKeepsOneLoop) {
    CustomerShop shop;
    shop.AddConveyor(Blue);
    shop.AddShelf(Blue, {0, 0, 4});
    shop.handler->_currentMaxCustomers = 100;
    shop.handler->StartSpawning();
    shop.handler->StartSpawning();
    shop.Run(5.5f);
    // One a second from t = 0: 6 spawns by 5.5 s; a second loop would double them.
    EXPECT_EQ(shop.handler->CustomerCount(), 6);
}

TEST(CustomersHandler, InactiveSpawnPointsAreNeitherEntrancesNorExits) {
    CustomerShop shop;
    shop.AddConveyor(Red);
    shop.AddShelf(Red, {0, 0, 4});
    shop.entrances[1]->gameObject().SetActive(false);
    std::set<Transform*> used;
    for (int i = 0; i < 40; ++i) {
        Customer* c = shop.handler->SpawnCustomer(false, 0);
        ASSERT_NE(c, nullptr);
        used.insert(c->transform().parent());
    }
    EXPECT_EQ(used, (std::set<Transform*>{shop.entrances[0], shop.entrances[2]}));

    struct Case {
        const char* what;
        glm::vec3 from;
        int expected;
    };
    const Case cases[] = {
        {"standing on the closed middle door: a tie, the earlier door wins", {0, 0, -18}, 0},
        {"a little right of it: the right door", {1, 0, -17}, 2},
        {"near the left door", {-11, 0, -5}, 0},
    };
    Transform& probe = shop.scene.CreateObject("Probe").transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe.SetPosition(c.from);
        EXPECT_EQ(shop.handler->GetExitPoint(probe), shop.entrances[static_cast<size_t>(c.expected)]);
    }

    // With every door closed nobody comes and nobody can be sent anywhere.
    CustomersLog log;
    for (Transform* e : shop.entrances) e->gameObject().SetActive(false);
    const int before = shop.handler->CustomerCount();
    EXPECT_EQ(shop.handler->SpawnCustomer(false, 0), nullptr);
    EXPECT_EQ(shop.handler->SpawnCustomer(true, 1), nullptr);
    EXPECT_EQ(shop.handler->CustomerCount(), before);
    EXPECT_EQ(shop.handler->GetExitPoint(probe), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(CustomersHandler, OnlyAGuidedSpawnRaisesCustomerSpawned) {
    struct Case {
        bool guided;
        int raised;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.guided ? "guided" : "ordinary");
        CustomerShop shop;
        shop.AddConveyor(Red);
        shop.AddShelf(Red, {0, 0, 4});
        int raised = 0;
        EventHandle h = shop.handler->AddCustomerSpawnedListener([&] { ++raised; });
        ASSERT_NE(shop.handler->SpawnCustomer(c.guided, 1), nullptr);
        EXPECT_EQ(raised, c.raised);
        shop.handler->RemoveCustomerSpawnedListener(h);
        shop.handler->SpawnCustomer(true, 1);
        EXPECT_EQ(raised, c.raised) << "a removed listener hears nothing";
    }
}

TEST(CustomersHandler, ShelfClaimsNameTheLatestCustomerAndAnUnclaimedShelfAnswersFalse) {
    CustomerShop shop;
    shop.AddConveyor(Red);
    ContainerZone* shelf = shop.AddShelf(Red, {0, 0, 4});
    ContainerZone* other = shop.AddShelf(Red, {8, 0, 4});
    Customer* a = shop.handler->SpawnCustomer(true, 1);
    Customer* b = shop.handler->SpawnCustomer(true, 1);
    ASSERT_TRUE(a && b);
    // Nobody has stood at either shelf yet.
    EXPECT_FALSE(shop.handler->IsShelfClaimedBy(shelf, a));
    EXPECT_FALSE(shop.handler->IsShelfClaimedBy(other, b));
    EXPECT_FALSE(shop.handler->IsShelfClaimedBy(nullptr, a));

    shop.handler->ClaimShelf(shelf, a);
    EXPECT_TRUE(shop.handler->IsShelfClaimedBy(shelf, a));
    EXPECT_FALSE(shop.handler->IsShelfClaimedBy(shelf, b));
    EXPECT_FALSE(shop.handler->IsShelfClaimedBy(other, a));
    shop.handler->ClaimShelf(shelf, b);
    EXPECT_FALSE(shop.handler->IsShelfClaimedBy(shelf, a));
    EXPECT_TRUE(shop.handler->IsShelfClaimedBy(shelf, b));
}

TEST(CustomersHandler, CustomersWaitingAtAShelfClaimIt) {
    CustomerShop shop;
    shop.AddConveyor(Red);
    ContainerZone* shelf = shop.AddShelf(Red, {0, 0, 4});  // empty: they wait
    Ref<Customer> first = shop.handler->SpawnCustomer(true, 1);
    ASSERT_TRUE(shop.RunUntil([&] { return shop.handler->IsShelfClaimedBy(shelf, first.Get()); }, 10.0f));
    Ref<Customer> second = shop.handler->SpawnCustomer(true, 1);
    ASSERT_TRUE(shop.RunUntil([&] { return shop.handler->IsShelfClaimedBy(shelf, second.Get()); }, 10.0f));
    // Both stand there and claim every frame; the shelf names exactly one of them.
    shop.Run(1.0f);
    const bool firstHolds = shop.handler->IsShelfClaimedBy(shelf, first.Get());
    EXPECT_NE(firstHolds, shop.handler->IsShelfClaimedBy(shelf, second.Get()));
    // The holder goes; the one still waiting takes the claim over.
    Ref<Customer> waiting = firstHolds ? second : first;
    shop.handler->RemoveCustomer(firstHolds ? first.Get() : second.Get());
    shop.Run(0.1f);
    EXPECT_TRUE(shop.handler->IsShelfClaimedBy(shelf, waiting.Get()));
}

}  // namespace
}  // namespace ts::test
