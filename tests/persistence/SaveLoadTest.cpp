// The save: what a first start writes (nothing until something happens), what every change
// writes, how a stored shop comes back at start, and what it does with values that cannot be
// right.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../autopilot/ShopRun.h"
#include "PassThroughPreferences.h"
#include "TestSupport.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "customers/CustomersHandler.h"
#include "persistence/SaveLoadSystem.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/camera/VirtualCamera.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "shopfloor/CashMachineMarker.h"
#include "staff/CarriersHandler.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ShelfMarker.h"
#include "tutorial/TutorialHandler.h"
#include "ui/CamerasHandler.h"
#include "world/Container.h"
#include "world/Money.h"
#include "world/PoolStorage.h"
#include "world/Player.h"
#include "world/Toy.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

// The game's shop without the bot; keys set before the first frame are what the save finds.
struct Shop {
    ShopRun run{7, false};
    Scene& scene = run.scene;
    Preferences& prefs = scene.preferences();
    SaveLoadSystem* save = scene.FindObjectOfType<SaveLoadSystem>(true);
    Player* player = scene.FindObjectOfType<Player>();
    ZonesHandler* zones = scene.FindObjectOfType<ZonesHandler>();
    TutorialHandler* tutorial = scene.FindObjectOfType<TutorialHandler>(true);

    ContainerZone* Shelf(int id) const {
        for (ContainerZone* z : zones->GetContainerZones(PortableType::Any, true))
            if (const ShelfMarker* m = z->GetComponent<ShelfMarker>(); m && m->ShelfId() == id) return z;
        return nullptr;
    }
    ContainerZone* Desk() const {
        for (ContainerZone* z : zones->GetContainerZones(PortableType::Money, true))
            if (z->GetComponent<CashMachineMarker>()) return z;
        return nullptr;
    }
    ToyPartButton* Button(const char* stableId) const {
        GameObject* go = scene.FindObjectByStableId(stableId);
        return go ? go->GetComponent<ToyPartButton>() : nullptr;
    }
    // True when a camera other than the player's is live (a camera cut is on).
    bool CameraCut() const {
        const CamerasHandler* cams = scene.FindObjectOfType<CamerasHandler>();
        const VirtualCamera* playerCam = cams->_playerCamera.Get();
        for (const VirtualCamera* cam : {cams->_shopEntranceCamera.Get(), cams->_cashMachineCamera.Get(),
                                         cams->_upgradesCamera.Get(), cams->_changableCamera.Get()})
            if (cam && playerCam && cam->Priority() > playerCam->Priority()) return true;
        return false;
    }
    bool Shown(const char* stableId) const {
        const GameObject* go = scene.FindObjectByStableId(stableId);
        return go && go->activeInHierarchy();
    }
};

const char* const kRegistryKeys[] = {"Player_money", "Bought_zones", "Tutorial_stages", "Unlocked_parts",
                                     "1",            "2",            "CashMachine-1",   "BuyZonePaid-0"};

TEST(SaveLoad, AFirstStartRunsTheChainAndWritesNothingUntilSomethingHappens) {
    Shop shop;
    std::vector<PortableType> restored;
    shop.save->ConveyorRestored.Add([&](PortableType kind) { restored.push_back(kind); });
    shop.run.Seconds(4.5);
    const std::vector<PortableType> chain = {PortableType::BlueToy, PortableType::RedToy, PortableType::YellowToy,
                                             PortableType::GreenToy, PortableType::PurpleToy};
    EXPECT_EQ(restored, chain);
    EXPECT_TRUE(shop.save->IsRestoreDone());
    EXPECT_NEAR(shop.save->RestoreSeconds(), 4.0, 0.05);
    for (const char* key : kRegistryKeys) EXPECT_FALSE(shop.prefs.HasKey(key)) << key;
    // No conveyor was started behind the player's back.
    EXPECT_EQ(shop.run.stats->toysProduced, 0);
    shop.run.Seconds(10.0);
    EXPECT_EQ(shop.run.stats->toysProduced, 0);

    // The first change is stored.
    shop.player->AddMoney(7);
    EXPECT_EQ(shop.prefs.GetInt("Player_money", -1), shop.player->GetMoney());
}

TEST(SaveLoad, MoneyIsStoredOnEveryChange) {
    Shop shop;
    shop.run.Seconds(0.1);
    const int start = shop.player->GetMoney();
    struct Step {
        const char* what;
        std::function<void()> change;
        int expected;
    };
    const Step steps[] = {
        {"income", [&] { shop.player->AddMoney(25); }, start + 25},
        {"a payment", [&] { EXPECT_TRUE(shop.player->TrySpend(10)); }, start + 15},
        {"a refused payment", [&] { EXPECT_FALSE(shop.player->TrySpend(1000000)); }, start + 15},
        {"a restore", [&] { shop.player->SetMoney(3); }, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        shop.run.Frame();
        EXPECT_EQ(shop.prefs.GetInt("Player_money", -1), s.expected);
    }
}

TEST(SaveLoad, AStoredShopComesBackAtStart) {
    Shop shop;
    shop.prefs.SetInt("Player_money", 123);
    shop.prefs.SetInt("1", 4);
    shop.prefs.SetInt("2", 0);
    shop.prefs.SetInt("CashMachine-1", 5);
    ToyPartButton* sonic = shop.Button("btn-Head-Sonic-BlueToy");
    ASSERT_NE(sonic, nullptr);
    ASSERT_TRUE(sonic->_isPaid);
    shop.prefs.SetString("Unlocked_parts", "999999-" + std::to_string(sonic->SaveId()) + "-junk-");
    shop.prefs.SetInt("Tutorial_stages", 7);

    shop.run.Frame();
    // Money, parts and tutorial at once; the desk's tray too.
    EXPECT_EQ(shop.player->GetMoney(), 123);
    EXPECT_FALSE(sonic->_isPaid);
    EXPECT_EQ(shop.tutorial->Stage(), 7);
    ASSERT_NE(shop.Desk(), nullptr);
    EXPECT_EQ(shop.Desk()->GetCount(), 5);
    // Shelves with the blue link, after 0.8 s: four assembled toys of the current design.
    ContainerZone* shelf = shop.Shelf(1);
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->GetCount(), 0);
    shop.run.Seconds(0.9);
    EXPECT_EQ(shelf->GetCount(), 4);
    EXPECT_EQ(shop.Shelf(2)->GetCount(), 0);
    for (IPortable* item : shelf->ZoneContainer()->GetItems()) {
        auto* toy = dynamic_cast<Toy*>(item);
        ASSERT_NE(toy, nullptr);
        EXPECT_EQ(toy->GetPortableType(), PortableType::BlueToy);
        EXPECT_TRUE(toy->_head);  // the design on display: its head at least
    }
    // Restored, not bought again: nothing rewritten by the restore itself.
    EXPECT_EQ(shop.prefs.GetInt("1", -1), 4);
    EXPECT_EQ(shop.prefs.GetInt("CashMachine-1", -1), 5);
}

TEST(SaveLoad, RestoringTheLastStageShowsNoHintAndStartsTheCustomers) {
    Shop shop;
    shop.prefs.SetInt("Tutorial_stages", 7);
    shop.run.Seconds(5.0);
    const CustomersHandler* customers = shop.scene.FindObjectOfType<CustomersHandler>();
    EXPECT_TRUE(customers->IsSpawning());
    EXPECT_TRUE(shop.tutorial->_isFreePlay);
    EXPECT_TRUE(shop.tutorial->_isSpawningStarted);
    for (const char* id : {"tutorial-meet-text", "tutorial-cash-text", "gift-text", "tutorial-arrow-terminal",
                           "tutorial-arrow-tray", "tutorial-arrow-shelf", "tutorial-arrow-desk"})
        EXPECT_FALSE(shop.Shown(id)) << id;
    EXPECT_FALSE(shop.CameraCut());
    // A customer waiting at the desk later brings no cash-desk hint either.
    shop.scene.FindObjectOfType<CashMachineMarker>()->NotifyCustomerWaiting();
    shop.run.Seconds(0.5);
    EXPECT_FALSE(shop.Shown("tutorial-cash-text"));
    EXPECT_FALSE(shop.CameraCut());
}

// Values a save cannot have written: each is ignored or clamped with one log line, and the game
// goes on.
struct BadValue {
    const char* name;
    const char* key;
    int intValue;
    const char* text;  // set instead of the int when not null
    const char* logged;
    std::function<void(Shop&)> check;
};

class SaveLoadBadValue : public ::testing::TestWithParam<BadValue> {};

TEST_P(SaveLoadBadValue, IsIgnoredOrClampedWithOneLogLine) {
    const BadValue& c = GetParam();
    Shop shop;
    if (c.text)
        shop.prefs.SetString(c.key, c.text);
    else
        shop.prefs.SetInt(c.key, c.intValue);
    LogCapture log(LogLevel::Warning);
    shop.run.Seconds(4.5);
    EXPECT_EQ(log.Count(c.logged), 1) << testing::PrintToString(log.lines);
    c.check(shop);
}

const int kStartMoney = 30;

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveLoadBadValue,
    ::testing::Values(
        BadValue{"NegativeMoneyKeepsTheStartMoney", "Player_money", -50, nullptr, "is negative",
                 [](Shop& s) { EXPECT_EQ(s.player->GetMoney(), kStartMoney); }},
        BadValue{"AbsurdMoneyIsClamped", "Player_money", 2147483647, nullptr, "clamped",
                 [](Shop& s) { EXPECT_EQ(s.player->GetMoney(), s.save->_maxMoney); }},
        BadValue{"MoneyStoredAsTextIsIgnored", "Player_money", 0, "lots", "is not a number",
                 [](Shop& s) { EXPECT_EQ(s.player->GetMoney(), kStartMoney); }},
        BadValue{"AShelfCountAboveItsRoomIsClamped", "1", 500, nullptr, "saved shelf 1",
                 [](Shop& s) { EXPECT_EQ(s.Shelf(1)->GetCount(), s.Shelf(1)->GetCapacity()); }},
        BadValue{"ANegativeShelfCountFillsNothing", "1", -4, nullptr, "saved shelf 1",
                 [](Shop& s) { EXPECT_EQ(s.Shelf(1)->GetCount(), 0); }},
        BadValue{"ADeskCountAboveItsTrayIsClamped", "CashMachine-1", 9999, nullptr, "saved cash desk 1",
                 [](Shop& s) { EXPECT_EQ(s.Desk()->GetCount(), s.Desk()->GetCapacity()); }},
        BadValue{"AStageAboveTheLastIsTakenAsTheLast", "Tutorial_stages", 99, nullptr, "taken as 7",
                 [](Shop& s) { EXPECT_EQ(s.tutorial->Stage(), 7); }},
        BadValue{"ANegativeStageRestoresNothing", "Tutorial_stages", -3, nullptr, "taken as 0",
                 [](Shop& s) { EXPECT_EQ(s.tutorial->Stage(), 0); }},
        BadValue{"AnUnknownPartIdIsIgnored", "Unlocked_parts", 0, "424242-", "matches no part button",
                 [](Shop& s) { EXPECT_EQ(s.prefs.GetString("Unlocked_parts"), "424242-"); }},
        BadValue{"AZoneIndexOutsideTheListIsSkipped", "Bought_zones", 0, "77-", "outside _allBuyZone",
                 [](Shop& s) { EXPECT_TRUE(s.zones->BoughtZoneIndices().empty()); }}),
    [](const testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });

TEST(SaveLoad, BoughtZonesBringBackTheirStaffAndTheirUpgrades) {
    Shop shop;
    // The shop's first six purchases: two red shelves and the line, the upgrade desk, a cashier
    // and a carrier; the carrier's speed was upgraded twice.
    shop.prefs.SetInt("Player_money", 10);
    shop.prefs.SetString("Bought_zones", "0-1-2-3-4-5-");
    shop.prefs.SetInt("Tutorial_stages", 7);
    shop.run.Seconds(1.0);
    const CarriersHandler* carriers = shop.scene.FindObjectOfType<CarriersHandler>();
    ASSERT_NE(carriers, nullptr);
    EXPECT_EQ(carriers->Carriers().size(), 1u);
    EXPECT_TRUE(shop.scene.FindObjectOfType<CashMachineMarker>()->IsStaffed());
    EXPECT_TRUE(shop.Shown("upgrades-zone"));
    const UpgradesPopup* popup = shop.scene.FindObjectOfType<UpgradesPopup>(true);
    ASSERT_NE(popup, nullptr);
    UpgradePanel* carrierSpeed = nullptr;
    for (const Ref<UpgradePanel>& p : popup->UpgradePanels)
        if (UpgradePanel* panel = p.Get(); panel && panel->_upgradeType == UpgradeType::CarrierSpeed) carrierSpeed = panel;
    ASSERT_NE(carrierSpeed, nullptr) << "the carrier brought no panels";
    // Stored now, read by the upgrade restore at 2 s (the carrier's panels came with its zone).
    shop.prefs.SetInt(SaveLoadSystem::UpgradeKey(*carrierSpeed), 3);
    shop.run.Seconds(1.2);
    EXPECT_EQ(carrierSpeed->_level, 3);
}

TEST(SaveLoad, ACashDeskComesBackWithWhatItsStacksWereWorth) {
    struct Case {
        const char* what;
        bool valueStored;
        int value;
    };
    for (const Case& c : {Case{"merged payments", true, 37}, Case{"an older save without the worth", false, 0}}) {
        SCOPED_TRACE(c.what);
        Shop shop;
        shop.prefs.SetInt("CashMachine-1", 4);
        if (c.valueStored) shop.prefs.SetInt("CashMachineValue-1", c.value);
        shop.run.Frame();
        ContainerZone* desk = shop.Desk();
        ASSERT_EQ(desk->GetCount(), 4);
        int worth = 0, pooled = 0;
        for (IPortable* item : desk->ZoneContainer()->GetItems()) worth += dynamic_cast<Money*>(item)->GetCost();
        pooled = 4 * shop.scene.FindObjectOfType<PoolStorage>()->_moneyPrefab->GetCost();
        EXPECT_EQ(worth, c.valueStored ? c.value : pooled);
        // Leaving the desk stores both again.
        desk->ZoneContainer()->Take(PortableType::Money)->Release();
        desk->NotifyPaymentCompleted();
        EXPECT_EQ(shop.prefs.GetInt("CashMachine-1", -1), 3);
        EXPECT_GT(shop.prefs.GetInt("CashMachineValue-1", -1), 0);
    }
}

// Customers pay at the nearest desk, so a later desk can hold money while the first never had a
// payment: its stored money comes back although the first desk has no key.
TEST(SaveLoad, ADeskWithNothingStoredLeavesTheNextDesksMoneyToBeRestored) {
    Shop shop;
    // A second desk, as a bought zone would place it: it registers as desk 2.
    GameObject* first = shop.scene.FindObjectByStableId("desk");
    GameObject& second = shop.scene.Instantiate(*first, first->transform().position() + glm::vec3(0, 0, 3), glm::quat(1, 0, 0, 0));
    second.SetActive(true);
    ASSERT_EQ(second.GetComponent<CashMachineMarker>()->CashDeskId(), 2);
    shop.prefs.SetInt("CashMachine-2", 4);
    shop.run.Frame();
    EXPECT_EQ(shop.Desk()->GetCount(), 0);
    EXPECT_FALSE(shop.prefs.HasKey("CashMachine-1"));
    EXPECT_EQ(second.GetComponent<ContainerZone>()->GetCount(), 4);
}

// The in-memory store, noting which keys are made room for ahead of their first write.
class ReservationsSeen final : public PassThroughPreferences {
public:
    // Made the scene's store; the scene owns it.
    static ReservationsSeen& In(Scene& scene) {
        auto owned = std::make_unique<ReservationsSeen>();
        ReservationsSeen& prefs = *owned;
        scene.SetPreferences(std::move(owned));
        return prefs;
    }
    std::vector<std::string> reserved;
    void ReserveKey(std::string_view key) override {
        reserved.emplace_back(key);
        PassThroughPreferences::ReserveKey(key);
    }
};

// A desk's first payment can come long after it opened; its keys are made room for as it opens,
// under the number it is given, and still read as missing; a desk opened in play, too.
TEST(SaveLoad, EveryDeskHasRoomForItsKeysUnderItsOwnNumberAndStoresNothingYet) {
    ShopRun run{7, false};
    ReservationsSeen& prefs = ReservationsSeen::In(run.scene);
    run.Seconds(0.5);
    const auto has = [&prefs](const std::string& key) {
        return std::find(prefs.reserved.begin(), prefs.reserved.end(), key) != prefs.reserved.end();
    };
    EXPECT_TRUE(has("CashMachine-1"));
    EXPECT_TRUE(has("CashMachineValue-1"));

    GameObject* first = run.scene.FindObjectByStableId("desk");
    ASSERT_NE(first, nullptr);
    GameObject& second = run.scene.Instantiate(*first, first->transform().position() + glm::vec3(0, 0, 3), glm::quat(1, 0, 0, 0));
    second.SetActive(true);
    run.Frame();
    ASSERT_EQ(second.GetComponent<CashMachineMarker>()->CashDeskId(), 2);
    EXPECT_TRUE(has("CashMachine-2"));
    EXPECT_TRUE(has("CashMachineValue-2"));
    EXPECT_FALSE(has("CashMachine-3"));
    EXPECT_FALSE(has("CashMachine-0"));
    for (const char* key : {"CashMachine-1", "CashMachineValue-1", "CashMachine-2", "CashMachineValue-2"})
        EXPECT_FALSE(prefs.HasKey(key)) << key;
}

// A shelf's count is first stored when a toy lands on it, which may be long into play: its key
// is made room for as the shelf is listened to, under its own number, and still reads as missing.
TEST(SaveLoad, EveryShelfHasRoomForItsKeyUnderItsOwnNumberAndStoresNothingYet) {
    ShopRun run{7, false};
    ReservationsSeen& prefs = ReservationsSeen::In(run.scene);
    run.Seconds(0.5);
    ZonesHandler* zones = run.scene.FindObjectOfType<ZonesHandler>();
    ASSERT_NE(zones, nullptr);
    std::vector<int> ids;
    for (ContainerZone* z : zones->GetContainerZones(PortableType::Any, true))
        if (const ShelfMarker* m = z->GetComponent<ShelfMarker>(); m && z->IsAbleToCustomers()) ids.push_back(m->ShelfId());
    ASSERT_GE(ids.size(), 2u);  // the first area's two shelves
    for (int id : ids) {
        const std::string key = std::to_string(id);
        SCOPED_TRACE(key);
        EXPECT_GT(id, 0);
        EXPECT_NE(std::find(prefs.reserved.begin(), prefs.reserved.end(), key), prefs.reserved.end());
        EXPECT_FALSE(prefs.HasKey(key));
    }
}

TEST(SaveLoad, ListsParseAndFormatAsStored) {
    struct Case {
        const char* text;
        std::vector<int> values;
    };
    const Case cases[] = {{"", {}},           {"0-3-5-", {0, 3, 5}}, {"2-0-", {2, 0}},
                          {"7", {7}},         {"1--x-2-", {1, 2}},   {"12a-4-", {4}},
                          {"99999999999-1-", {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SaveLoadSystem::ParseList(c.text), c.values);
    }
    EXPECT_EQ(SaveLoadSystem::FormatList({0, 3, 5}), "0-3-5-");
    EXPECT_EQ(SaveLoadSystem::FormatList({}), "");
}

TEST(SaveLoad, TheStoredStageNeverGoesBack) {
    Shop shop;
    shop.run.Frame();
    for (int stage : {2, 3, 4, 1}) shop.tutorial->StageCompleted.Raise(stage);
    EXPECT_EQ(shop.prefs.GetInt("Tutorial_stages", -1), 4);
}

TEST(SaveLoad, AShelfChangeAndALeftDeskAreStored) {
    Shop shop;
    shop.run.Seconds(4.5);
    ContainerZone* shelf = shop.Shelf(2);
    ASSERT_NE(shelf, nullptr);
    Toy* toy = shop.scene.CreateObject("Toy").AddComponent<Toy>();
    toy->Init(PortableType::BlueToy, 5, nullptr, nullptr, nullptr);
    ASSERT_TRUE(shelf->TryPut(toy));
    shop.run.Seconds(1.0);  // its flight lands
    EXPECT_EQ(shop.prefs.GetInt("2", -1), 1);
}

}  // namespace
}  // namespace ts::test
