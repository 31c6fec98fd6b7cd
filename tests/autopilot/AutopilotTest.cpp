// The autopilot's hands and habits: its thumb steers the character through the joystick, its
// finger presses and scrolls the interface, it plays through those alone, and it reads the stick
// against whatever way the camera looks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ShopRun.h"
#include "boosters/Boosters.h"
#include "boosters/OfferWindow.h"
#include "constructor/TerminalPopup.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "monetisation/SettingsPopup.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/Transform.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "shopfloor/ConveyorZone.h"
#include "ui/CamerasHandler.h"
#include "ui/InputHandler.h"
#include "world/Player.h"
#include "world/Toy.h"

namespace ts::test {
namespace {

glm::vec3 PlayerAt(Scene& scene) { return scene.FindObjectOfType<Player>()->transform().position(); }

// Frames in which the fingers go on with their gesture, as the autopilot's tick does.
void Frames(ShopRun& run, Fingers& fingers, int n) {
    for (int i = 0; i < n; ++i) {
        fingers.Update();
        run.Frame();
    }
}

TEST(Fingers, TheThumbSteersTheCharacterTheWayTheStickPoints) {
    // The shop's camera looks along +Z: up on the stick is +Z on the floor, right is +X.
    struct Case {
        glm::vec2 stick;
        glm::vec3 expected;
    };
    const Case cases[] = {{{1, 0}, {1, 0, 0}}, {{-1, 0}, {-1, 0, 0}}, {{0, 1}, {0, 0, 1}}, {{0, -1}, {0, 0, -1}},
                          {{0.7071f, 0.7071f}, {0.7071f, 0, 0.7071f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y);
        ShopRun run(7, false);
        Fingers fingers(run.scene);
        run.PastLoading();
        run.Seconds(0.2);  // the camera has found the character
        const glm::vec3 start = PlayerAt(run.scene);
        for (int i = 0; i < 15; ++i) {
            fingers.Steer(c.stick);
            run.Frame();
        }
        const glm::vec3 moved = PlayerAt(run.scene) - start;
        EXPECT_GT(glm::length(moved), 0.5f);
        EXPECT_GT(glm::dot(glm::normalize(moved), c.expected), 0.97f);
        // Lifting the thumb stops it.
        fingers.ReleaseStick();
        run.Frame();
        const glm::vec3 stopped = PlayerAt(run.scene);
        run.Seconds(0.3);
        EXPECT_LT(glm::length(PlayerAt(run.scene) - stopped), 1e-4f);
        EXPECT_FALSE(fingers.IsSteering());
    }
}

// The constructor screen opened as its conveyor would open it, settled.
struct OpenConstructor {
    ShopRun run{7, false};
    TerminalPopup* terminal = nullptr;
    int handed = 0;
    OpenConstructor() {
        run.AsReturningPlayer();
        run.PastLoading();
        run.Seconds(0.1);
        terminal = run.scene.FindObjectOfType<TerminalPopup>(true);
        terminal->Open([this](Toy*) { ++handed; }, PortableType::BlueToy);
        run.Seconds(1.0);
    }
    RectTransform* Rect(const char* id) const {
        return run.scene.FindObjectByStableId(id)->GetComponent<RectTransform>();
    }
};

TEST(Fingers, ATapPressesTheButtonUnderIt) {
    OpenConstructor screen;
    Fingers fingers(screen.run.scene);
    // Beside the exit button nothing is pressed; on it the screen closes.
    fingers.Tap(screen.Rect("terminal-exit")->UiCenter() + glm::vec2(0.0f, 60.0f));
    Frames(screen.run, fingers, 6);
    EXPECT_TRUE(screen.terminal->IsShown);
    fingers.Tap(screen.Rect("terminal-exit")->UiCenter());
    EXPECT_TRUE(fingers.Busy());
    Frames(screen.run, fingers, 6);
    EXPECT_FALSE(fingers.Busy());
    EXPECT_FALSE(screen.terminal->IsShown);
    EXPECT_EQ(screen.handed, 0);
}

// The finger goes down a frame after the tap was aimed: a tap aimed at a button lands only if
// that button is still what lies under the finger by then.
TEST(Fingers, AnAimedTapLandsOnlyOnWhatItWasAimedAt) {
    {
        SCOPED_TRACE("nothing in the way: the aimed button is pressed");
        OpenConstructor screen;
        Fingers fingers(screen.run.scene);
        RectTransform* exit = screen.Rect("terminal-exit");
        fingers.Tap(exit->UiCenter(), &exit->gameObject());
        Frames(screen.run, fingers, 6);
        EXPECT_FALSE(screen.terminal->IsShown);
        EXPECT_EQ(fingers.tapsWithdrawn(), 0);
    }
    {
        SCOPED_TRACE("a full-screen ad came up over it: neither the button nor the ad is pressed");
        OpenConstructor screen;
        Fingers fingers(screen.run.scene);
        RectTransform* exit = screen.Rect("terminal-exit");
        auto* overlay = screen.run.scene.FindObjectOfType<AdOverlay>(true);
        ASSERT_NE(overlay, nullptr);
        Button* cover = overlay->_adButton.Get();
        ASSERT_NE(cover, nullptr);
        int coverClicks = 0;
        cover->onClick.Add([&coverClicks] { ++coverClicks; });
        fingers.Tap(exit->UiCenter(), &exit->gameObject());
        overlay->Present(true, 15.0f);
        Frames(screen.run, fingers, 6);
        EXPECT_TRUE(screen.terminal->IsShown);
        EXPECT_EQ(coverClicks, 0);
        EXPECT_EQ(fingers.tapsWithdrawn(), 1);
        EXPECT_FALSE(fingers.Busy());
    }
    {
        // What a headless game did after every ad: the ad closed itself as the finger came
        // down on its close button, and the settings button under it took the tap.
        SCOPED_TRACE("the ad closed meanwhile: the settings button under its close button is not pressed");
        ShopRun run(7, false);
        run.AsReturningPlayer();
        run.PastLoading();
        run.Seconds(0.5);
        Fingers fingers(run.scene);
        auto* overlay = run.scene.FindObjectOfType<AdOverlay>(true);
        auto* settings = run.scene.FindObjectOfType<SettingsPopup>(true);
        ASSERT_TRUE(overlay && settings && settings->_settingsPopup.Get());
        overlay->Present(false, 0.0f);
        run.Frame();
        const Button* close = overlay->_closeButton.Get();
        ASSERT_TRUE(close && close->gameObject().activeInHierarchy());
        const glm::vec2 point = close->GetComponent<RectTransform>()->UiCenter();
        fingers.Tap(point, &close->gameObject());
        overlay->Dismiss();
        Frames(run, fingers, 6);
        EXPECT_FALSE(settings->_settingsPopup->activeInHierarchy());
        EXPECT_EQ(fingers.tapsWithdrawn(), 1);
        // The same point, not aimed, is what the settings button takes (the case above is real).
        fingers.Tap(point);
        Frames(run, fingers, 6);
        EXPECT_TRUE(settings->_settingsPopup->activeInHierarchy());
    }
}

TEST(Fingers, ADragScrollsAStripByTheDistanceDragged) {
    for (const float dx : {-150.0f, 90.0f}) {
        SCOPED_TRACE(dx);
        OpenConstructor screen;
        Fingers fingers(screen.run.scene);
        RectTransform* view = screen.Rect("view-heads");
        RectTransform* content = screen.Rect("strip-heads");
        const float before = content->anchoredPosition().x;
        const glm::vec2 from{view->rect().center().x, view->rect().max.y - 3.0f};
        fingers.Drag(from, from + glm::vec2(dx, 0.0f), 4);
        Frames(screen.run, fingers, 10);
        EXPECT_NEAR(content->anchoredPosition().x - before, dx, 0.5f);
        EXPECT_TRUE(screen.terminal->IsShown);  // a drag clicks nothing
    }
}

// With the joystick deaf (its canvas takes no touches) and no screen open, the autopilot has no
// way to act: if it moved the character or started a line by any other means, this would show.
TEST(Autopilot, PlaysThroughTheScreenAlone) {
    ShopRun run(7);
    const InputHandler* input = run.scene.FindObjectOfType<InputHandler>();
    input->_inputCanvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    const glm::vec3 start = PlayerAt(run.scene);
    run.Seconds(45.0);
    EXPECT_LT(glm::length(PlayerAt(run.scene) - start), 0.01f);
    EXPECT_EQ(run.stats->toysProduced, 0);
    EXPECT_EQ(run.bot->productionsStarted(), 0);
}

// Turned a quarter to the right, the camera's up is the floor's +X: a bot that steered by world
// axes would walk the wrong way and never reach the line.
TEST(Autopilot, ReadsTheStickAgainstTheCamerasView) {
    for (const float yaw : {0.0f, 90.0f, 200.0f}) {
        SCOPED_TRACE(yaw);
        ShopRun run(7);
        VirtualCamera* cam = run.scene.FindObjectOfType<CamerasHandler>()->_playerCamera.Get();
        cam->transform().SetLocalEulerAngles({55.0f, yaw, 0.0f});
        const float rad = glm::radians(yaw);
        cam->_followOffset = glm::vec3(-std::sin(rad) * 10.2f, 14.5f, -std::cos(rad) * 10.2f);
        run.PastLoading();
        run.Seconds(20.0);
        EXPECT_EQ(run.bot->productionsStarted(), 1);
        EXPECT_GT(run.stats->toysProduced, 0);
    }
}

TEST(Autopilot, StartsTheLineThenWalksOffItsZone) {
    ShopRun run(7);
    const ConveyorZone* line = run.scene.FindObjectOfType<ConveyorZone>();
    const TerminalPopup* terminal = run.scene.FindObjectOfType<TerminalPopup>(true);
    run.PastLoading();
    run.Seconds(15.0);
    EXPECT_EQ(run.bot->productionsStarted(), 1);
    EXPECT_GE(run.bot->partsBought(), 1);  // the guided first head
    EXPECT_FALSE(terminal->IsShown);
    EXPECT_FALSE(line->HasPlayer());
}

}  // namespace
}  // namespace ts::test

namespace ts::test {
namespace {

// With rewarded advertisements available (here one that pays out at once), booster buttons
// slide in now and then: the autopilot taps one, takes the offer, and the booster runs.
TEST(Autopilot, TakesTheBoosterOffersItSees) {
    ShopRun run(7);
    Boosters* boosters = run.scene.FindObjectOfType<Boosters>();
    ASSERT_NE(boosters, nullptr);
    boosters->_isRewardedAvailable = true;
    int adsWatched = 0;
    boosters->AddRewardedAdRequestListener([&](int, const std::string&, const std::function<void()>& onRewarded) {
        ++adsWatched;
        onRewarded();
    });
    OfferWindow* offer = run.scene.FindObjectOfType<OfferWindow>(true);
    int shown = 0;
    offer->Shown.Add([&] { ++shown; });
    bool boosted = false;
    for (int s = 0; s < 240 && !boosted; ++s) {
        run.Seconds(1.0);
        for (BoosterType type : {BoosterType::SpeedBooster, BoosterType::MoneyBooster, BoosterType::StackBooster})
            boosted = boosted || boosters->IsBoosterActive(type);
    }
    EXPECT_TRUE(boosted);
    EXPECT_GE(shown, 1);
    EXPECT_EQ(adsWatched, shown);
    run.Seconds(1.0);
    EXPECT_FALSE(offer->_isOpen);  // answered, not left open
}

}  // namespace
}  // namespace ts::test

namespace ts::test {
namespace {

// A shop missing a piece (the constructor screen, the HUD, the desk, the line, the character)
// leaves the autopilot with less to do, never with a crash.
TEST(Autopilot, APieceMissingFromTheShopOnlyNarrowsWhatItDoes) {
    const char* missing[] = {"terminal", "hud", "desk", "line-blue", "player", "joystick", "toy-template"};
    for (const char* id : missing) {
        SCOPED_TRACE(id);
        ShopRun run(7, false);
        GameObject* piece = run.scene.FindObjectByStableId(id);
        ASSERT_NE(piece, nullptr);
        run.scene.Destroy(*piece);
        run.scene.FlushDestroyed();
        Autopilot bot(run.scene, 7);
        for (int f = 0; f < 60 * 60; ++f) {
            bot.Tick();
            run.scene.Step(ShopRun::kStep);
        }
        if (std::string(id) == "player") {
            EXPECT_EQ(bot.goal(), Autopilot::Goal::None);
        }
    }
    // Nothing at all to play.
    Scene empty;
    Autopilot bot(empty, 7);
    for (int f = 0; f < 60; ++f) {
        bot.Tick();
        empty.Step(ShopRun::kStep);
    }
    EXPECT_EQ(bot.goal(), Autopilot::Goal::None);
}

}  // namespace
}  // namespace ts::test

namespace ts::test {
namespace {

// A game restored from its save: the heads it owns were bought before this bot began to watch,
// so it never saw their prices. The line still makes the dearest of them, the one the screen
// opens on, and not the plainest.
TEST(Autopilot, OnARestoredGameTheLineKeepsTheDearestHeadOwned) {
    ShopRun run(7);
    const ToyTemplate* tpl = run.scene.FindObjectOfType<ToyTemplate>(true);
    ConveyorZone* line = run.scene.FindObjectOfType<ConveyorZone>();
    ASSERT_TRUE(tpl && line);
    std::vector<const ToyPartButton*> heads;
    for (const Ref<ToyPartButton>& b : tpl->HeadButtons)
        if (b && b->_portableType == line->_toysType) heads.push_back(b.Get());
    ASSERT_GE(heads.size(), 4u);
    std::string owned;
    for (size_t i = 0; i < 3; ++i) owned += std::to_string(heads[i]->SaveId()) + "-";
    Preferences& prefs = run.scene.preferences();
    prefs.SetString("Unlocked_parts", owned);
    prefs.SetInt("Player_money", 5);
    prefs.SetInt("Tutorial_stages", 7);
    prefs.SetInt("IsBlueTutorialFinished", 1);
    const int dearest = heads[2]->_priceForSale;
    ASSERT_GT(dearest, heads[0]->_priceForSale);

    std::vector<int> prices;
    line->ToyProduced.Add([&](ConveyorZone&, Toy& toy) { prices.push_back(toy.GetPrice()); });
    run.Seconds(120.0);
    EXPECT_GE(run.bot->productionsStarted(), 1) << "the bot never looked at the line's screen";
    ASSERT_FALSE(prices.empty());
    for (int price : prices) EXPECT_EQ(price, dearest);
}

}  // namespace
}  // namespace ts::test
