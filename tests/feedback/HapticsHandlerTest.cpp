// What the player feels: light taps for money, toys and purchases, a medium one for starting
// production, one tap however much money arrives in a frame, nothing from components made after
// start-up, and nothing at all once taps are switched off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../autopilot/ShopRun.h"
#include "app/GameSession.h"
#include "constructor/TerminalPopup.h"
#include "constructor/ToyPartButton.h"
#include "feedback/FeedbackSettings.h"
#include "feedback/HapticsHandler.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/Money.h"
#include "world/PoolStorage.h"
#include "TestSupport.h"

namespace ts::test {
namespace {

class HapticsHandlerTest : public ::testing::Test {
protected:
    HapticsHandlerTest() {
        GameObject& p = scene.CreateObject("Player");
        p.SetActive(false);
        stack = p.AddComponent<Container>();
        player = p.AddComponent<Player>();
        player->PlayerInventory = stack;
        GameObject& t = scene.CreateObject("Terminal");
        t.SetActive(false);
        terminal = t.AddComponent<TerminalPopup>();
        button = Button("Head");
    }

    ToyPartButton* Button(const char* name) {
        GameObject& b = scene.CreateObject(name);
        b.SetActive(false);
        return b.AddComponent<ToyPartButton>();
    }
    HapticsHandler* MakeHandler() {
        auto* h = scene.CreateObject("Haptics").AddComponent<HapticsHandler>();
        scene.Step(1.0f / 60.0f);  // one frame, so a money tap is allowed
        return h;
    }
    int Light() { return scene.System<Haptics>().Count(HapticStrength::Light); }
    int Medium() { return scene.System<Haptics>().Count(HapticStrength::Medium); }

    LogCapture quiet;
    Scene scene;
    Container* stack;
    Player* player;
    TerminalPopup* terminal;
    ToyPartButton* button;
};

TEST_F(HapticsHandlerTest, EachEventTapsWithItsStrength) {
    MakeHandler();
    struct Case {
        const char* what;
        std::function<void()> raise;
        int light, medium;
    };
    const std::vector<Case> cases = {
        {"a toy landing on the back is a light tap", [&] { stack->ItemArrived.Raise(nullptr, stack); }, 1, 0},
        {"a toy leaving the back is a light tap", [&] { stack->ItemRemoved.Raise(nullptr, stack); }, 1, 0},
        {"a part bought is a light tap", [&] { button->Bought.Raise(*button); }, 1, 0},
        {"money picked up is a light tap", [&] { player->MoneyCollected.Raise(); }, 1, 0},
        {"starting production is a medium tap", [&] { terminal->StartPressed.Raise(); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int light = Light(), medium = Medium();
        c.raise();
        EXPECT_EQ(Light() - light, c.light);
        EXPECT_EQ(Medium() - medium, c.medium);
        scene.Step(1.0f / 60.0f);
    }
}

TEST_F(HapticsHandlerTest, ManyMoneyPickUpsInOneFrameGiveOneLightTap) {
    MakeHandler();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const int before = Light();
        for (int i = 0; i < 12; ++i) player->MoneyCollected.Raise();
        EXPECT_EQ(Light() - before, 1);
        scene.Step(1.0f / 60.0f);
    }
    // A frame without money does not store up taps for the next.
    scene.Step(1.0f / 60.0f);
    scene.Step(1.0f / 60.0f);
    const int before = Light();
    player->MoneyCollected.Raise();
    player->MoneyCollected.Raise();
    EXPECT_EQ(Light() - before, 1);
    // Other light taps are not throttled.
    stack->ItemArrived.Raise(nullptr, stack);
    stack->ItemArrived.Raise(nullptr, stack);
    EXPECT_EQ(Light() - before, 3);
}

TEST_F(HapticsHandlerTest, NoMoneyTapBeforeTheFirstFrameEnds) {
    scene.CreateObject("Haptics").AddComponent<HapticsHandler>();
    player->MoneyCollected.Raise();
    EXPECT_EQ(Light(), 0);
}

TEST_F(HapticsHandlerTest, PartButtonsMadeAfterStartUpGiveNoTap) {
    MakeHandler();
    ToyPartButton* later = Button("LaterHead");
    later->Bought.Raise(*later);
    EXPECT_EQ(Light(), 0);
    button->Bought.Raise(*button);
    EXPECT_EQ(Light(), 1);
}

TEST_F(HapticsHandlerTest, UpgradePanelsAddedAfterStartUpGiveNoTap) {
    GameObject& p = scene.CreateObject("PlayerSpeed");
    p.SetActive(false);
    auto* present = p.AddComponent<UpgradePanel>();
    GameObject& u = scene.CreateObject("Upgrades");
    u.SetActive(false);
    auto* popup = u.AddComponent<UpgradesPopup>();
    GameObject& set = scene.CreateObject("CarrierPanels", &scene.PrefabRoot());
    set.AddComponent<UpgradePanel>();
    popup->_carrierUpgradePanelPref = &set;
    HapticsHandler* h = MakeHandler();
    EXPECT_EQ(h->_upgradePanels.size(), 1u) << "the template among the prefabs is no panel of the shop";
    // A carrier hired later brings its panels through the popup: those are not felt.
    popup->AddCarrierPanels(1, nullptr);
    std::vector<UpgradePanel*> all = scene.FindObjectsOfType<UpgradePanel>(true);
    UpgradePanel* later = nullptr;
    for (UpgradePanel* panel : all)
        if (panel != present && panel->gameObject().transform().parent() == &popup->transform()) later = panel;
    ASSERT_NE(later, nullptr);
    later->Upgraded.Raise(*later, 2);
    EXPECT_EQ(Light(), 0);
    present->Upgraded.Raise(*present, 2);
    EXPECT_EQ(Light(), 1);
}

TEST_F(HapticsHandlerTest, TemplatesAmongThePrefabsAreNotHeard) {
    GameObject& t = scene.CreateObject("ButtonTemplate", &scene.PrefabRoot());
    auto* templateButton = t.AddComponent<ToyPartButton>();
    HapticsHandler* h = MakeHandler();
    EXPECT_EQ(h->_toyPartButtons.size(), 1u);
    templateButton->Bought.Raise(*templateButton);
    EXPECT_EQ(Light(), 0);
}

TEST_F(HapticsHandlerTest, SwitchedOffInTheSettingsNothingIsFelt) {
    MakeHandler();
    FeedbackSettings::SetHapticsOn(scene.preferences(), false);
    stack->ItemArrived.Raise(nullptr, stack);
    terminal->StartPressed.Raise();
    player->MoneyCollected.Raise();
    EXPECT_EQ(Light() + Medium(), 0);
    FeedbackSettings::SetHapticsOn(scene.preferences(), true);
    terminal->StartPressed.Raise();
    EXPECT_EQ(Medium(), 1);
}

TEST_F(HapticsHandlerTest, DestroyedHandlerStopsListening) {
    HapticsHandler* h = MakeHandler();
    scene.Destroy(h->gameObject());
    scene.FlushDestroyed();
    EXPECT_EQ(player->MoneyCollected.ListenerCount(), 0u);
    EXPECT_EQ(stack->ItemArrived.ListenerCount(), 0u);
    EXPECT_EQ(button->Bought.ListenerCount(), 0u);
    EXPECT_EQ(terminal->StartPressed.ListenerCount(), 0u);
}

TEST(FeedbackSettings, BothAreOnUntilSwitchedOffAndTheChoiceIsKept) {
    auto prefs = MakeMemoryPreferences();
    EXPECT_TRUE(FeedbackSettings::IsSoundOn(*prefs));
    EXPECT_TRUE(FeedbackSettings::IsHapticsOn(*prefs));
    FeedbackSettings::SetSoundOn(*prefs, false);
    EXPECT_FALSE(FeedbackSettings::IsSoundOn(*prefs));
    EXPECT_TRUE(FeedbackSettings::IsHapticsOn(*prefs));
    EXPECT_EQ(prefs->GetInt(FeedbackSettings::kSoundKey, -1), 0);
    FeedbackSettings::SetHapticsOn(*prefs, false);
    FeedbackSettings::SetSoundOn(*prefs, true);
    EXPECT_TRUE(FeedbackSettings::IsSoundOn(*prefs));
    EXPECT_FALSE(FeedbackSettings::IsHapticsOn(*prefs));
}

TEST(HapticsInTheShop, MoneyPouringInWithinOneFrameIsOneTap) {
    Options options;
    options.noSave = true;
    std::string error;
    auto session = StartGameSession(options, error);
    ASSERT_TRUE(session) << error;
    Scene& scene = *session->scene;
    scene.Step(1.0f / 60.0f);
    Player* player = scene.FindObjectOfType<Player>();
    PoolStorage* pool = scene.FindObjectOfType<PoolStorage>();
    ASSERT_TRUE(player && pool);
    const int before = scene.System<Haptics>().Count(HapticStrength::Light);
    for (int i = 0; i < 8; ++i) player->CollectMoney(pool->GetMoney());
    EXPECT_EQ(scene.System<Haptics>().Count(HapticStrength::Light) - before, 1);
    scene.Step(1.0f / 60.0f);
    player->CollectMoney(pool->GetMoney());
    EXPECT_EQ(scene.System<Haptics>().Count(HapticStrength::Light) - before, 2);
}

// A minute of the autopilot: what the run report says was heard and felt matches the game, and
// every sound of a game's first steps is among it (the window's sound test plays only the first
// seconds of the same game, seed 1).
TEST(FeedbackInTheShop, TheReportCountsTheSoundsAndTapsOfAMinuteOfPlay) {
    ShopRun run(1);
    run.Seconds(60.0);
    const GameStats& g = *run.stats;
    auto started = [&](const char* clip) {
        auto it = g.soundsStarted.find(clip);
        return it == g.soundsStarted.end() ? 0 : it->second;
    };
    // The constructor opens, a part is bought, production starts, toys are carried from the
    // tray to the shelves.
    for (const char* clip : {"open", "purchase", "production", "pickup", "putdown"}) EXPECT_GT(started(clip), 0) << clip;
    // Starting production is the one medium tap; toys on and off the back are light ones, as
    // are bought parts and money (at most one a frame).
    EXPECT_EQ(g.hapticsMedium, started("production"));
    EXPECT_GE(g.hapticsLight, started("pickup") + started("putdown"));
    EXPECT_LE(g.hapticsLight, started("pickup") + started("putdown") + started("purchase") + started("coin"));
    const Json j = g.ToJson();
    EXPECT_EQ(j["haptics"]["medium"], g.hapticsMedium);
    EXPECT_EQ(j["sounds"]["pickup"], started("pickup"));
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
}

}  // namespace
}  // namespace ts::test
