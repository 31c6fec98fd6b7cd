// The scene-level listener: the player's money reaches the HUD, the frame rate is capped.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Text.h"
#include "ui/HUDHandler.h"
#include "ui/LevelEventsListener.h"
#include "world/Player.h"
#include "TestSupport.h"

namespace ts {
namespace {

// Joins a player, a HUD with one label and the listener between them, and follows an amount from
// the player's money event to the label's text. The player is created inactive with 35 to start
// with, so each test decides whether the player or the listener wakes first. MakeListener wakes
// the listener only once its references are set.
class LevelEventsListenerTest : public ::testing::Test {
protected:
    LevelEventsListenerTest() {
        GameObject& hudObject = scene.CreateObject("HUD");
        money = hudObject.AddComponent<Text>();
        hud = hudObject.AddComponent<HUDHandler>();
        hud->_moneyText = money;
        GameObject& p = scene.CreateObject("Player");
        p.SetActive(false);
        player = p.AddComponent<Player>();
        player->_startMoney = 35;
    }
    LevelEventsListener* MakeListener() {
        GameObject& o = scene.CreateObject("Level");
        // Inactive while the references are filled in, so that its waking code already finds the
        // player and the HUD.
        o.SetActive(false);
        auto* l = o.AddComponent<LevelEventsListener>();
        l->_player = player;
        l->_hudHandler = hud;
        o.SetActive(true);
        return l;
    }

    // Declared before the scene, so it is built first and destroyed last and also captures what
    // the scene logs while it is torn down.
    test::LogCapture quiet;  // a bare player warns about its missing stack
    Scene scene;
    Text* money;
    HUDHandler* hud;
    Player* player;
};

// From 35, adding 15 gives 50 and spending 20 gives 30. Spending 31 is refused, as it is one more
// than is left, and the label must not move.
TEST_F(LevelEventsListenerTest, MoneyChangesReachTheHud) {
    player->gameObject().SetActive(true);
    MakeListener();
    scene.Step(0.25f);
    player->AddMoney(15);
    EXPECT_EQ(money->text, "50");
    EXPECT_TRUE(player->TrySpend(20));
    EXPECT_EQ(money->text, "30");
    EXPECT_FALSE(player->TrySpend(31));
    EXPECT_EQ(money->text, "30");
}

TEST_F(LevelEventsListenerTest, StartingMoneyIsShownWhicheverWakesFirst) {
    // Listener first: it hears the player's own announcement.
    MakeListener();
    player->gameObject().SetActive(true);
    EXPECT_EQ(money->text, "35");
}

// The player's announcement came before anyone listened, so the listener has to fetch the current
// amount itself.
TEST_F(LevelEventsListenerTest, StartingMoneyIsShownWhenThePlayerWokeEarlier) {
    player->gameObject().SetActive(true);
    MakeListener();
    scene.Step(0.25f);
    EXPECT_EQ(money->text, "35");
}

TEST_F(LevelEventsListenerTest, CapsTheFrameRateAtSixty) {
    // Set to another value first, so that the 60 can only come from the listener.
    scene.clock().targetFrameRate = -1;
    MakeListener();
    EXPECT_EQ(scene.clock().targetFrameRate, 60);
}

// The player has 36 after the last call, but the label keeps 35 because no one passes the change
// on.
TEST_F(LevelEventsListenerTest, DestroyedListenerStopsListening) {
    player->gameObject().SetActive(true);
    LevelEventsListener* l = MakeListener();
    scene.Step(0.25f);
    ASSERT_EQ(player->MoneyChanged.ListenerCount(), 1u);
    scene.Destroy(l->gameObject());
    scene.Step(0.25f);
    EXPECT_EQ(player->MoneyChanged.ListenerCount(), 0u);
    player->AddMoney(1);
    EXPECT_EQ(money->text, "35");
}

}  // namespace
}  // namespace ts
