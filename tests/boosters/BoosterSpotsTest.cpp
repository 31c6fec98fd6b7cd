// The spots of the game's own shop where boosters appear on the floor: every area has some, and
// each lies on the floor of its own area, clear of walls, shelves, machines and floor zones, on
// walkable ground the character can walk to once the shop is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../autopilot/ShopRun.h"
#include "boosters/InGameBoosterPlace.h"
#include "boosters/InGameBoosters.h"
#include "platform/GameObject.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "progression/BuyZone.h"
#include "progression/NewArea.h"
#include "world/CollidersTrigger.h"
#include "world/Player.h"
#include "world/Zone.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

// The floor slab of each area (tools/make_shop.py and content/shop.json lay them out).
const std::map<int, std::string> kAreaFloors = {{1, "floor-area-1"}, {2, "area-2-floor"}, {3, "area-3-floor"}};
// A booster lies this far from a floor's edge at least: the walls stand on the edges.
constexpr float kEdgeMargin = 0.8f;
// And this far from anything solid or any floor zone: the character walks into it from every side.
constexpr float kClearance = 0.5f;

struct FloorRect {
    float x0, z0, x1, z1;
    bool Holds(const glm::vec3& p, float margin) const {
        return p.x >= x0 + margin && p.x <= x1 - margin && p.z >= z0 + margin && p.z <= z1 - margin;
    }
};

bool NearInPlan(const Bounds& b, const glm::vec3& p, float clearance) {
    return p.x >= b.min.x - clearance && p.x <= b.max.x + clearance && p.z >= b.min.z - clearance && p.z <= b.max.z + clearance;
}

class BoosterSpots : public ::testing::Test {
protected:
    BoosterSpots() {
        shop = scene.FindObjectOfType<InGameBoosters>(true);
        zones = scene.FindObjectOfType<ZonesHandler>();
        player = scene.FindObjectOfType<Player>();
        for (InGameBoosterPlace* spot : scene.FindObjectsOfType<InGameBoosterPlace>(true)) spots.push_back(spot);
    }
    FloorRect Floor(int area) const {
        const GameObject* floor = scene.FindObjectByStableId(kAreaFloors.at(area));
        const glm::vec3 c = floor->transform().position(), s = floor->transform().localScale();
        return {c.x - s.x / 2, c.z - s.z / 2, c.x + s.x / 2, c.z + s.z / 2};
    }
    // Buys whatever is on offer until nothing is left, as a player with money enough would;
    // half a second after each purchase the navigation has seen the walls that went.
    void BuyEverything() {
        player->SetMoney(10000000);
        for (int guard = 0; guard < 200; ++guard) {
            BuyZone* next = nullptr;
            for (const Ref<BuyZone>& z : zones->_allBuyZone)
                if (!next && z && z->gameObject().activeInHierarchy() && !z->IsBought()) next = z.Get();
            if (!next) return;
            next->Buy(false);
            run.Seconds(0.5);
        }
    }
    static std::string Name(const InGameBoosterPlace& spot) {
        const glm::vec3 p = spot.transform().position();
        return spot.gameObject().name + " of area " + std::to_string(spot._areaNumber) + " at (" + std::to_string(p.x) + ", " +
               std::to_string(p.z) + ")";
    }

    ShopRun run{7, false};
    Scene& scene = run.scene;
    InGameBoosters* shop = nullptr;
    ZonesHandler* zones = nullptr;
    Player* player = nullptr;
    std::vector<InGameBoosterPlace*> spots;
};

TEST_F(BoosterSpots, EveryAreaHasSpotsAndTheSpawnerUsesEveryOne) {
    ASSERT_TRUE(shop && zones && player);
    std::set<int> areas{1};
    for (const NewArea* area : scene.FindObjectsOfType<NewArea>(true)) areas.insert(area->_areaNumber);
    ASSERT_EQ(areas, (std::set<int>{1, 2, 3})) << "the shop's areas changed: update the floors above";
    std::map<int, int> perArea;
    for (const InGameBoosterPlace* spot : spots) ++perArea[spot->_areaNumber];
    // With area 3 open a pass puts down up to three objects: every area holds at least two.
    for (int area : areas) EXPECT_GE(perArea[area], 2) << "area " << area;
    EXPECT_EQ(perArea.size(), areas.size()) << "a spot names an area the shop does not have";
    std::set<const InGameBoosterPlace*> listed;
    for (const Ref<InGameBoosterPlace>& ref : shop->_boosterPlaces) {
        ASSERT_TRUE(ref) << "an empty entry in _boosterPlaces";
        EXPECT_TRUE(listed.insert(ref.Get()).second) << Name(*ref) << " is listed twice";
    }
    for (const InGameBoosterPlace* spot : spots) EXPECT_TRUE(listed.count(spot)) << Name(*spot) << " is never used";
}

TEST_F(BoosterSpots, EachSpotLiesOnItsOwnAreasFloorClearOfWallsSolidsAndZonesAndCanBeWalkedTo) {
    ASSERT_TRUE(shop && zones && player);
    ASSERT_FALSE(spots.empty());
    const glm::vec3 start = player->transform().position();
    for (const InGameBoosterPlace* spot : spots) {
        SCOPED_TRACE(Name(*spot));
        ASSERT_TRUE(kAreaFloors.count(spot->_areaNumber));
        const glm::vec3 p = spot->transform().position();
        EXPECT_TRUE(Floor(spot->_areaNumber).Holds(p, kEdgeMargin)) << "not on its area's floor, clear of the walls";
        for (const auto& [area, id] : kAreaFloors)
            if (area != spot->_areaNumber) {
                EXPECT_FALSE(Floor(area).Holds(p, 0.0f)) << "on the floor of area " << area;
            }
    }
    // The price zones, each of which stands on the floor until it is bought.
    std::vector<std::pair<std::string, Bounds>> priceZones;
    for (const Ref<BuyZone>& zone : zones->_allBuyZone)
        if (const CollidersTrigger* trigger = zone ? zone->_collidersTrigger.Get() : nullptr) {
            std::vector<Collider*> volumes;
            trigger->gameObject().GetComponents<Collider>(volumes);
            for (const Collider* c : volumes) priceZones.emplace_back(zone->gameObject().name, c->worldBounds());
        }
    ASSERT_FALSE(priceZones.empty());
    // The whole shop, with every shelf, machine, desk and zone it will ever have.
    BuyEverything();
    ASSERT_TRUE(std::none_of(zones->_allBuyZone.begin(), zones->_allBuyZone.end(),
                             [](const Ref<BuyZone>& z) { return z && !z->IsBought(); }));
    run.Seconds(2.0);
    std::vector<const Collider*> solids, zoneVolumes;
    for (const Collider* c : scene.FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        const Bounds b = c->worldBounds();
        // Only what stands on the floor at a booster's height counts (not the floor slabs).
        if (b.max.y < 0.05f || b.min.y > 1.5f) continue;
        if (!c->isTrigger()) solids.push_back(c);
    }
    for (const Ref<Zone>& ref : zones->Zones()) {
        const Zone* zone = ref.Get();
        if (!zone || !zone->gameObject().activeInHierarchy()) continue;
        if (const CollidersTrigger* trigger = zone->_collidersTrigger.Get()) {
            std::vector<Collider*> volumes;
            trigger->gameObject().GetComponents<Collider>(volumes);
            zoneVolumes.insert(zoneVolumes.end(), volumes.begin(), volumes.end());
        }
    }
    ASSERT_FALSE(solids.empty());
    ASSERT_FALSE(zoneVolumes.empty());
    NavMesh& nav = scene.System<NavMesh>();
    for (const InGameBoosterPlace* spot : spots) {
        SCOPED_TRACE(Name(*spot));
        const glm::vec3 p = spot->transform().position();
        for (const Collider* c : solids)
            EXPECT_FALSE(NearInPlan(c->worldBounds(), p, kClearance)) << "inside or against " << c->gameObject().name;
        for (const Collider* c : zoneVolumes)
            EXPECT_FALSE(NearInPlan(c->worldBounds(), p, kClearance)) << "on or against the zone " << c->gameObject().name;
        for (const auto& [name, bounds] : priceZones)
            EXPECT_FALSE(NearInPlan(bounds, p, kClearance)) << "on or against the price zone " << name;
        EXPECT_TRUE(nav.IsWalkable(p)) << "not on walkable floor";
        std::vector<glm::vec3> path;
        NavPathResult result;
        EXPECT_TRUE(nav.CalculatePath(start, p, path, &result) && result.complete) << "cannot be walked to from the start";
    }
}


}  // namespace
}  // namespace ts::test
