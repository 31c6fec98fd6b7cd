// The save and the progression: bought zones kept on every purchase and bought again in their
// stored order, money paid into a zone not bought yet, and upgrade levels applied again after
// the start.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "../progression/ProgressionRig.h"
#include "PassThroughPreferences.h"
#include "TestSupport.h"
#include "persistence/SaveLoadSystem.h"
#include "platform/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/UpgradeData.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "progression/ZonesBoughtAtStart.h"

namespace ts {
namespace {

using namespace testing_progression;
using test::LogCapture;

class SaveProgress : public ::testing::Test, public ProgressionRig {
protected:
    // Three zones for sale, priced 40, 80 and 120, and the save; `before` sets the stored keys.
    void Build(const std::function<void(Preferences&)>& before = {}) {
        for (int i = 0; i < 3; ++i) {
            BuyZone& z = MakeBuyZone("Zone" + std::to_string(i), 40 * (i + 1));
            zones->_allBuyZone.emplace_back(&z);
            z.Bought.Add([this, i](BuyZone&) { boughtOrder.push_back(i); });
        }
        if (before) before(scene.preferences());
        save = scene.CreateObject("Save").AddComponent<SaveLoadSystem>();
    }
    UpgradePanel& AddPanel(UpgradesPopup& popup, const char* owner, UpgradeType type) {
        auto* data = scene.CreateObject("Table", &scene.PrefabRoot()).AddComponent<UpgradeData>();
        data->_costsOnLevel = {10, 20, 30, 40};
        data->_valueOnLevel = {4.0f, 5.0f, 6.0f, 7.0f};
        GameObject& o = scene.CreateObject("Panel", &popup.transform());
        auto* panel = o.AddComponent<UpgradePanel>();
        panel->_upgradeType = type;
        panel->_upgradeData = data;
        panel->_costText = scene.CreateObject("Cost", &o.transform()).AddComponent<Text>();
        panel->_upgradesCount = scene.CreateObject("Count", &o.transform()).AddComponent<Text>();
        panel->_upgradesObject = scene.CreateObject("Owner", &o.transform()).AddComponent<Text>();
        panel->_upgradesObject->text = owner;
        GameObject& buy = scene.CreateObject("Buy", &o.transform());
        buy.AddComponent<Image>();
        panel->_buyButton = buy.AddComponent<Button>();
        panel->_buyADSButton = scene.CreateObject("Ads", &o.transform()).AddComponent<Button>();
        popup.UpgradePanels.emplace_back(panel);
        return *panel;
    }
    UpgradesPopup& MakePopup() {
        GameObject& o = scene.CreateObject("Upgrades");
        o.SetActive(false);
        return *o.AddComponent<UpgradesPopup>();
    }
    BuyZone* Zone(int i) const { return zones->_allBuyZone[static_cast<size_t>(i)].Get(); }

    SaveLoadSystem* save = nullptr;
    std::vector<int> boughtOrder;
};

TEST_F(SaveProgress, StoredZonesAreBoughtAgainInTheirOrder) {
    Build([](Preferences& p) { p.SetString("Bought_zones", "2-0-"); });
    Frames(1);
    EXPECT_EQ(boughtOrder, (std::vector<int>{2, 0}));
    EXPECT_EQ(scene.preferences().GetString("Bought_zones"), "2-0-");
    Frames(1);  // a bought zone's object goes at the end of the frame
    EXPECT_EQ(Zone(0), nullptr);
    EXPECT_NE(Zone(1), nullptr);
    EXPECT_EQ(Zone(2), nullptr);
}

TEST_F(SaveProgress, EveryPurchaseIsStoredAtOnce) {
    Build();
    Frames(1);
    player->AddMoney(100);
    // A zone that spawns no zone of its own: only the purchase itself can store it.
    Enter(*Zone(0));
    Frames(60);
    ASSERT_EQ(boughtOrder, (std::vector<int>{0}));
    EXPECT_EQ(scene.preferences().GetString("Bought_zones"), "0-");
    EXPECT_EQ(scene.preferences().GetInt("Player_money", -1), 60);
    EXPECT_FALSE(scene.preferences().HasKey("BuyZonePaid-0"));
}

TEST_F(SaveProgress, MoneyPaidIntoAZoneIsKeptWithTheMoneyLeft) {
    Build();
    Frames(1);
    player->AddMoney(50);
    BuyZone& zone = *Zone(2);  // 120, paid 3 a tick
    Enter(zone);
    Frames(10);
    Exit(zone);
    Frames(1);
    const int paid = zone.PaidAmount();
    ASSERT_GT(paid, 0);
    ASSERT_FALSE(zone.IsBought());
    Preferences& prefs = scene.preferences();
    EXPECT_EQ(prefs.GetInt("BuyZonePaid-2", -1), paid);
    // What left the wallet is exactly what the zone holds.
    EXPECT_EQ(prefs.GetInt("Player_money", -1) + paid, 50);
}

// Every list of bought zones written to the store, in order.
class ZoneListWrites final : public test::PassThroughPreferences {
public:
    std::vector<std::string> lists;
    void SetString(std::string_view key, std::string_view value) override {
        if (key == "Bought_zones") lists.emplace_back(value);
        PassThroughPreferences::SetString(key, value);
    }
};

struct AtStartCase {
    const char* name;
    bool saveStartsFirst;
    const char* stored;  // the list in the store before the start; null for a first play
    std::vector<int> boughtOrder;
    std::vector<std::string> writes;
};

void PrintTo(const AtStartCase& c, std::ostream* os) { *os << c.name; }

class SaveBoughtAtStart : public SaveProgress, public ::testing::WithParamInterface<AtStartCase> {};

// A shop laid out as already played through buys its zones as the scene starts, each bringing
// a zone of its own: the list goes to the store once they all are, never one piece of it at each
// zone they bring, and a stored game's zones are neither lost nor bought twice.
TEST_P(SaveBoughtAtStart, TheListIsStoredWholeOnceTheyAllAreBought) {
    const AtStartCase& c = GetParam();
    auto store = std::make_unique<ZoneListWrites>();
    ZoneListWrites& writes = *store;
    scene.SetPreferences(std::move(store));
    auto atStart = [this] {
        GameObject& o = scene.CreateObject("BoughtAtStart");
        o.SetActive(false);
        o.AddComponent<ZonesBoughtAtStart>()->_zones = {Zone(0), Zone(2)};
        o.SetActive(true);
    };
    Build([&](Preferences& p) {
        for (int i = 0; i < 3; ++i) Zone(i)->_zoneToSpawn = &MakeTemplate("Brought" + std::to_string(i));
        if (c.stored) p.SetString("Bought_zones", c.stored);
        if (!c.saveStartsFirst) atStart();
    });
    if (c.saveStartsFirst) atStart();
    writes.lists.clear();
    Frames(1);
    EXPECT_EQ(boughtOrder, c.boughtOrder);
    EXPECT_EQ(writes.lists, c.writes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveBoughtAtStart,
    ::testing::Values(AtStartCase{"OnAFirstPlayTheListIsWrittenOnce", true, nullptr, {0, 2}, {"0-2-"}},
                      AtStartCase{"AStoredGameComesBackFirstAndTheRestIsAddedOnce", true, "1-", {1, 0, 2}, {"1-", "1-0-2-"}},
                      AtStartCase{"BoughtBeforeTheSaveStartsTheStoredZonesFollow", false, "1-", {0, 2, 1}, {"0-2-1-"}},
                      AtStartCase{"AStoredZoneIsNotBoughtTwice", true, "2-", {2, 0}, {"2-", "2-0-"}}),
    [](const ::testing::TestParamInfo<AtStartCase>& info) { return std::string(info.param.name); });

struct PaidCase {
    const char* name;
    bool stored;
    int paid;
    int expectedLeft;  // of a 120 price
    bool logged;
};

class SavePaidRestore : public SaveProgress, public ::testing::WithParamInterface<PaidCase> {};

TEST_P(SavePaidRestore, TheZoneAsksOnlyForWhatIsLeft) {
    const PaidCase& c = GetParam();
    LogCapture log(LogLevel::Warning);
    Build([&](Preferences& p) {
        if (c.stored) p.SetInt("BuyZonePaid-2", c.paid);
    });
    Frames(2);
    EXPECT_EQ(Zone(2)->CostLeft(), c.expectedLeft);
    EXPECT_EQ(log.Has("buy zone 2"), c.logged);
}

INSTANTIATE_TEST_SUITE_P(Cases, SavePaidRestore,
                         ::testing::Values(PaidCase{"AnOldSaveWithoutTheKeyPaidNothing", false, 0, 120, false},
                                           PaidCase{"PartOfThePriceStaysPaid", true, 45, 75, false},
                                           PaidCase{"ANegativePaymentIsIgnored", true, -5, 120, true},
                                           PaidCase{"MoreThanThePriceIsTakenAsThePrice", true, 500, 0, true}),
                         [](const ::testing::TestParamInfo<PaidCase>& info) { return std::string(info.param.name); });

TEST_F(SaveProgress, StoredUpgradeLevelsComeBackTwoSecondsAfterTheStart) {
    UpgradesPopup& popup = MakePopup();
    UpgradePanel& speed = AddPanel(popup, "Player", UpgradeType::PlayerSpeed);
    UpgradePanel& stack = AddPanel(popup, "Player", UpgradeType::PlayerStack);
    popup.gameObject().SetActive(true);
    const std::string speedKey = SaveLoadSystem::UpgradeKey(speed);
    const std::string stackKey = SaveLoadSystem::UpgradeKey(stack);
    EXPECT_EQ(speedKey, "PlayerSpeed");
    int upgraded = 0;
    speed.Upgraded.Add([&](UpgradePanel&, int) { ++upgraded; });
    Build([&](Preferences& p) {
        p.SetInt(speedKey, 3);
        p.SetInt(stackKey, 1);
    });
    Seconds(1.9f);
    EXPECT_EQ(speed._level, 1);
    Seconds(0.2f);
    EXPECT_EQ(speed._level, 3);  // two free levels
    EXPECT_FLOAT_EQ(player->BaseMoveSpeed(), 5.0f);
    EXPECT_EQ(stack._level, 1);  // level 1 is the start: nothing to apply
    EXPECT_EQ(upgraded, 0);
    EXPECT_TRUE(save->IsUpgradeRestoreDone());

    // A level bought in play is stored under the same key.
    player->AddMoney(100);
    speed.BuyWithMoney();
    EXPECT_EQ(scene.preferences().GetInt(speedKey, -1), 4);
}

TEST_F(SaveProgress, AnUpgradeLevelBeyondTheTableIsClamped) {
    UpgradesPopup& popup = MakePopup();
    UpgradePanel& speed = AddPanel(popup, "Player", UpgradeType::PlayerSpeed);
    popup.gameObject().SetActive(true);
    LogCapture log(LogLevel::Warning);
    Build([&](Preferences& p) { p.SetInt(SaveLoadSystem::UpgradeKey(speed), 40); });
    Seconds(2.1f);
    EXPECT_EQ(speed._level, 5);  // all four levels, then MAX
    EXPECT_EQ(log.Count("taken as 5"), 1);
}

}  // namespace
}  // namespace ts
