// Worker spawning: the half-second delay, the nearest station staffed while the worker still
// walks, settling at the stand point, restored spawners, two spawners on one station, and a
// shop without any station.
#include <gtest/gtest.h>

#include <string>

#include "StaffRig.h"

namespace ts::test {
namespace {

// Runs worker spawners in a small simulated shop and checks what they do to the cashier stations.
// Each test builds its stations first, because a spawner chooses among those present, then places
// the spawner and advances simulated time. The expected path is a delay, a worker appearing, its
// station counting as staffed straight away, the walk, and finally settling. Time checks bracket
// the expected moment, one just before it and one just after.
TEST(WorkerSpawner, StaffsTheNearestStationHalfASecondLaterWhileTheWorkerStillWalks) {
    StaffShop shop;
    Desk nearDesk = shop.AddDesk({10.0f, 0.0f, 0.0f}, false);
    Desk farDesk = shop.AddDesk({-10.0f, 0.0f, 10.0f}, false);
    GameObject& stand = shop.scene.CreateObject("Stand", &nearDesk.zone->transform());
    stand.transform().SetLocalPosition({0.0f, 0.0f, 1.5f});
    // The quarter turn gives the stand point a facing of its own, so the rotation check at the end
    // cannot pass on a worker left unrotated.
    stand.transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0.0f, 90.0f, 0.0f))));
    nearDesk.marker->_standPoint = &stand.transform();

    // Straight-line distance is about 8.5 m to the near desk and 21.3 m to the far one, so the
    // choice is unambiguous.
    WorkerSpawner* spawner = shop.PlaceWorkerSpawner({4.0f, 0.0f, -6.0f}, false);
    EXPECT_EQ(spawner->_spawnFX->PlayCount(), 1u);
    // 0.45 s falls short of the 0.5 s delay; the further 0.1 s below makes 0.55 s and passes it.
    shop.Run(0.45f);
    EXPECT_EQ(spawner->Worker(), nullptr);
    EXPECT_FALSE(nearDesk.marker->IsStaffed());
    shop.Run(0.1f);
    ASSERT_NE(spawner->Worker(), nullptr);
    EXPECT_TRUE(nearDesk.marker->IsStaffed()) << "staffed while the worker is on the way";
    EXPECT_FALSE(farDesk.marker->IsStaffed());
    // Station() is compared through the ICashier interface, so the marker is converted to that
    // same base first.
    EXPECT_EQ(spawner->Station(), static_cast<ICashier*>(nearDesk.marker));
    EXPECT_FALSE(spawner->IsSettled());
    EXPECT_EQ(spawner->Worker()->transform().parent(), spawner->_spawnPoint.Get());

    ASSERT_TRUE(shop.RunUntil([&] { return spawner->IsSettled(); }, 10.0f));
    // Settling is reported on coming within the settle distance, so the extra time lets the turn
    // finish before position and facing are compared.
    shop.Run(0.6f);
    const Transform& worker = spawner->Worker()->transform();
    EXPECT_LT(glm::distance(worker.position(), stand.transform().position()), 0.25f);
    // It turns to the stand point's own facing.
    EXPECT_NEAR(glm::angle(glm::inverse(stand.transform().localRotation()) * worker.rotation()), 0.0f, 0.02f);
}

TEST(WorkerSpawner, TheSpawnDelayAndSettleDistanceTakeEffectAndOneOutOfRangeIsPutBackToTodaysValue) {
    struct Case {
        const char* what;
        float spawnDelay;
        float settleDistance;
        float appearsAfter;   // seconds after being placed
        bool settledAtOnce;   // standing at the station as it appears, 9 m away
        // A fragment to look for in the captured warnings; with nullptr the whole run must log no
        // warning at all.
        const char* warning;  // nullptr: none
    };
    const Case cases[] = {
        {"today's values bring the worker after half a second to walk all the way", 0.5f, 0.2f, 0.5f, false, nullptr},
        {"a delay of 2 s holds the worker back that long", 2.0f, 0.2f, 2.0f, false, nullptr},
        {"a settle distance of 100 m has it settled where it appears", 0.5f, 100.0f, 0.5f, true, nullptr},
        {"a negative delay is refused for half a second", -1.0f, 0.2f, 0.5f, false,
         "WorkerSpawner on WorkerSpawner: _spawnDelay -1.000000 is not"},
        {"a negative settle distance is refused for 0.2 m", 0.5f, -3.0f, 0.5f, false,
         "WorkerSpawner on WorkerSpawner: _settleDistance -3.000000 is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the shop so that it also catches warnings raised while the spawner is
        // being placed.
        LogCapture log(LogLevel::Warning);
        StaffShop shop;
        Desk desk = shop.AddDesk({10.0f, 0.0f, 0.0f}, false);
        GameObject& stand = shop.scene.CreateObject("Stand", &desk.zone->transform());
        stand.transform().SetLocalPosition({0.0f, 0.0f, 1.5f});
        desk.marker->_standPoint = &stand.transform();
        // The callback sets both fields during placement, so the range check sees the case's
        // values and not the defaults.
        WorkerSpawner* spawner = shop.PlaceWorkerSpawner({4.0f, 0.0f, -6.0f}, false, [&](WorkerSpawner& s) {
            s._spawnDelay = c.spawnDelay;
            s._settleDistance = c.settleDistance;
        });
        // For the 2 s case this looks at 1.95 s and again at 2.05 s.
        shop.Run(c.appearsAfter - 0.05f);
        EXPECT_EQ(spawner->Worker(), nullptr);
        shop.Run(0.1f);
        ASSERT_NE(spawner->Worker(), nullptr);
        // At most about 0.1 s of walking has passed, too little for 9 m, so only the 100 m settle
        // distance can give true here.
        EXPECT_EQ(spawner->IsSettled(), c.settledAtOnce);
        if (c.warning)
            EXPECT_TRUE(log.Has(c.warning)) << testing::PrintToString(log.lines);
        else
            EXPECT_EQ(log.Total(), 0) << testing::PrintToString(log.lines);
    }
}

TEST(WorkerSpawner, ACustomerPaysAtADeskStaffedByAWorkerWithoutThePlayer) {
    StaffShop shop;
    shop.AddConveyor(Blue);
    shop.AddStockedShelf(Blue, {6.0f, 0.0f, 0.0f}, 1, 4, 4);
    Desk desk = shop.AddDesk({-6.0f, 0.0f, 4.0f}, false);
    shop.PlaceWorkerSpawner({-6.0f, 0.0f, 8.0f}, false);
    Customer* customer = shop.SpawnWithList({Blue});
    ASSERT_NE(customer, nullptr);
    // Goods in the tray are the sign of payment; RunUntil gives up after 40 simulated seconds and
    // fails the test.
    ASSERT_TRUE(shop.RunUntil([&] { return desk.tray()->Count() > 0; }, 40.0f));
}

TEST(WorkerSpawner, ARestoredSpawnerBringsTheWorkerBackWithoutTheEffect) {
    StaffShop shop;
    GiftBoxesZone* counter = shop.AddGiftCounter({6.0f, 0.0f, 6.0f}, false);
    WorkerSpawner* spawner = shop.PlaceWorkerSpawner({0.0f, 0.0f, 0.0f}, true);
    // 0.6 s is just past the usual half-second delay, so a restored worker must be there by now.
    shop.Run(0.6f);
    EXPECT_EQ(spawner->_spawnFX->PlayCount(), 0u);
    ASSERT_NE(spawner->Worker(), nullptr);
    EXPECT_TRUE(counter->IsStaffed());
    EXPECT_TRUE(counter->IsTutorialShown()) << "a staffed counter needs no hint";
    // Told twice, it still brings one worker.
    spawner->OnSpawned(true);
    // Long enough for a second worker to appear if the repeated call had started another spawn.
    shop.Run(1.0f);
    // Agents can stand in for workers because this test spawns no customers.
    EXPECT_EQ(shop.scene.FindObjectsOfType<NavMeshAgent>().size(), 1u);
}

TEST(WorkerSpawner, TwoSpawnersOnOneStationBothAssignThemselvesAndItStaysStaffed) {
    StaffShop shop;
    Desk desk = shop.AddDesk({0.0f, 0.0f, 0.0f}, false);
    // Both spawners are about 4.2 m from the only desk, so neither has another station to fall
    // back on.
    WorkerSpawner* first = shop.PlaceWorkerSpawner({3.0f, 0.0f, 3.0f}, false);
    WorkerSpawner* second = shop.PlaceWorkerSpawner({-3.0f, 0.0f, 3.0f}, false);
    shop.Run(1.0f);
    ASSERT_NE(first->Worker(), nullptr);
    ASSERT_NE(second->Worker(), nullptr);
    EXPECT_EQ(first->Station(), second->Station());
    // Gives both workers time to walk over, so the desk is checked after the arrivals too.
    shop.Run(10.0f);
    EXPECT_TRUE(desk.marker->IsStaffed());
}

TEST(WorkerSpawner, WithNoCashierStationSpawnsNothingAndLogsOneLine) {
    CustomersLog log;
    StaffShop shop;
    // A stocked shelf is not a cashier station, so it must not be picked as one.
    shop.AddStockedShelf(Blue, {6.0f, 0.0f, 0.0f}, 1, 4);
    WorkerSpawner* spawner = shop.PlaceWorkerSpawner({0.0f, 0.0f, 0.0f}, false);
    shop.Run(2.0f);
    EXPECT_EQ(spawner->Worker(), nullptr);
    EXPECT_TRUE(shop.scene.FindObjectsOfType<NavMeshAgent>().empty());
    // Stops the test here if the count is wrong, since the next check indexes the first line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no cash desk or gift counter"), std::string::npos);
    // A station that comes later is served by the next spawner, not this one.
    Desk desk = shop.AddDesk({4.0f, 0.0f, 4.0f}, false);
    // Four times the usual delay, so a spawner still waiting for a station would have staffed the
    // desk by now.
    shop.Run(2.0f);
    EXPECT_FALSE(desk.marker->IsStaffed());
}

}  // namespace
}  // namespace ts::test
