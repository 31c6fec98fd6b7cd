// Upgrades: a panel walking up its level table for money or an advertisement, the restore of
// bought levels, the level table's check when a file is read, the popup's carrier panels and
// the upgrade desk.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/UpgradeData.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "progression/UpgradesZone.h"
#include "staff/Carrier.h"
#include "ui/PopupsHandler.h"
#include "ProgressionRig.h"
#include "TestSupport.h"

namespace ts {
namespace {

using namespace testing_progression;

// Builds upgrade tables, panels and carriers in code, with no scene file, on top of the rig's
// scene, player and clock. The usual order is table first, then a panel that points at it, then
// waking the panel and running one frame. After that a test acts through taps, money changes or
// direct calls and reads the labels, the level and the player's values back.
class UpgradesTest : public ::testing::Test, public ProgressionRig {
protected:
    // Fills the table's fields directly, so nothing compares the two lengths here; a caller has to
    // pass as many values as costs. Level 1 reads the first entry of each list.
    UpgradeData& MakeData(std::vector<int> costs, std::vector<float> values) {
        auto* data = scene.CreateObject("Table", &scene.PrefabRoot()).AddComponent<UpgradeData>();
        data->_costsOnLevel = std::move(costs);
        data->_valueOnLevel = std::move(values);
        return *data;
    }
    Text* MakeText(const char* name, Transform* parent) {
        return scene.CreateObject(name, parent).AddComponent<Text>();
    }
    // A panel with its labels and buttons, created inactive under `parent` and woken by the caller.
    UpgradePanel& MakePanel(UpgradeType type, UpgradeData& data, Transform* parent = nullptr) {
        GameObject& o = scene.CreateObject("Panel", parent);
        // Keeps the panel asleep while its references are filled in, so that they are all in place
        // when it wakes.
        o.SetActive(false);
        auto* panel = o.AddComponent<UpgradePanel>();
        panel->_upgradeType = type;
        panel->_upgradeData = &data;
        panel->_costText = MakeText("Cost", &o.transform());
        panel->_upgradesCount = MakeText("Count", &o.transform());
        panel->_upgradesObject = MakeText("Owner", &o.transform());
        GameObject& buy = scene.CreateObject("Buy", &o.transform());
        // The availability test reads the button's colour from an Image on the same object as the
        // Button, so the buy button needs both.
        buy.AddComponent<Image>();
        panel->_buyButton = buy.AddComponent<Button>();
        GameObject& ads = scene.CreateObject("Ads", &o.transform());
        panel->_buyADSButton = ads.AddComponent<Button>();
        return *panel;
    }
    Carrier* MakeCarrier() {
        GameObject& c = scene.CreateObject("Carrier");
        // Switched off until the inventory is set, so the carrier does not wake without its
        // container.
        c.SetActive(false);
        auto* carrier = c.AddComponent<Carrier>();
        carrier->_inventory = c.AddComponent<ts::Container>();
        c.SetActive(true);
        return carrier;
    }
    // For tests that need nothing changed between creation and waking. A test that sets a field
    // first, such as the ads pause, calls MakePanel and wakes the panel itself. The single frame
    // lets the start-up work finish before the labels are read.
    UpgradePanel& StartedPanel(UpgradeType type, UpgradeData& data) {
        UpgradePanel& panel = MakePanel(type, data);
        panel.gameObject().SetActive(true);
        Frames(1);
        return panel;
    }
    static std::string CostText(const UpgradePanel& p) { return p._costText->text; }
    static std::string LevelText(const UpgradePanel& p) { return p._upgradesCount->text; }
    // Reads the button's own switch and not its parents', so the answer holds even when the panel
    // sits under something switched off.
    static bool AdsShown(const UpgradePanel& p) { return p._buyADSButton->gameObject().activeSelf(); }
};

// Each pass reads the labels before it taps, so the lists hold what the player saw before each
// purchase. The first pass sees cost 1 and Lvl.0, the last one sees MAX and Lvl.3.
TEST_F(UpgradesTest, APanelShowsEachLevelsCostThenMax) {
    UpgradeData& data = MakeData({1, 2, 3}, {5.0f, 6.0f, 7.0f});
    player->SetMoney(100);
    UpgradePanel& panel = StartedPanel(UpgradeType::PlayerSpeed, data);
    std::vector<std::string> costs, levels;
    // Four passes for three levels: the last tap lands on a panel already at MAX and must change
    // neither the money nor the level.
    for (int i = 0; i < 4; ++i) {
        costs.push_back(CostText(panel));
        levels.push_back(LevelText(panel));
        panel._buyButton->onClick.Raise();
    }
    EXPECT_EQ(costs, (std::vector<std::string>{"1", "2", "3", "MAX"}));
    EXPECT_EQ(levels, (std::vector<std::string>{"Speed - Lvl.0", "Speed - Lvl.1", "Speed - Lvl.2", "Speed - Lvl.3"}));
    // 100 - (1 + 2 + 3) = 94, so the fourth tap was not charged.
    EXPECT_EQ(player->GetMoney(), 94);
    EXPECT_FLOAT_EQ(player->BaseMoveSpeed(), 7.0f);
    // _level is the level to be bought next and begins at 1, while the label shows the number
    // already bought. With three levels bought it is 4, one past the table.
    EXPECT_EQ(panel._level, 4);
}

// One table serves all four kinds. The value 9.6 tells the conversions apart: speeds keep the
// fraction, while stack sizes drop it and become 9, where rounding would give 10.
TEST_F(UpgradesTest, EachKindSetsItsOwnValue) {
    UpgradeData& data = MakeData({0}, {9.6f});
    Carrier* carrier = MakeCarrier();
    ts::Container* stack = carrier->_inventory.Get();

    UpgradePanel& speed = StartedPanel(UpgradeType::PlayerSpeed, data);
    UpgradePanel& playerStack = StartedPanel(UpgradeType::PlayerStack, data);
    UpgradePanel& carrierSpeed = StartedPanel(UpgradeType::CarrierSpeed, data);
    UpgradePanel& carrierStack = StartedPanel(UpgradeType::CarrierStack, data);
    // The carrier is handed over after the panels have started, so Apply must work with the
    // reference as it stands at the time of the call.
    carrierSpeed._carrier = carrier;
    carrierStack._carrier = carrier;
    for (UpgradePanel* p : {&speed, &playerStack, &carrierSpeed, &carrierStack}) p->Apply(false);
    EXPECT_FLOAT_EQ(player->BaseMoveSpeed(), 9.6f);
    EXPECT_EQ(player->BaseStackCapacity(), 9);
    EXPECT_FLOAT_EQ(carrier->_speed, 9.6f);
    EXPECT_EQ(stack->_maxItems, 9);
    EXPECT_EQ(LevelText(carrierStack), "Stack - Lvl.1");
}

// 1e12 is far above what a 32-bit int can hold, and converting such a float directly is undefined
// behaviour in C++. The value has to be limited before the conversion, for the player's stack and
// for the carrier's alike.
TEST_F(UpgradesTest, AStackSizeBeyondAnIntIsHeldToTheLargestInt) {
    UpgradeData& data = MakeData({0}, {1e12f});
    Carrier* carrier = MakeCarrier();
    ts::Container* stack = carrier->_inventory.Get();
    UpgradePanel& playerStack = StartedPanel(UpgradeType::PlayerStack, data);
    UpgradePanel& carrierStack = StartedPanel(UpgradeType::CarrierStack, data);
    carrierStack._carrier = carrier;
    playerStack.Apply(false);
    carrierStack.Apply(false);
    EXPECT_EQ(player->BaseStackCapacity(), std::numeric_limits<int>::max());
    EXPECT_EQ(stack->_maxItems, std::numeric_limits<int>::max());
}

// The two events carry different numbers for one purchase: UpgradeBought gives the level just
// bought and its price (1 and 10), Upgraded gives the level that comes next (2). A refused
// purchase raises neither.
TEST_F(UpgradesTest, APurchaseRaisesUpgradeBoughtThenUpgraded) {
    UpgradeData& data = MakeData({10, 20}, {1.0f, 2.0f});
    player->SetMoney(15);
    UpgradePanel& panel = StartedPanel(UpgradeType::PlayerStack, data);
    std::vector<std::string> log;
    // Both listeners write to the same log, which is what lets the test check the order of the two
    // events and not just that each was raised.
    panel.UpgradeBought.Add([&](UpgradeType t, int level, int cost) {
        log.push_back("bought " + EnumName(t) + " " + std::to_string(level) + " " + std::to_string(cost));
    });
    panel.Upgraded.Add([&](UpgradePanel&, int level) { log.push_back("upgraded " + std::to_string(level)); });
    panel.BuyWithMoney();
    panel.BuyWithMoney();  // 5 left, the next level costs 20
    EXPECT_EQ(log, (std::vector<std::string>{"bought PlayerStack 1 10", "upgraded 2"}));
    EXPECT_EQ(player->GetMoney(), 5);
    EXPECT_EQ(panel._level, 2);
}

// No frame runs between a money change and the checks after it, so the panel has to react within
// SetMoney itself and not on its next update.
TEST_F(UpgradesTest, AvailabilityPaintsTheButtonAndOffersTheAdvertisementWhileMoneyIsShort) {
    UpgradeData& data = MakeData({10, 20}, {1.0f, 2.0f});
    player->SetMoney(0);
    UpgradePanel& panel = StartedPanel(UpgradeType::PlayerSpeed, data);
    Image* image = panel._buyButton->gameObject().GetComponent<Image>();
    EXPECT_FALSE(panel._isAffordable);
    EXPECT_EQ(image->color, panel._unavialibleColor);
    EXPECT_TRUE(AdsShown(panel));
    // Exactly the price of level 1: having as much as the cost is enough, more is not needed.
    player->SetMoney(10);
    EXPECT_TRUE(panel._isAffordable);
    EXPECT_EQ(image->color, panel._avialibleColor);
    EXPECT_FALSE(AdsShown(panel));
}

// The request and the reward are two separate steps. The tap only raises RewardedAdRequested with
// a callback, and the level moves when the listener runs that callback.
TEST_F(UpgradesTest, AnAdvertisementPurchaseIsFreeAndPausesTheOfferForFiveSeconds) {
    UpgradeData& data = MakeData({10, 20, 30}, {1.0f, 2.0f, 3.0f});
    player->SetMoney(0);
    UpgradePanel& panel = StartedPanel(UpgradeType::PlayerSpeed, data);
    std::string placement;
    int area = 0;
    std::function<void()> reward;
    // Keeps a copy of the callback instead of running it, so the test decides when the
    // advertisement has been watched.
    panel.RewardedAdRequested.Add([&](int a, const std::string& p, const std::function<void()>& r) {
        area = a;
        placement = p;
        reward = r;
    });
    panel._buyADSButton->onClick.Raise();
    EXPECT_EQ(area, -1);
    EXPECT_EQ(placement, "PlayerSpeed");
    // Asking for the advertisement grants nothing by itself; the level is still 1 until the reward
    // runs.
    EXPECT_EQ(panel._level, 1);
    ASSERT_TRUE(reward);
    reward();
    EXPECT_EQ(panel._level, 2);
    EXPECT_EQ(player->GetMoney(), 0);
    // Level 2 costs 20 and the player has 0, so money alone would call for the offer. It is hidden
    // because of the pause that the reward started.
    EXPECT_FALSE(AdsShown(panel));
    Seconds(4.5f);
    player->SetMoney(0);  // an availability update while the pause lasts
    EXPECT_FALSE(AdsShown(panel));
    // 4.5 + 0.6 = 5.1 seconds, just past the pause. No money change follows, so the panel has to
    // bring the offer back by its own timing.
    Seconds(0.6f);
    EXPECT_TRUE(AdsShown(panel));
}

// One pause setting and what should come of it. `lasts` differs from `pause` when the setting is
// refused, and a null `refused` means that no warning about _adsPause may appear.
struct AdsPauseCase {
    const char* name;
    float pause;  // the panel's _adsPause
    float lasts;  // real seconds the offer stays away
    const char* refused;  // the warning a bad pause gives
};
// GoogleTest finds this function by its name and argument types and prints the case's name with
// it, in place of the struct's raw bytes.
void PrintTo(const AdsPauseCase& c, std::ostream* os) { *os << c.name; }

// Adds only the parameter interface, because UpgradesTest already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class UpgradesAdsPause : public UpgradesTest, public ::testing::WithParamInterface<AdsPauseCase> {};

TEST_P(UpgradesAdsPause, TheAdvertisementIsOfferedAgainAfterThePanelsOwnPause) {
    const AdsPauseCase& c = GetParam();
    // Begins before the panel exists, so a warning given while it wakes is caught as well.
    const test::LogCapture log(LogLevel::Warning);
    UpgradeData& data = MakeData({10, 20, 30}, {1.0f, 2.0f, 3.0f});
    player->SetMoney(0);
    UpgradePanel& panel = MakePanel(UpgradeType::PlayerSpeed, data);
    // Set while the panel is still asleep, so it wakes with this pause already in place.
    panel._adsPause = c.pause;
    panel.gameObject().SetActive(true);
    Frames(1);
    std::function<void()> reward;
    panel.RewardedAdRequested.Add([&](int, const std::string&, const std::function<void()>& r) { reward = r; });
    panel._buyADSButton->onClick.Raise();
    ASSERT_TRUE(reward);
    reward();
    EXPECT_EQ(panel._level, 2);
    // Stops half a second before the pause ends, and the later 0.6 goes 0.1 past it. For the
    // two-second case the checks fall at 1.5 and 2.1 seconds, for the refused one at 4.5 and 5.1.
    Seconds(c.lasts - 0.5f);
    player->SetMoney(0);  // an availability update while the pause lasts
    EXPECT_FALSE(AdsShown(panel));
    Seconds(0.6f);
    EXPECT_TRUE(AdsShown(panel));
    if (c.refused) {
        EXPECT_TRUE(log.Has(c.refused)) << ::testing::PrintToString(log.lines);
    } else {
        // Looks for the field's name only, so an unrelated warning does not fail a case with a
        // good pause.
        EXPECT_FALSE(log.Has("_adsPause")) << ::testing::PrintToString(log.lines);
    }
}

// The third case expects five seconds because -3 is replaced by 5, and its text must match the
// warning's number format with six decimals. The names become part of the test names, so they must
// be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Pauses, UpgradesAdsPause,
                         ::testing::Values(AdsPauseCase{"TwoSeconds", 2.0f, 2.0f, nullptr},
                                           AdsPauseCase{"TenSeconds", 10.0f, 10.0f, nullptr},
                                           AdsPauseCase{"ANegativePauseIsRefusedForFive", -3.0f, 5.0f,
                                                        "_adsPause -3.000000 is not at least 0; using 5.000000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The advertisement is asked for at level 1, then the only level is bought with money before the
// reward arrives. The late reward finds the table used up and must leave level, events and labels
// alone.
TEST_F(UpgradesTest, ARewardAfterTheLastLevelGrantsNothing) {
    UpgradeData& data = MakeData({10}, {4.0f});
    player->SetMoney(0);
    UpgradePanel& panel = StartedPanel(UpgradeType::PlayerSpeed, data);
    std::function<void()> reward;
    panel.RewardedAdRequested.Add([&](int, const std::string&, const std::function<void()>& r) { reward = r; });
    panel.RequestRewardedAd();
    player->SetMoney(10);
    panel.BuyWithMoney();
    ASSERT_EQ(panel._level, 2);
    int upgraded = 0;
    // Added after the purchase, so the count covers the reward alone.
    panel.Upgraded.Add([&](UpgradePanel&, int) { ++upgraded; });
    reward();
    EXPECT_EQ(panel._level, 2);
    EXPECT_EQ(upgraded, 0);
    EXPECT_EQ(CostText(panel), "MAX");
    // A panel at MAX has nothing left to sell, so the advertisement is not offered either.
    EXPECT_FALSE(AdsShown(panel));
}

// With no listener on RewardedAdRequested, a tap must neither fail nor hand out the level as if an
// advertisement had been watched.
TEST_F(UpgradesTest, NoAdvertisementIsAskedForWithNobodyListening) {
    UpgradeData& data = MakeData({10}, {4.0f});
    player->SetMoney(0);
    UpgradePanel& panel = StartedPanel(UpgradeType::PlayerSpeed, data);
    panel._buyADSButton->onClick.Raise();
    EXPECT_EQ(panel._level, 1);
}

// Apply(true) is one restored level per call: it sets the value and moves the labels on, but takes
// no money and raises no event. After two calls the panel asks 30, the price of the third level.
TEST_F(UpgradesTest, RestoringTwoLevelsAppliesThemWithoutEvents) {
    UpgradeData& data = MakeData({10, 20, 30}, {5.0f, 6.5f, 8.0f});
    player->SetMoney(1000);
    UpgradePanel& panel = StartedPanel(UpgradeType::PlayerSpeed, data);
    // Both events add to one counter, so a single zero rules out either of them.
    int events = 0;
    panel.Upgraded.Add([&](UpgradePanel&, int) { ++events; });
    panel.UpgradeBought.Add([&](UpgradeType, int, int) { ++events; });
    panel.Apply(true);
    EXPECT_FLOAT_EQ(player->BaseMoveSpeed(), 5.0f);
    panel.Apply(true);
    EXPECT_FLOAT_EQ(player->BaseMoveSpeed(), 6.5f);
    EXPECT_EQ(panel._level, 3);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(player->GetMoney(), 1000);
    EXPECT_EQ(CostText(panel), "30");
    EXPECT_EQ(LevelText(panel), "Speed - Lvl.2");
}

// Apply runs here before the panel has ever been active, so it cannot rely on anything the panel
// looks up while waking. Three calls use up the table and the value stays at 8.0 after the fourth.
TEST_F(UpgradesTest, ARestoreOfAPanelThatNeverWokeStillReachesThePlayer) {
    UpgradeData& data = MakeData({10, 20, 30}, {5.0f, 6.5f, 8.0f});
    UpgradePanel& panel = MakePanel(UpgradeType::PlayerSpeed, data);
    panel.Apply(true);
    panel.Apply(true);
    panel.Apply(true);
    panel.Apply(true);  // past the table: nothing
    EXPECT_FLOAT_EQ(player->BaseMoveSpeed(), 8.0f);
    EXPECT_EQ(panel._level, 4);
    // Waking must keep the restored level and show it; a panel that reset itself here would ask 10
    // at Lvl.0 again.
    panel.gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(CostText(panel), "MAX");
    EXPECT_EQ(LevelText(panel), "Speed - Lvl.3");
}

// The costs and the values must have equal lengths, and both directions of a mismatch are tried.
// Two empty lists are equal, so an empty table loads.
TEST_F(UpgradesTest, ALevelTableIsCheckedWhenAFileIsRead) {
    struct Case {
        const char* what;
        const char* costs;
        const char* values;
        bool refused;
    };
    const Case cases[] = {
        {"equal lengths load", "[10, 20]", "[1.0, 2.0]", false},
        {"an empty table loads", "[]", "[]", false},
        {"a missing value is refused", "[10, 20, 30]", "[1.0, 2.0]", true},
        {"a value without a cost is refused", "[10]", "[1.0, 2.0]", true},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so nothing loaded by an earlier one is left in it.
        Scene fresh;
        const std::string doc = std::string(R"({"prefabs": [{"id": "speed-table", "name": "SpeedTable", "components": [
            {"type": "UpgradeData", "_costsOnLevel": )") + c.costs + R"(, "_valueOnLevel": )" + c.values + "}]}]}";
        // Stays empty when the load succeeds, which is how the accepted cases are checked further
        // down.
        std::string error;
        try {
            LoadSceneJson(fresh, Json::parse(doc), "upgrades.json");
        } catch (const SceneLoadError& e) {
            error = e.what();
        }
        if (!c.refused) {
            EXPECT_EQ(error, "") << c.what;
            continue;
        }
        // The message has to lead to the mistake, so it must name the file, the object, the
        // component and the field.
        EXPECT_NE(error.find("upgrades.json"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("SpeedTable"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("UpgradeData"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("_valueOnLevel"), std::string::npos) << c.what << ": " << error;
    }
}

// Levels count from 1, so level n reads entry n - 1. With two entries, 0 and 3 are the nearest
// levels outside, and they give zero instead of reading past the lists.
TEST_F(UpgradesTest, ALevelOutsideTheTableReadsAsNothing) {
    UpgradeData& data = MakeData({10, 20}, {1.0f, 2.0f});
    for (int level : {0, -1, 3, 1000}) {
        EXPECT_EQ(data.CostAt(level), 0) << level;
        EXPECT_EQ(data.ValueAt(level), 0.0f) << level;
    }
    EXPECT_EQ(data.CostAt(2), 20);
    EXPECT_FLOAT_EQ(data.ValueAt(1), 1.0f);
}

// The popup with the player's panel placed in the scene and a template for carriers' panels.
class UpgradesPopupTest : public UpgradesTest {
protected:
    UpgradesPopupTest() {
        speedTable = &MakeData({10, 20}, {4.0f, 5.0f});
        stackTable = &MakeData({15, 25}, {3.0f, 4.0f});
        GameObject& p = scene.CreateObject("UpgradesPopup");
        // The popup stays off after construction; each test switches it on once its own starting
        // state, such as the player's money, is set.
        p.SetActive(false);
        popup = p.AddComponent<UpgradesPopup>();
        content = &scene.CreateObject("Content", &p.transform()).transform();
        playerPanel = &MakePanel(UpgradeType::PlayerSpeed, *speedTable, content);
        // Only the panel's own switch is turned on. It becomes active in the hierarchy together
        // with the popup above it.
        playerPanel->gameObject().SetActive(true);
        popup->UpgradePanels = {playerPanel};
        popup->_panelsContent = content;
        popup->_exitButton = scene.CreateObject("Exit", &p.transform()).AddComponent<Button>();
        // The template holds a speed panel first and a stack panel second, and the tests that
        // index `added` count on that order.
        GameObject& tmpl = scene.CreateObject("CarrierPanels", &scene.PrefabRoot());
        MakePanel(UpgradeType::CarrierSpeed, *speedTable, &tmpl.transform()).gameObject().SetActive(true);
        MakePanel(UpgradeType::CarrierStack, *stackTable, &tmpl.transform()).gameObject().SetActive(true);
        popup->_carrierUpgradePanelPref = &tmpl;
        // Listening starts before the popup wakes, so the report of the player's own panel is
        // recorded too.
        popup->PanelAdded.Add([this](UpgradePanel& panel) { added.push_back(&panel); });
        popup->AnyAffordableChanged.Add([this](bool any) { affordable.push_back(any); });

        GameObject& handler = scene.CreateObject("Popups");
        auto* popups = handler.AddComponent<PopupsHandler>();
        // The desk is given no popup of its own in these tests; this handler is where the popup is
        // registered.
        popups->UpgradesPopup = popup;
    }

    UpgradeData* speedTable;
    UpgradeData* stackTable;
    UpgradesPopup* popup;
    Transform* content;
    UpgradePanel* playerPanel;
    // Panels in the order they were reported: the player's first, then a speed and a stack panel
    // for each carrier.
    std::vector<UpgradePanel*> added;
    // The answers in the order they came, so back() is the latest one.
    std::vector<bool> affordable;
};

// One player panel and two per carrier make 5. Index 0 is the player's, 1 and 2 belong to carrier
// 1, 3 and 4 to carrier 2.
TEST_F(UpgradesPopupTest, EachCarrierGetsItsOwnNumberedPanels) {
    player->SetMoney(0);
    popup->gameObject().SetActive(true);
    Frames(1);
    ASSERT_EQ(added.size(), 1u);
    Carrier* first = MakeCarrier();
    Carrier* second = MakeCarrier();
    popup->AddCarrierPanels(1, first);
    popup->AddCarrierPanels(2, second);
    Frames(1);
    ASSERT_EQ(added.size(), 5u);
    ASSERT_EQ(popup->UpgradePanels.size(), 5u);
    EXPECT_EQ(added[3]->_upgradesObject->text, "Carrier 2");
    EXPECT_EQ(added[4]->_upgradesObject->text, "Carrier 2");
    EXPECT_EQ(added[1]->_upgradesObject->text, "Carrier 1");
    EXPECT_EQ(added[3]->_carrier.Get(), second);
    EXPECT_EQ(added[4]->_upgradeType, UpgradeType::CarrierStack);
    // Buying the second carrier's stack changes that carrier only.
    player->SetMoney(15);
    // 15 is the first price in the stack table and its value is 3, so the second carrier's
    // container should now hold 3.
    added[4]->BuyWithMoney();
    EXPECT_EQ(second->Inventory()->_maxItems, 3);
    // This tells the carriers apart only while a new container's own limit is something other than
    // 3.
    EXPECT_NE(first->Inventory()->_maxItems, 3);
    // The two sets do not lie on top of each other.
    EXPECT_NE(added[1]->transform().position(), added[3]->transform().position());
}

TEST_F(UpgradesPopupTest, AnyAffordableFollowsThePanels) {
    player->SetMoney(0);
    popup->gameObject().SetActive(true);
    Frames(1);
    // Drops what was reported while the popup woke, so the next check needs a report caused by the
    // money change.
    affordable.clear();
    player->SetMoney(10);
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(affordable.empty());
    EXPECT_TRUE(affordable.back());
    player->SetMoney(5);
    EXPECT_FALSE(affordable.back());
}

TEST_F(UpgradesPopupTest, TheDeskOpensAndClosesThePopupAndShowsItsEffect) {
    player->SetMoney(0);
    popup->gameObject().SetActive(true);
    GameObject& fx = scene.CreateObject("AbleFX");
    GameObject& d = scene.CreateObject("UpgradesDesk");
    d.SetActive(false);
    auto* trigger = d.AddComponent<CollidersTrigger>();
    // A bit mask with only the player's layer set, so the trigger answers to no other layer.
    trigger->_layerToInteract = 1 << kPlayerLayer;
    auto* desk = d.AddComponent<UpgradesZone>();
    desk->_collidersTrigger = trigger;
    desk->_ableVFX = &fx;
    d.SetActive(true);
    Frames(1);
    // Nothing in the test switches the effect off, so the desk has to match it to the empty purse
    // by its first frame.
    EXPECT_FALSE(fx.activeSelf());
    player->SetMoney(10);
    EXPECT_TRUE(fx.activeSelf());

    // Called by hand in place of the physics step, with the player's collider as the one that
    // entered.
    trigger->OnTriggerEnter(*playerCollider);
    Frames(1);
    EXPECT_TRUE(popup->IsShown);
    EXPECT_TRUE(playerPanel->_isPopupOpen);
    popup->_exitButton->onClick.Raise();
    EXPECT_FALSE(popup->IsShown);
    // The player walks out after the exit button has already closed the popup, so leaving has to
    // cope with a popup that is no longer shown.
    trigger->OnTriggerExit(*playerCollider);
    EXPECT_FALSE(playerPanel->_isPopupOpen);
    EXPECT_EQ(popup->_exitButton->onClick.ListenerCount(), 0u);
}

// Something else counting taps on the exit button (the web page does) keeps counting after the
// popup closes, and the popup listens to the button once however often it opens.
TEST_F(UpgradesPopupTest, ClosingDropsOnlyThePopupsOwnExitListener) {
    popup->gameObject().SetActive(true);
    Button* exit = popup->_exitButton.Get();
    int taps = 0;
    // Stands for the outside listener. It is added before the popup opens and must outlive each
    // close.
    exit->onClick.Add([&] { ++taps; });
    popup->Open();
    popup->Open();
    // The tap counter plus one listener of the popup's, although Open ran twice.
    EXPECT_EQ(exit->onClick.ListenerCount(), 2u);
    // The click reaches both listeners, and the popup drops its own while the event is still being
    // raised.
    exit->Click();
    EXPECT_FALSE(popup->IsShown);
    EXPECT_EQ(exit->onClick.ListenerCount(), 1u);
    popup->Open();
    popup->Close();
    exit->Click();
    // One tap from each Click. The second came after Close had already removed the popup's
    // listener, and the counter still heard it.
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(exit->onClick.ListenerCount(), 1u);
}

TEST_F(UpgradesPopupTest, ADeskSwitchedOnUnderThePlayerOpensThePopupAtOnce) {
    popup->gameObject().SetActive(true);
    GameObject& d = scene.CreateObject("UpgradesDesk");
    d.SetActive(false);
    auto* trigger = d.AddComponent<CollidersTrigger>();
    trigger->_layerToInteract = 1 << kPlayerLayer;
    auto* desk = d.AddComponent<UpgradesZone>();
    desk->_collidersTrigger = trigger;
    // Bought while the player stands there: the trigger reports him before the desk has started.
    d.SetActive(true);
    trigger->OnTriggerEnter(*playerCollider);
    // No frame has run since the desk was switched on, so the popup must open inside the trigger
    // call and not wait for the desk's start.
    EXPECT_TRUE(popup->IsShown);
}

}  // namespace
}  // namespace ts
