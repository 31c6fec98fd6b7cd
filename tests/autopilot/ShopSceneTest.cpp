// The game's own shop as the scene files lay it out: it loads and runs without a warning, holds
// what the first area needs, every place a customer or the player must reach can be walked to,
// and the constructor sells every colour's parts at prices that rise.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ShopRun.h"
#include "boosters/Booster.h"
#include "boosters/Boosters.h"
#include "boosters/OfferWindow.h"
#include "constructor/ToyPart.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "customers/Customer.h"
#include "customers/CustomersHandler.h"
#include "customers/GiftBoxesZone.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/media/MeshRenderer.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "shopfloor/PassiveEarningZone.h"
#include "shopfloor/ShelfMarker.h"
#include "shopfloor/WasteBinZone.h"
#include "ui/CamerasHandler.h"
#include "ui/InputHandler.h"
#include "world/CollidersTrigger.h"
#include "world/Container.h"
#include "world/GiftBox.h"
#include "world/Money.h"
#include "world/Player.h"
#include "world/PoolStorage.h"
#include "world/Toy.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

class ShopScene : public ::testing::Test {
protected:
    ShopRun run{7, false};
    Scene& scene = run.scene;

    template <class T>
    std::vector<T*> All() {
        return scene.FindObjectsOfType<T>(true);
    }
    std::vector<ContainerZone*> Holding(PortableType kind, bool forCustomers) {
        std::vector<ContainerZone*> out;
        // What is open on the first day; the rest waits behind buy zones.
        for (ContainerZone* z : All<ContainerZone>())
            if (z->gameObject().activeInHierarchy() && z->_portableType == kind && z->IsAbleToCustomers() == forCustomers)
                out.push_back(z);
        return out;
    }
    static glm::vec3 PointOf(const Ref<Transform>& t, const Component& fallback) {
        return t ? t->position() : fallback.transform().position();
    }
};

TEST_F(ShopScene, LoadsAndRunsAMinuteWithoutAWarning) {
    run.Seconds(60.0);
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
}

TEST_F(ShopScene, HoldsWhatTheFirstAreaNeeds) {
    const Player* player = scene.FindObjectOfType<Player>();
    ASSERT_TRUE(player && player->PlayerInventory);
    EXPECT_TRUE(player->PlayerInventory->_isPlayerContainer);
    EXPECT_EQ(player->PlayerInventory->_maxItems, 5);

    // Input: the joystick sits on the canvas the input bridge blocks under popups.
    const InputHandler* input = scene.FindObjectOfType<InputHandler>();
    ASSERT_TRUE(input && input->_dynamicJoystick && input->_inputCanvas);
    EXPECT_EQ(Canvas::NearestOf(input->_dynamicJoystick->transform()), input->_inputCanvas.Get());
    EXPECT_EQ(input->_starterAssetsInputs.Get(), player->_starterAssetsInputs.Get());

    // Cameras: the main one films through the brain; the handler has five different ones.
    const Camera* main = Camera::Main(scene);
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->GetComponent<CameraBrain>(), nullptr);
    const CamerasHandler* cams = scene.FindObjectOfType<CamerasHandler>();
    ASSERT_NE(cams, nullptr);
    const std::set<const VirtualCamera*> five = {cams->_playerCamera.Get(), cams->_shopEntranceCamera.Get(),
                                                 cams->_cashMachineCamera.Get(), cams->_upgradesCamera.Get(),
                                                 cams->_changableCamera.Get()};
    EXPECT_EQ(five.size(), 5u);
    EXPECT_EQ(five.count(nullptr), 0u);
    EXPECT_EQ(cams->_playerCamera->Follow(), &player->transform());

    // The blue line with its belt and tray; customers come once a blue line exists.
    std::vector<ConveyorZone*> blue;
    for (ConveyorZone* c : All<ConveyorZone>())
        if (c->_toysType == PortableType::BlueToy) blue.push_back(c);
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_TRUE(blue[0]->_beltMeshRenderer && blue[0]->_spawnPoint && blue[0]->_assemblyPoint);
    ASSERT_TRUE(blue[0]->_containerForCompletedToys);
    EXPECT_EQ(blue[0]->_containerForCompletedToys->_portableType, PortableType::BlueToy);
    EXPECT_TRUE(blue[0]->_containerForCompletedToys->_canTakeItems);

    // At least two blue shelves, numbered; one desk with its marker; the gift counter, the
    // passive income, the waste bin.
    const auto shelves = Holding(PortableType::BlueToy, true);
    EXPECT_GE(shelves.size(), 2u);
    for (const ContainerZone* s : shelves) {
        EXPECT_TRUE(s->_canPutItems);
        ASSERT_NE(s->GetComponent<ShelfMarker>(), nullptr);
        EXPECT_GT(s->GetComponent<ShelfMarker>()->ShelfId(), 0);
    }
    const auto desks = Holding(PortableType::Money, true);
    ASSERT_EQ(desks.size(), 1u);
    const CashMachineMarker* marker = desks[0]->GetComponent<CashMachineMarker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->CashDeskId(), 1);
    EXPECT_TRUE(desks[0]->_onlyVisualTakeItems && desks[0]->ZoneContainer()->_isInfinityContainer);
    ASSERT_EQ(All<GiftBoxesZone>().size(), 1u);
    EXPECT_TRUE(All<GiftBoxesZone>()[0]->_giftBoxPref);
    ASSERT_EQ(All<PassiveEarningZone>().size(), 1u);
    const PassiveEarningZone* passive = All<PassiveEarningZone>()[0];
    ASSERT_TRUE(passive->_containerZone && passive->_moneyPref);
    EXPECT_GT(passive->StacksPerPeriod(), 0);
    ASSERT_EQ(All<WasteBinZone>().size(), 1u);

    // Templates the code copies live among the prefabs.
    const Transform& prefabs = scene.PrefabRoot();
    const CustomersHandler* customers = scene.FindObjectOfType<CustomersHandler>();
    ASSERT_TRUE(customers && customers->_customerPref);
    EXPECT_TRUE(customers->_customerPref->transform().IsChildOf(prefabs));
    ASSERT_TRUE(PoolStorage::Instance && PoolStorage::Instance->_moneyPrefab);
    EXPECT_TRUE(PoolStorage::Instance->_moneyPrefab->transform().IsChildOf(prefabs));
    EXPECT_TRUE(All<GiftBoxesZone>()[0]->_giftBoxPref->transform().IsChildOf(prefabs));
    const ToyTemplate* tpl = scene.FindObjectOfType<ToyTemplate>(true);
    ASSERT_TRUE(tpl && tpl->_emptyToyPrefab);
    EXPECT_TRUE(tpl->_emptyToyPrefab->transform().IsChildOf(prefabs));

    // The three screen boosters, one of each timed kind, with their window.
    const Boosters* boosters = scene.FindObjectOfType<Boosters>(true);
    ASSERT_TRUE(boosters && boosters->_offerWindow);
    std::set<BoosterType> kinds;
    for (const Ref<Booster>& b : boosters->_uiBoosters)
        if (b) kinds.insert(b->_boosterType);
    EXPECT_EQ(kinds, (std::set<BoosterType>{BoosterType::SpeedBooster, BoosterType::MoneyBooster, BoosterType::StackBooster}));
}

TEST_F(ShopScene, EveryZoneHearsThePlayer) {
    const Player* player = scene.FindObjectOfType<Player>();
    ASSERT_NE(player, nullptr);
    int zones = 0;
    for (const ZonesHandler* handler : All<ZonesHandler>())
        for (const Ref<Zone>& ref : handler->Zones()) {
            const Zone* z = ref.Get();
            if (!z || dynamic_cast<const PassiveEarningZone*>(z)) continue;  // earns by itself
            SCOPED_TRACE(z->gameObject().Path());
            ++zones;
            ASSERT_TRUE(z->_collidersTrigger);
            EXPECT_TRUE(z->_collidersTrigger->Accepts(player->gameObject().layer));
            const Collider* volume = z->_collidersTrigger->GetComponent<Collider>();
            ASSERT_NE(volume, nullptr);
            EXPECT_TRUE(volume->isTrigger());
        }
    EXPECT_GE(zones, 8);
}

// A shelf takes the toy of its colour from wherever it sits in the player's stack; the stack
// then closes up, so the next toy lands on the free place above, not on top of another.
TEST_F(ShopScene, ThePlayersStackClosesUpAfterAnItemIsTakenFromTheMiddle) {
    Player* player = scene.FindObjectOfType<Player>();
    ASSERT_NE(player, nullptr);
    Container* stack = player->PlayerInventory.Get();
    ASSERT_NE(stack, nullptr);
    auto toy = [&](PortableType kind) {
        Toy* t = scene.CreateObject("Toy").AddComponent<Toy>();
        t->Init(kind, 5, nullptr, nullptr, nullptr);
        return t;
    };
    for (PortableType kind : {PortableType::RedToy, PortableType::BlueToy, PortableType::RedToy})
        ASSERT_TRUE(stack->TryAdd(toy(kind), TransferType::MoveTo));
    run.Seconds(1.0);
    ContainerZone* blueShelf = nullptr;
    for (ContainerZone* z : Holding(PortableType::BlueToy, true))
        if (z->_canPutItems && z->HasFreeSpace()) blueShelf = z;
    ASSERT_NE(blueShelf, nullptr);
    ASSERT_TRUE(blueShelf->TakeFrom(stack));
    ASSERT_TRUE(stack->TryAdd(toy(PortableType::GreenToy), TransferType::MoveTo));
    run.Seconds(1.0);

    const std::vector<IPortable*> items = stack->GetItems();
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const auto* held = dynamic_cast<Component*>(items[i]);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->transform().parent(), stack->PlaceAt(static_cast<int>(i)));
        EXPECT_LT(glm::distance(held->transform().position(), stack->PlaceAt(static_cast<int>(i))->position()), 1e-3f);
    }
}

// Customers walk from every entrance to every shelf, the desk and the gift counter, and the
// player can stand on every zone: none of those points lies inside furniture.
TEST_F(ShopScene, EveryPlaceToStandOnCanBeWalkedTo) {
    NavMesh& nav = scene.System<NavMesh>();
    ASSERT_NE(scene.FindObjectOfType<NavMeshSurface>(), nullptr);
    std::vector<std::pair<std::string, glm::vec3>> points;
    for (ContainerZone* z : All<ContainerZone>()) {
        if (!z->gameObject().activeInHierarchy()) continue;  // bought later: checked with the whole shop
        points.emplace_back(z->gameObject().Path(), z->transform().position());
        if (z->IsAbleToCustomers()) points.emplace_back(z->gameObject().Path() + " pick-up", PointOf(z->_pickupPoint, *z));
    }
    for (GiftBoxesZone* g : All<GiftBoxesZone>()) {
        points.emplace_back(g->gameObject().Path(), g->transform().position());
        points.emplace_back(g->gameObject().Path() + " pick-up", PointOf(g->_pickUpPoint, *g));
    }
    for (ConveyorZone* c : All<ConveyorZone>())
        if (c->gameObject().activeInHierarchy()) points.emplace_back(c->gameObject().Path(), c->transform().position());
    const CustomersHandler* customers = scene.FindObjectOfType<CustomersHandler>();
    ASSERT_TRUE(customers && customers->_spawnPoints.size() >= 2);
    std::vector<glm::vec3> path;
    NavPathResult result;
    for (const Ref<Transform>& entrance : customers->_spawnPoints) {
        ASSERT_TRUE(entrance && entrance->gameObject().activeInHierarchy());
        for (const auto& [what, point] : points) {
            SCOPED_TRACE(what);
            EXPECT_TRUE(nav.IsWalkable(point));
            ASSERT_TRUE(nav.CalculatePath(entrance->position(), point, path, &result));
            EXPECT_TRUE(result.complete);
        }
    }
}

TEST_F(ShopScene, TheConstructorSellsEveryColourAtRisingPrices) {
    const ToyTemplate* tpl = scene.FindObjectOfType<ToyTemplate>(true);
    ASSERT_NE(tpl, nullptr);
    // Every character has a head, a body and legs among the preview's parts, drawn with meshes.
    for (const auto* list : {&tpl->_heads, &tpl->_bodies, &tpl->_legs}) {
        std::set<PartOriginal> characters;
        for (const Ref<ToyPart>& p : *list) {
            ASSERT_TRUE(p);
            characters.insert(p->_partOriginal);
            std::vector<MeshRenderer*> meshes;
            p->gameObject().GetComponentsInChildren<MeshRenderer>(meshes, true);
            EXPECT_FALSE(meshes.empty()) << EnumName(p->_partOriginal);
        }
        EXPECT_EQ(characters.size(), 24u);
    }
    const PortableType colours[] = {PortableType::BlueToy, PortableType::RedToy, PortableType::YellowToy,
                                    PortableType::GreenToy, PortableType::PurpleToy};
    for (PortableType colour : colours) {
        SCOPED_TRACE(EnumName(colour));
        std::vector<const ToyPartButton*> heads;
        for (const Ref<ToyPartButton>& b : tpl->HeadButtons)
            if (b && b->_portableType == colour) heads.push_back(b.Get());
        ASSERT_GE(heads.size(), 4u);
        // Strip order: the free HuggyWuggy head first, then dearer and dearer heads whose toys
        // sell for more and more.
        EXPECT_EQ(heads[0]->_partOriginal, PartOriginal::HuggyWuggy);
        EXPECT_EQ(heads[0]->_cost, 0);
        EXPECT_TRUE(heads[0]->_isPaid);
        for (size_t i = 1; i < heads.size(); ++i) {
            EXPECT_GT(heads[i]->_cost, heads[i - 1]->_cost) << EnumName(heads[i]->_partOriginal);
            EXPECT_GT(heads[i]->_priceForSale, heads[i - 1]->_priceForSale) << EnumName(heads[i]->_partOriginal);
        }
        if (colour == PortableType::BlueToy) {
            EXPECT_EQ(heads[1]->_partOriginal, PartOriginal::Pikachu);
        }
        for (const auto* list : {&tpl->BodyButtons, &tpl->LegButtons}) {
            int n = 0;
            for (const Ref<ToyPartButton>& b : *list) n += b && b->_portableType == colour;
            EXPECT_EQ(n, static_cast<int>(heads.size()) - 1);
        }
    }
}

}  // namespace
}  // namespace ts::test
