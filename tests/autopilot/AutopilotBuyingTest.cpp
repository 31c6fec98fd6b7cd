// The autopilot spends its money on the shop: it walks onto a priced zone once the price it
// reads there is within its money, stands there until the zone is bought, and so hires the staff
// the zone places; a zone it cannot pay it leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "ShopRun.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "progression/BuyZone.h"
#include "staff/CarrierOnceSpawner.h"
#include "staff/WorkerSpawner.h"
#include "world/CollidersTrigger.h"
#include "world/Player.h"
#include "world/Zone.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

// A priced floor zone like the shop's own, placed in the first area's free floor.
BuyZone* AddBuyZone(Scene& scene, const std::string& name, glm::vec3 at, int cost, const char* spawns, bool active) {
    GameObject& o = scene.CreateObject(name);
    o.SetActive(false);
    o.transform().SetPosition(at);
    o.layer = 0;
    auto* box = o.AddComponent<BoxCollider>();
    ReadComponentFields(*box, Json{{"_isTrigger", true}, {"_isStatic", true}, {"_size", {1.6, 1, 1.6}}, {"_center", {0, 0.5, 0}}}, {});
    auto* trigger = o.AddComponent<CollidersTrigger>();
    trigger->_layerToInteract = 8;
    GameObject& label = scene.CreateObject("Price", &o.transform());
    auto* text = label.AddComponent<Text>();
    auto* zone = o.AddComponent<BuyZone>();
    ReadComponentFields(*zone, Json{{"_delayBetweenAction", 0.05}, {"_isRepeatedAction", true}, {"_onlyIfStopped", true}, {"AreaNumber", 1}}, {});
    zone->_collidersTrigger = trigger;
    zone->_costText = text;
    zone->_cost = cost;
    zone->_spawnPoint = &o.transform();
    if (spawns) {
        GameObject* prefab = scene.FindObjectByStableId(spawns);
        zone->_zoneToSpawn = prefab ? prefab->GetComponent<Zone>() : nullptr;
    }
    // Every buy zone of a shop is listed in the registry, whose order the save keeps.
    scene.FindObjectOfType<ZonesHandler>()->_allBuyZone.emplace_back(zone);
    o.SetActive(active);
    return zone;
}

// The staff spawner a purchase placed at `at`, if any.
template <class T>
T* SpawnedAt(Scene& scene, glm::vec3 at) {
    for (T* spawner : scene.FindObjectsOfType<T>())
        if (glm::distance(spawner->transform().position(), at) < 0.01f) return spawner;
    return nullptr;
}

TEST(AutopilotBuying, BuysTheZonesItCanAffordAndHiresTheStaffTheyPlace) {
    ShopRun run(7);
    const glm::vec3 cashierAt{3.0f, 0.0f, -5.0f}, carrierAt{-3.0f, 0.0f, -5.0f};
    BuyZone* second = AddBuyZone(run.scene, "HireCarrier", carrierAt, 180, "carrier-spawner-prefab", false);
    BuyZone* first = AddBuyZone(run.scene, "HireCashier", cashierAt, 150, "worker-spawner-prefab", true);
    first->_zonesToUnlock = {second};
    ASSERT_TRUE(first->_zoneToSpawn && second->_zoneToSpawn);
    const Ref<BuyZone> firstRef = first, secondRef = second;

    run.Seconds(900.0);
    EXPECT_TRUE(!firstRef || firstRef->IsBought());
    EXPECT_TRUE(!secondRef || secondRef->IsBought());
    const WorkerSpawner* cashier = SpawnedAt<WorkerSpawner>(run.scene, cashierAt);
    ASSERT_NE(cashier, nullptr);
    EXPECT_NE(cashier->Worker(), nullptr);
    const CarrierOnceSpawner* carrier = SpawnedAt<CarrierOnceSpawner>(run.scene, carrierAt);
    ASSERT_NE(carrier, nullptr);
    EXPECT_TRUE(carrier->HasSpawned());
    EXPECT_GE(run.stats->workersHired, 1);
    EXPECT_GE(run.stats->carriersHired, 1);
}

TEST(AutopilotBuying, NeverStepsOnAZoneItCannotPay) {
    ShopRun run(7);
    BuyZone* dear = AddBuyZone(run.scene, "Dear", {3.0f, 0.0f, -5.0f}, 1000000, nullptr, true);
    run.Seconds(300.0);
    EXPECT_EQ(dear->CostLeft(), 1000000) << "it may walk across, but it never stops to pay";
    EXPECT_GT(run.stats->customersPaid, 0) << "it went on playing";
}

}  // namespace
}  // namespace ts::test
