// The default shop as a whole: the chain of buy zones from the first one to the last, what each
// area holds once bought, walls that really close an area until its purchase, and prices that
// rise from area to area.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../autopilot/ShopRun.h"
#include "platform/navigation/NavMesh.h"
#include "progression/AbleToBuyIcons.h"
#include "progression/BuyZone.h"
#include "progression/NewArea.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "progression/UpgradesZone.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "shopfloor/ICashier.h"
#include "customers/CustomersHandler.h"
#include "customers/GiftBoxesZone.h"
#include "staff/Carrier.h"
#include "staff/CarriersHandler.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

// Each colour listed here must have its own conveyor, shelves and marker in the finished shop, so
// a new toy colour has to be added by hand. Money is left out because its containers are checked
// as cash desks.
constexpr PortableType kColours[] = {PortableType::BlueToy, PortableType::RedToy, PortableType::YellowToy,
                                     PortableType::GreenToy, PortableType::PurpleToy};

// Each test runs its own copy of the default shop. The usual path is to ask what is on offer, buy
// the first zone, let half a second pass and ask again, because a purchase changes which zones are
// on offer.
class WholeShop : public ::testing::Test {
protected:
    WholeShop() {
        zones = scene.FindObjectOfType<ZonesHandler>();
        player = scene.FindObjectOfType<Player>();
        // Passing true also finds areas that are still switched off, so the listeners are in place
        // before the first purchase.
        for (NewArea* area : scene.FindObjectsOfType<NewArea>(true))
            area->Opened.Add([this](int n) { opened.push_back(n); });
    }

    // Buy zones that can be bought now: switched on and not bought, in registry order.
    std::vector<BuyZone*> OnOffer() const {
        // The reference is tested before it is used. activeInHierarchy leaves out a zone whose
        // parent is off, even when its own switch is on.
        std::vector<BuyZone*> out;
        for (const Ref<BuyZone>& z : zones->_allBuyZone)
            if (z && z->gameObject().activeInHierarchy() && !z->IsBought()) out.push_back(z.Get());
        return out;
    }
    // Buys, as a player would with enough money, whatever is on offer until nothing is left. Half
    // a second after each purchase the navigation has seen the walls that went.
    void BuyEverything() {
        player->SetMoney(10000000);
        // The limit ends the loop if a purchase never takes its zone off the offer. It gives no
        // failure of its own, so callers check what was bought.
        for (int guard = 0; guard < 200; ++guard) {
            // Asked again on each pass, since the last purchase may have switched on further
            // zones.
            const std::vector<BuyZone*> offer = OnOffer();
            if (offer.empty()) return;
            offer.front()->Buy(false);
            run.Seconds(0.5);
        }
    }
    // Walks from the first customer spawn point. A path that is found but not complete counts as
    // unreachable, and without that second test a route ending at a wall could pass. The scene
    // must hold a CustomersHandler with at least one spawn point.
    bool Reachable(const glm::vec3& to) {
        NavMesh& nav = scene.System<NavMesh>();
        const CustomersHandler* customers = scene.FindObjectOfType<CustomersHandler>();
        std::vector<glm::vec3> path;
        NavPathResult result;
        return nav.CalculatePath(customers->_spawnPoints[0]->position(), to, path, &result) && result.complete;
    }

    ShopRun run{7, false};
    // Bound to the scene inside `run`, so `run` must stay declared above it: members are
    // initialised in the order of their declaration.
    Scene& scene = run.scene;
    ZonesHandler* zones = nullptr;
    Player* player = nullptr;
    // Area numbers in the order in which the areas opened.
    std::vector<int> opened;
};

TEST_F(WholeShop, EveryBuyZoneIsReachedFromTheFirstOneExactlyOnce) {
    ASSERT_TRUE(zones && player);
    ASSERT_GE(zones->_allBuyZone.size(), 20u);
    // insert() reports false for a pointer already in the set, which is how a zone listed twice
    // shows up.
    std::set<const BuyZone*> listed;
    for (const Ref<BuyZone>& z : zones->_allBuyZone) {
        ASSERT_TRUE(z) << "an _allBuyZone entry is empty";
        EXPECT_TRUE(listed.insert(z.Get()).second) << z->gameObject().name << " is listed twice";
    }
    // The entries are known to be filled and distinct by now, so equal counts mean the registry
    // and the scene hold the same buy zones.
    EXPECT_EQ(scene.FindObjectsOfType<BuyZone>(true).size(), listed.size()) << "a buy zone is missing from _allBuyZone";
    // Each zone but the first is switched on by exactly one other zone.
    std::map<const Zone*, int> unlockedBy;
    // Zones of other kinds may be unlocked as well; the cast gives null for them and they are not
    // counted.
    for (const Ref<BuyZone>& z : zones->_allBuyZone)
        for (const Ref<Zone>& next : z->_zonesToUnlock)
            if (auto* b = dynamic_cast<const BuyZone*>(next.Get())) ++unlockedBy[b];
    int first = 0;
    for (const Ref<BuyZone>& z : zones->_allBuyZone) {
        SCOPED_TRACE(z->gameObject().name);
        if (z->gameObject().activeSelf()) {
            ++first;
            // Looking up a zone that nothing unlocks adds it to the map with a count of 0.
            EXPECT_EQ(unlockedBy[z.Get()], 0);
        } else {
            EXPECT_EQ(unlockedBy[z.Get()], 1);
        }
    }
    EXPECT_EQ(first, 1);

    // The counts alone would accept two zones that unlock only each other. Such a pair never comes
    // on offer, so buying all that does and comparing with the registry's size rules it out.
    BuyEverything();
    EXPECT_EQ(zones->BoughtZoneIndices().size(), zones->_allBuyZone.size());
    std::vector<int> sorted = zones->BoughtZoneIndices();
    std::sort(sorted.begin(), sorted.end());
    // std::unique finds only neighbouring duplicates, hence the sort. It returns the end when
    // there were none.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Areas 2 and 3 open once each and in this order; area 1 raises no Opened event.
    EXPECT_EQ(opened, (std::vector<int>{2, 3}));
    // The text after << is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
}

TEST_F(WholeShop, TheWholeShopHoldsEveryColourWithItsShelvesStaffAndUpgrades) {
    BuyEverything();
    run.Seconds(2.0);  // workers and carriers come after their spawners
    for (PortableType colour : kColours) {
        SCOPED_TRACE(EnumName(colour));
        EXPECT_EQ(zones->GetConveyors(colour).size(), 1u);
        EXPECT_GE(zones->GetContainerZones(colour, true).size(), 2u);
        int markers = 0;
        // The comparison adds 1 for a match and 0 otherwise, so the sum is the number of markers
        // of this colour.
        for (AbleToBuyIcons* m : scene.FindObjectsOfType<AbleToBuyIcons>()) markers += m->_portableType == colour;
        EXPECT_EQ(markers, 1);
    }
    // Two cash desks numbered 1 and 2; both desks and the gift counter staffed.
    std::vector<int> desks;
    for (ContainerZone* z : zones->GetContainerZones(PortableType::Money, true))
        if (auto* marker = z->GetComponent<CashMachineMarker>()) desks.push_back(marker->CashDeskId());
    // The list is not sorted first, so the desks must also come in this order from the handler.
    EXPECT_EQ(desks, (std::vector<int>{1, 2}));
    int stations = 0;
    // A zone may be the cashier itself or have one beside it on the same object, so the cast is
    // tried first and the component lookup second.
    for (const Ref<Zone>& z : zones->Zones())
        if (auto* cashier = dynamic_cast<ICashier*>(z.Get()) ? dynamic_cast<ICashier*>(z.Get())
                                                              : z->gameObject().GetComponent<ICashier>()) {
            ++stations;
            EXPECT_TRUE(cashier->IsStaffed()) << z->gameObject().name;
        }
    EXPECT_EQ(stations, 3);
    // One carrier per area, each with its panels in the upgrades screen.
    const CarriersHandler* carriers = scene.FindObjectOfType<CarriersHandler>();
    ASSERT_NE(carriers, nullptr);
    std::vector<int> areas;
    for (const Ref<Carrier>& c : carriers->Carriers())
        if (c) areas.push_back(c->AreaNumber());
    // Sorted because the carriers' order is not part of what is checked; one for each area is.
    std::sort(areas.begin(), areas.end());
    EXPECT_EQ(areas, (std::vector<int>{1, 2, 3}));
    const UpgradesPopup* popup = scene.FindObjectOfType<UpgradesPopup>(true);
    ASSERT_NE(popup, nullptr);
    // Two panels for the player and two per carrier: 2 + 2 * 3 = 8.
    EXPECT_EQ(popup->UpgradePanels.size(), 2u + 2u * areas.size());
    EXPECT_EQ(scene.FindObjectsOfType<UpgradesZone>().size(), 1u);
}

TEST_F(WholeShop, WallsCloseEachAreaUntilItIsBought) {
    // The lookup is used without a null check, so these ids must exist in the default shop from
    // the start.
    auto pointOf = [&](const char* id) { return scene.FindObjectByStableId(id)->transform().position(); };
    const glm::vec3 hall = pointOf("desk-2");
    const glm::vec3 backHall = pointOf("green-shelf-1");
    // Both points are checked before any purchase; otherwise a missing wall would go unnoticed, as
    // the later checks expect open ways.
    EXPECT_FALSE(Reachable(hall));
    EXPECT_FALSE(Reachable(backHall));
    player->SetMoney(10000000);
    // Buys along the chain until the object "buy-area-2" is gone from the scene, which marks that
    // area as bought. front() needs some zone on offer for as long as that object exists.
    for (int guard = 0; guard < 200 && scene.FindObjectByStableId("buy-area-2"); ++guard) {
        OnOffer().front()->Buy(false);
        run.Seconds(0.5);
    }
    EXPECT_TRUE(Reachable(hall));
    // Opening the second area must leave the third one's wall standing.
    EXPECT_FALSE(Reachable(backHall));
    BuyEverything();
    EXPECT_TRUE(Reachable(backHall));
    // Every place a customer or the player stands on can be walked to.
    for (ContainerZone* z : scene.FindObjectsOfType<ContainerZone>()) {
        SCOPED_TRACE(z->gameObject().Path());
        EXPECT_TRUE(Reachable(z->transform().position()));
        // The pickup point is optional, so it is checked only where one is set.
        if (z->_pickupPoint) {
            EXPECT_TRUE(Reachable(z->_pickupPoint->position()));
        }
    }
    for (ConveyorZone* c : scene.FindObjectsOfType<ConveyorZone>()) {
        SCOPED_TRACE(c->gameObject().Path());
        EXPECT_TRUE(Reachable(c->transform().position()));
    }
}

TEST_F(WholeShop, BuyZonesAreReachableWhenTheyComeOnOffer) {
    player->SetMoney(10000000);
    for (int guard = 0; guard < 200; ++guard) {
        const std::vector<BuyZone*> offer = OnOffer();
        if (offer.empty()) break;
        // Checked before the purchase, so a zone that stands behind the very wall it removes fails
        // here. All zones on offer are checked, not just the one bought next.
        for (BuyZone* z : offer) EXPECT_TRUE(Reachable(z->transform().position())) << z->gameObject().name;
        offer.front()->Buy(false);
        run.Seconds(0.5);
    }
}

// What a restored game rebuilds from the bought zones' indices is the shop the player bought,
// without the purchase's effects.
TEST_F(WholeShop, ARestoredShopIsTheShopThatWasBought) {
    BuyEverything();
    run.Seconds(2.0);
    // Names are compared because the two shops are separate scenes whose pointers never match. A
    // multiset ignores the order but still counts zones that share a name.
    auto registered = [](ZonesHandler& handler) {
        std::multiset<std::string> names;
        for (const Ref<Zone>& z : handler.Zones())
            if (z) names.insert(z->gameObject().name);
        return names;
    };
    const std::multiset<std::string> bought = registered(*zones);
    const std::vector<int> indices = zones->BoughtZoneIndices();

    // Created with the same arguments as the fixture's shop, so both begin alike and differ only
    // in how their zones were bought.
    ShopRun restored{7, false};
    auto* handler = restored.scene.FindObjectOfType<ZonesHandler>();
    int playerPurchases = 0;
    // The listeners go on before the restore, so a BoughtByPlayer raised in the middle of it would
    // be counted.
    for (const Ref<BuyZone>& z : handler->_allBuyZone) z->BoughtByPlayer.Add([&] { ++playerPurchases; });
    std::vector<int> restoredAreas;
    for (NewArea* area : restored.scene.FindObjectsOfType<NewArea>(true))
        area->Restored.Add([&](int n) { restoredAreas.push_back(n); });
    handler->RestoreBoughtZones(indices);
    restored.Seconds(2.0);
    EXPECT_EQ(registered(*handler), bought);
    // Compared unsorted, so the restore must also keep the order of the purchases and a second
    // save would give the same list.
    EXPECT_EQ(handler->BoughtZoneIndices(), indices);
    EXPECT_EQ(playerPurchases, 0);
    // The order in which the areas report their restore is left open; only that 2 and 3 each do so
    // once matters.
    std::sort(restoredAreas.begin(), restoredAreas.end());
    EXPECT_EQ(restoredAreas, (std::vector<int>{2, 3}));
    EXPECT_EQ(restored.scene.FindObjectByName("BuyEffect(Clone)"), nullptr);
    EXPECT_EQ(restored.scene.FindObjectsOfType<Carrier>().size(), 3u);
    EXPECT_TRUE(restored.warnings.empty()) << restored.warnings.front();
}

// Both the cheapest and the dearest price must rise, while the ranges may overlap. Areas priced 10
// to 50 and then 20 to 80 would pass, but 5 to 80 in second place would fail on its lowest price.
TEST_F(WholeShop, PricesRiseFromAreaToArea) {
    std::map<int, std::vector<int>> prices;
    for (const Ref<BuyZone>& z : zones->_allBuyZone) prices[z->AreaNumber()].push_back(z->_cost);
    ASSERT_EQ(prices.size(), 3u);
    // Starting from 0 also requires the first area's prices to be above zero.
    int lastMin = 0, lastMax = 0;
    // std::map visits its keys in ascending order, so each area is compared with the one numbered
    // before it.
    for (auto& [area, list] : prices) {
        SCOPED_TRACE(area);
        const int lo = *std::min_element(list.begin(), list.end());
        const int hi = *std::max_element(list.begin(), list.end());
        EXPECT_GT(lo, lastMin);
        EXPECT_GT(hi, lastMax);
        lastMin = lo;
        lastMax = hi;
    }
}

}  // namespace
}  // namespace ts::test
