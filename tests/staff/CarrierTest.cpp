// Carriers: what they fetch and from where, where they stock, waiting for the player, throwing
// away what no longer fits, the handler's list, and the spawner zone that hires one.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "StaffRig.h"

namespace ts::test {
namespace {

// The tray and the shelf stand 16 apart in x and 6 in z, a walk of about 17 units. At the
// template's speed of 6 that takes roughly three seconds, so the time limits of 20 and 30 seconds
// below leave plenty of slack.
constexpr glm::vec3 kTrayAt{-8.0f, 0.0f, 0.0f};
constexpr glm::vec3 kShelfAt{8.0f, 0.0f, 6.0f};

// The load is the smaller of the shelf's free places and the stack. With 8 places, 5 taken and a
// stack of 2, three toys are wanted but two are carried. The tray's ten toys never limit a case.
TEST(Carrier, FetchesNoMoreThanTheShelfHasRoomForNorMoreThanItsStackHolds) {
    struct Case {
        const char* name;
        int shelfCapacity, shelfStock, stack, expected;
    };
    const Case cases[] = {
        {"three free places, stack of five", 8, 5, 5, 3},
        {"three free places, stack of two", 8, 5, 2, 2},
        {"an empty shelf of four, stack of five", 4, 0, 5, 4},
        {"one free place", 3, 2, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StaffShop shop;
        ContainerZone* tray = shop.AddTray(Blue, kTrayAt, 1, 10);
        ContainerZone* shelf = shop.AddStockedShelf(Blue, kShelfAt, 1, c.shelfCapacity, c.shelfStock);
        Carrier* carrier = shop.Hire(1, c.stack);
        ASSERT_NE(carrier, nullptr);
        // No time has run yet, so the job is already chosen when Hire returns. ItemsToCarry is the
        // shelf's free places and ignores the stack: 3 in the second case, where 2 are carried.
        EXPECT_EQ(carrier->ItemsToCarry(), c.shelfCapacity - c.shelfStock);
        // Delivering begins once the taking is over and before anything is put down, so both
        // counts are steady here.
        ASSERT_TRUE(shop.RunUntil([&] { return carrier->CurrentPhase() == Carrier::Phase::Delivering; }, 30.0f));
        EXPECT_EQ(carrier->Inventory()->Count(), c.expected);
        EXPECT_EQ(tray->GetCount(), 10 - c.expected);
        // An empty stack alone could also mean the toys were thrown away; the shelf's count below
        // shows they arrived.
        ASSERT_TRUE(shop.RunUntil([&] { return carrier->Inventory()->Count() == 0; }, 30.0f));
        EXPECT_EQ(shelf->GetCount(), c.shelfStock + c.expected);
    }
}

TEST(Carrier, RefusesATuningValueOutOfItsRangeAndStillStocksTheShelf) {
    struct Case {
        const char* name;
        float arriveMargin, retryTime;
        const char* warning;
    };
    // NaN compares false with every number, so a plain "less than zero" test would let it through.
    // That is why each field has a row of its own for it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"a negative arrival margin", -1.0f, 1.0f, "_arriveMargin -1"},
        {"an arrival margin that is not a number", nan, 1.0f, "_arriveMargin nan"},
        {"no pause before looking for a job again", 0.1f, 0.0f, "_retryTime 0"},
        {"a pause that is not a number", 0.1f, nan, "_retryTime nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log(LogLevel::Warning);
        StaffShop shop;
        // The values go on the template before Hire, so the carrier starts with them and has to
        // correct them itself.
        shop.carrierTemplate->_arriveMargin = c.arriveMargin;
        shop.carrierTemplate->_retryTime = c.retryTime;
        shop.AddTray(Blue, kTrayAt, 1, 10);
        ContainerZone* shelf = shop.AddStockedShelf(Blue, kShelfAt, 1, 3);
        Carrier* carrier = shop.Hire(1);
        ASSERT_NE(carrier, nullptr);
        EXPECT_TRUE(log.Has(c.warning)) << testing::PrintToString(log.lines);
        // Both fields are compared with their defaults in each row, so the good value of a row
        // must equal its default: 0.1 for the margin, 1 for the pause. Changing a default means
        // changing the table too.
        EXPECT_EQ(carrier->_arriveMargin, Carrier::kDefaultArriveMargin);
        EXPECT_EQ(carrier->_retryTime, Carrier::kDefaultRetryTime);
        EXPECT_TRUE(shop.RunUntil([&] { return shelf->GetCount() == 3; }, 30.0f));
    }
}

TEST(Carrier, NeverTakesFromATrayThePlayerStandsOnAndWaitsBesideIt) {
    StaffShop shop;
    shop.AddPlayer();
    ContainerZone* tray = shop.AddTray(Blue, kTrayAt, 1, 6);
    shop.AddStockedShelf(Blue, kShelfAt, 1, 4);
    // The player is on the tray before the carrier gets there, with no room on the back, so
    // the tray keeps its toys.
    shop.player->PlayerInventory->SetMaxItems(0);
    // Calling the trigger by hand puts the player on the tray without walking the body there.
    tray->_collidersTrigger->OnTriggerEnter(*shop.playerBody);
    ASSERT_TRUE(tray->HasPlayer());
    Carrier* carrier = shop.Hire(1);
    ASSERT_TRUE(shop.RunUntil([&] { return carrier->CurrentPhase() == Carrier::Phase::Taking; }, 20.0f));
    // Long enough to take the four toys the shelf wants; the same five seconds are the limit for
    // all four once the player has left.
    shop.Run(5.0f);
    EXPECT_EQ(carrier->Inventory()->Count(), 0);
    EXPECT_EQ(tray->GetCount(), 6);
    EXPECT_EQ(carrier->CurrentPhase(), Carrier::Phase::Taking) << "it waits at the tray";
    // The tolerance of 0.5 has to stay above the agent's stopping distance of 0.2, since the
    // carrier halts short of the tray's centre.
    EXPECT_LT(glm::distance(carrier->transform().position(), tray->transform().position()), 0.5f);

    tray->_collidersTrigger->OnTriggerExit(*shop.playerBody);
    ASSERT_FALSE(tray->HasPlayer());
    // It goes on with the same job and stops at the shelf's four free places, not at its stack of
    // five, which leaves 6 - 4 = 2 on the tray.
    ASSERT_TRUE(shop.RunUntil([&] { return carrier->Inventory()->Count() == 4; }, 5.0f));
    EXPECT_EQ(tray->GetCount(), 2);
}

TEST(Carrier, WaitsAtAnEmptyTrayUntilToysComeOut) {
    StaffShop shop;
    ContainerZone* tray = shop.AddTray(Blue, kTrayAt, 1, 0);
    ContainerZone* shelf = shop.AddStockedShelf(Blue, kShelfAt, 1, 2);
    Carrier* carrier = shop.Hire(1);
    // Ten seconds cover the walk from the door, so an empty tray of the right kind is still chosen
    // as a place to go and wait.
    shop.Run(10.0f);
    EXPECT_EQ(carrier->CurrentPhase(), Carrier::Phase::Taking);
    // The shelf has two free places, so one toy does not complete the load and the carrier must
    // stay.
    tray->TryPut(shop.MakeToy(Blue, 10));
    shop.Run(2.0f);
    EXPECT_EQ(carrier->Inventory()->Count(), 1) << "it waits for the second";
    tray->TryPut(shop.MakeToy(Blue, 10));
    ASSERT_TRUE(shop.RunUntil([&] { return shelf->GetCount() == 2; }, 20.0f));
}

TEST(Carrier, ThrowsAwayWhatNoLongerFitsAfterItsLastFailedPut) {
    StaffShop shop;
    ContainerZone* tray = shop.AddTray(Blue, kTrayAt, 1, 6);
    ContainerZone* shelf = shop.AddStockedShelf(Blue, kShelfAt, 1, 4, 1);
    Carrier* carrier = shop.Hire(1);
    ASSERT_TRUE(shop.RunUntil([&] { return carrier->CurrentPhase() == Carrier::Phase::Delivering; }, 30.0f));
    // The shelf holds 1 of 4, so three toys were wanted, and the stack of five has room for them.
    ASSERT_EQ(carrier->Inventory()->Count(), 3);
    // Someone else fills the shelf up to one free place while the carrier walks over.
    shelf->TryPut(shop.MakeToy(Blue, 10));
    shelf->TryPut(shop.MakeToy(Blue, 10));
    // Counted after the two extra toys were made, so from here on the number changes just by what
    // the carrier throws away. The shelf now holds 3 of 4: one of the three carried toys fits and
    // two do not.
    const int toysBefore = shop.LiveToys();
    ASSERT_TRUE(shop.RunUntil([&] { return carrier->CurrentPhase() == Carrier::Phase::Putting; }, 30.0f));
    ASSERT_TRUE(shop.RunUntil([&] { return carrier->Inventory()->Count() == 0; }, 10.0f));
    // Destroyed objects stay in the scene until they are flushed, so LiveToys would still count
    // the discarded toys without this.
    shop.scene.FlushDestroyed();
    EXPECT_EQ(shelf->GetCount(), 4);
    EXPECT_EQ(shop.LiveToys(), toysBefore - 2) << "the two that did not fit are gone";
    // 6 - 3 = 3: the discarded toys do not go back to the tray, and the full shelf gives no reason
    // for a second trip.
    EXPECT_EQ(tray->GetCount(), 3);
}

TEST(Carrier, ThrowsItsToysAwayWhenNoShelfOfItsAreaTakesThemAnyMore) {
    StaffShop shop;
    shop.AddTray(Blue, kTrayAt, 1, 6);
    ContainerZone* shelf = shop.AddStockedShelf(Blue, kShelfAt, 1, 3);
    Carrier* carrier = shop.Hire(1);
    // Stops the run at two of the three wanted toys, while the carrier is still taking.
    ASSERT_TRUE(shop.RunUntil([&] { return carrier->Inventory()->Count() == 2; }, 30.0f));
    // The player fills the shelf while the carrier still takes its third toy.
    for (int i = 0; i < 3; ++i) shelf->TryPut(shop.MakeToy(Blue, 10));
    const int toysBefore = shop.LiveToys();
    // A shelf that fills up does not cut the taking short. The phase changes after the third toy,
    // and the shelf is looked for again then.
    ASSERT_TRUE(shop.RunUntil([&] { return carrier->CurrentPhase() != Carrier::Phase::Taking; }, 5.0f));
    // Two more frames let the carrier act on finding no shelf before the toys are counted.
    shop.Run(CustomerShop::kDt * 2);
    shop.scene.FlushDestroyed();
    EXPECT_EQ(carrier->Inventory()->Count(), 0);
    EXPECT_EQ(shop.LiveToys(), toysBefore - 3) << "it took the third, found no shelf and threw all three away";
    EXPECT_NE(carrier->CurrentPhase(), Carrier::Phase::Putting);
}

TEST(Carrier, OfArea2StocksOnlyArea2ButFetchesFromAnyArea) {
    StaffShop shop;
    // The only tray stands in area 1.
    ContainerZone* tray = shop.AddTray(Blue, kTrayAt, 1, 10, 30);
    ContainerZone* area1 = shop.AddStockedShelf(Blue, {8.0f, 0.0f, 0.0f}, 1, 4);
    ContainerZone* area2 = shop.AddStockedShelf(Blue, {8.0f, 0.0f, 12.0f}, 2, 4);
    Carrier* carrier = shop.Hire(2);
    int stocked = 0;
    for (int second = 0; second < 60; ++second) {
        shop.Run(1.0f);
        // Nothing removes toys from area 1's shelf, so a single wrong delivery would stay visible;
        // checking each second tells when it happened.
        ASSERT_EQ(area1->GetCount(), 0) << "after " << second << " s";
        // Customers keep buying from area 2's shelf.
        while (area2->GetCount() > 0) {
            // Emptying the shelf frees its places and so gives the carrier its next job.
            area2->ZoneContainer()->Take(Blue)->Release();
            ++stocked;
        }
        if (tray->GetCount() < 5)
            for (int i = 0; i < 5; ++i) tray->TryPut(shop.MakeToy(Blue, 10));
    }
    // The shelf holds four, so one trip stocks at most four and eight toys need at least two
    // trips.
    EXPECT_GE(stocked, 8) << "it keeps fetching from area 1's tray";
    EXPECT_EQ(carrier->AreaNumber(), 2);
}

TEST(Carrier, WithNoShelfInItsAreaItTouchesNothing) {
    StaffShop shop;
    ContainerZone* tray = shop.AddTray(Blue, kTrayAt, 1, 5);
    ContainerZone* area1 = shop.AddStockedShelf(Blue, kShelfAt, 1, 4);
    // Area 3 has no shelf. The tray in area 1 would be allowed as a source, but without a shelf to
    // stock there is no kind to fetch, so the carrier stays in Choosing.
    Carrier* carrier = shop.Hire(3);
    shop.Run(20.0f);
    EXPECT_EQ(tray->GetCount(), 5);
    EXPECT_EQ(area1->GetCount(), 0);
    EXPECT_EQ(carrier->CurrentPhase(), Carrier::Phase::Choosing);
}

TEST(Carrier, FetchesTheShelfsKindFromTheNearestTrayOfThatKind) {
    StaffShop shop;
    // The red tray is as near to the door as the near blue one, about 2.8 units, so distance alone
    // does not decide. The far blue tray is about 24 away and is made before the near one, so
    // taking the first blue tray found would fail.
    ContainerZone* nearRed = shop.AddTray(Red, {-2.0f, 0.0f, -8.0f}, 1, 5);
    ContainerZone* farBlue = shop.AddTray(Blue, {-14.0f, 0.0f, 10.0f}, 1, 5);
    ContainerZone* nearBlue = shop.AddTray(Blue, {2.0f, 0.0f, -8.0f}, 1, 5);
    ContainerZone* shelf = shop.AddStockedShelf(Blue, kShelfAt, 1, 2);
    Carrier* carrier = shop.Hire(1);
    EXPECT_EQ(carrier->CarryType(), Blue);
    EXPECT_EQ(carrier->CurrentZone(), nearBlue);
    ASSERT_TRUE(shop.RunUntil([&] { return shelf->GetCount() == 2; }, 30.0f));
    // Two free places on the shelf take two toys from this tray, 5 - 2 = 3, and the other trays
    // stay full.
    EXPECT_EQ(nearBlue->GetCount(), 3);
    EXPECT_EQ(farBlue->GetCount(), 5);
    EXPECT_EQ(nearRed->GetCount(), 5);
}

TEST(Carrier, UpgradesSetTheAgentsSpeedAndTheStacksSize) {
    StaffShop shop;
    Carrier* carrier = shop.Hire(1, 2);
    EXPECT_FLOAT_EQ(carrier->_navMeshAgent->speed(), shop.carrierTemplate->_speed);
    // The carrier and its agent both start at 6, so the new value is what shows that SetSpeed
    // reaches the carrier's own field and the agent.
    carrier->SetSpeed(9.5f);
    EXPECT_FLOAT_EQ(carrier->_speed, 9.5f);
    EXPECT_FLOAT_EQ(carrier->_navMeshAgent->speed(), 9.5f);
    carrier->SetCapacity(7);
    EXPECT_EQ(carrier->Inventory()->_maxItems, 7);
}

TEST(CarriersHandler, SpawnsAtThePointUnderItsParentFacingNowhereAndListsEveryCarrier) {
    StaffShop shop;
    int raised = 0;
    shop.carriers->CarrierSpawned.Add([&] { ++raised; });
    GameObject& point = shop.scene.CreateObject("Point");
    point.transform().SetPosition({3.0f, 0.0f, 4.0f});
    // Turned by one radian about the vertical axis, so a carrier that copied the point's rotation
    // would fail the check for no rotation below.
    point.transform().SetRotation(glm::quat(glm::vec3(0.0f, 1.0f, 0.0f)));
    Carrier* first = shop.carriers->SpawnCarrier(1, false, &point.transform());
    Carrier* second = shop.carriers->SpawnCarrier(2, true, &point.transform());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The point gives just the position; the parent is the handler's own _carrierSpawnPoint.
    EXPECT_EQ(first->transform().parent(), shop.carriers->_carrierSpawnPoint.Get());
    EXPECT_NEAR(glm::distance(first->transform().position(), glm::vec3(3.0f, 0.0f, 4.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::angle(first->transform().rotation()), 0.0f, 1e-4f);
    ASSERT_EQ(shop.carriers->Carriers().size(), 2u);
    EXPECT_EQ(shop.carriers->Carriers()[1].Get(), second);
    EXPECT_EQ(second->AreaNumber(), 2);
    EXPECT_EQ(raised, 1) << "a carrier brought back by a restore is not announced";
}

TEST(CarriersHandler, WithoutATemplateSpawnsNothingAndSaysSo) {
    // Opened before the shop is built, so the single expected line also means that building the
    // shop logs nothing.
    CustomersLog log;
    StaffShop shop;
    shop.carriers->_carrier = nullptr;
    EXPECT_EQ(shop.carriers->SpawnCarrier(1, false, nullptr), nullptr);
    EXPECT_TRUE(shop.carriers->Carriers().empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("_carrier"), std::string::npos);
}

TEST(CarrierOnceSpawner, HiresOneCarrierForItsAreaAndARestoredOneComesBackSilently) {
    struct Case {
        const char* name;
        bool isLoading;
    };
    for (const Case& c : {Case{"bought in play", false}, Case{"restored from the save", true}}) {
        SCOPED_TRACE(c.name);
        StaffShop shop;
        int raised = 0;
        shop.carriers->CarrierSpawned.Add([&] { ++raised; });
        // Placing the spawner already calls OnSpawned once, so the call below is the second.
        CarrierOnceSpawner* spawner = shop.PlaceCarrierSpawner({5.0f, 0.0f, 5.0f}, 2, c.isLoading);
        // Told again, it still hires only the one.
        spawner->OnSpawned(c.isLoading);
        ASSERT_EQ(shop.carriers->Carriers().size(), 1u);
        const Carrier* carrier = shop.carriers->Carriers()[0].Get();
        EXPECT_EQ(carrier->AreaNumber(), 2);
        // The spawner stands at x = 5 and its spawn point one unit further along x, hence 6.
        EXPECT_NEAR(glm::distance(carrier->transform().position(), glm::vec3(6.0f, 0.0f, 5.0f)), 0.0f, 1e-4f);
        EXPECT_EQ(raised, c.isLoading ? 0 : 1);
        // The effect follows the same rule as the event: one play for a purchase, none for a
        // restore, even though OnSpawned ran twice.
        EXPECT_EQ(spawner->_spawnFX->PlayCount(), c.isLoading ? 0u : 1u);
    }
}

}  // namespace
}  // namespace ts::test
