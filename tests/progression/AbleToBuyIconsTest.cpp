// The marker beside a conveyor: lit while a head of its colour is affordable, and the one-time
// glow the first time the shop has a given number of conveyors.
#include <gtest/gtest.h>

#include <string>

#include "constructor/ConstructorStates.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "platform/Preferences.h"
#include "platform/TweenAnimation.h"
#include "platform/ui/Image.h"
#include "progression/AbleToBuyIcons.h"
#include "shopfloor/ConveyorZone.h"
#include "ui/LevelEventsListener.h"
#include "ProgressionRig.h"

namespace ts {
namespace {

using namespace testing_progression;

// Sets up a small shop, with three heads for sale, a wallet and a listener that links them, then
// wakes a blue marker and reads its state back. Each test stores its keys and sets the money
// before calling MakeMarker, because the marker's first state depends on both. Later changes reach
// it through Refresh, an unlocked head, a new conveyor or ProductionStarted. The fx and tip
// pointers follow the latest marker, so they are null until MakeMarker has run.
class AbleToBuyIconsTest : public ::testing::Test, public ProgressionRig {
protected:
    AbleToBuyIconsTest() {
        GameObject& c = scene.CreateObject("Constructor");
        // Kept inactive until the fields below are filled, so the components wake with their links
        // in place.
        c.SetActive(false);
        states = c.AddComponent<ConstructorStates>();
        toyTemplate = c.AddComponent<ToyTemplate>();
        // The prices leave gaps for the tests: 20 buys only the red head, 60 also buys the first
        // blue one, and 500 stays out of reach.
        blueHead = MakeHead("BlueHead", PortableType::BlueToy, 50);
        dearBlueHead = MakeHead("DearBlueHead", PortableType::BlueToy, 500);
        redHead = MakeHead("RedHead", PortableType::RedToy, 10);
        toyTemplate->HeadButtons = {blueHead, dearBlueHead, redHead};
        auto* level = c.AddComponent<LevelEventsListener>();
        level->ToyTemplate = toyTemplate;
        level->ConstructorStates = states;
        level->_player = player;
        c.SetActive(true);
        Frames(1);
    }
    ToyPartButton* MakeHead(const char* name, PortableType colour, int cost) {
        GameObject& o = scene.CreateObject(name);
        o.SetActive(false);
        auto* b = o.AddComponent<ToyPartButton>();
        b->_partType = PartType::Head;
        b->_portableType = colour;
        b->_cost = cost;
        o.SetActive(true);
        return b;
    }
    // The component goes onto an active object, so its type is set only after AddComponent has
    // returned.
    void AddConveyor() {
        GameObject& o = scene.CreateObject("Conveyor");
        o.AddComponent<ConveyorZone>()->_toysType = PortableType::BlueToy;
    }
    // A blue marker with its picture, pulse, floor effect and hint, woken now.
    AbleToBuyIcons& MakeMarker() {
        GameObject& o = scene.CreateObject("AbleToBuy");
        o.SetActive(false);
        auto* marker = o.AddComponent<AbleToBuyIcons>();
        GameObject& picture = scene.CreateObject("FullToy", &o.transform());
        auto* image = picture.AddComponent<Image>();
        // White is the unlit colour the tests expect to see again when the marker goes dark.
        image->SetColor(Color::White());
        picture.AddComponent<TweenAnimation>();
        marker->_fullToy = image;
        fx = &scene.CreateObject("ZoneFX", &o.transform());
        fx->SetActive(false);
        tip = &scene.CreateObject("Tip", &o.transform());
        tip->SetActive(false);
        marker->_zoneFX = fx;
        marker->_tipToBuy = tip;
        marker->_portableType = PortableType::BlueToy;
        marker->_ableToBuyColor = Color::Green();
        o.SetActive(true);
        Frames(1);
        return *marker;
    }
    Color PictureColour(const AbleToBuyIcons& m) const { return m._fullToy->color; }

    ConstructorStates* states;
    ToyTemplate* toyTemplate;
    ToyPartButton* blueHead;
    ToyPartButton* dearBlueHead;
    ToyPartButton* redHead;
    GameObject* fx = nullptr;
    GameObject* tip = nullptr;
};

TEST_F(AbleToBuyIconsTest, LightsWhileAHeadOfItsColourIsAffordable) {
    // The scene has no conveyor here, so the count that ends the key is 0.
    scene.preferences().SetInt("FirstBoughtConveyor0", 1);  // no first glow in this test
    player->SetMoney(20);  // enough for the red head only
    AbleToBuyIcons& marker = MakeMarker();
    EXPECT_FALSE(marker.AnyAffordable());
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(PictureColour(marker), Color::White());

    player->SetMoney(60);
    // New money alone does not update the marker, so the refresh is asked for.
    marker.Refresh();
    EXPECT_TRUE(marker.AnyAffordable());
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(PictureColour(marker), Color::Green());

    // Bought, the head is no longer for sale; the dearer one is out of reach.
    blueHead->Unlock(false);
    // No Refresh comes before this check: the unlock itself has to update the marker.
    EXPECT_FALSE(marker.AnyAffordable());
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(PictureColour(marker), Color::White());
}

TEST_F(AbleToBuyIconsTest, ANewZoneRefreshesTheMarker) {
    scene.preferences().SetInt("FirstBoughtConveyor0", 1);
    player->SetMoney(0);
    AbleToBuyIcons& marker = MakeMarker();
    player->SetMoney(100);
    // 100 would pay for the 50 head, but the marker still holds its answer from when the wallet
    // was empty.
    EXPECT_FALSE(marker.AnyAffordable());
    scene.preferences().SetInt("FirstBoughtConveyor1", 1);
    AddConveyor();
    // No frame runs after AddConveyor, so the refresh has to happen while the conveyor is being
    // added.
    EXPECT_TRUE(marker.AnyAffordable());
}

TEST_F(AbleToBuyIconsTest, TheFirstGlowShowsOncePerNumberOfConveyors) {
    struct Case {
        const char* what;
        int conveyors;
        bool keyStored;
        bool tutorialDone;
        bool glows;
        bool tip;
    };
    const Case cases[] = {
        {"a new conveyor count glows", 1, false, false, true, false},
        {"the hint joins once the blue tutorial is done", 1, false, true, true, true},
        {"a count seen before does not glow", 1, true, true, false, false},
        {"two conveyors have their own key", 2, false, false, true, false},
    };
    for (const Case& c : cases) {
        // The first three cases share FirstBoughtConveyor1; left in the store by the first, it
        // would stop the second from glowing.
        scene.preferences().DeleteAll();
        // Fresh conveyors for the case's count.
        for (ConveyorZone* z : scene.FindObjectsOfType<ConveyorZone>()) scene.Destroy(z->gameObject());
        // Destroyed conveyors go at the end of the frame; without this one, the last case would
        // count the old conveyor with its own two.
        Frames(1);
        for (int i = 0; i < c.conveyors; ++i) AddConveyor();
        const std::string key = "FirstBoughtConveyor" + std::to_string(c.conveyors);
        if (c.keyStored) scene.preferences().SetInt(key, 1);
        if (c.tutorialDone) scene.preferences().SetInt("IsBlueTutorialFinished", 1);
        // With nothing affordable, any light must come from the first glow.
        player->SetMoney(0);
        AbleToBuyIcons& marker = MakeMarker();
        EXPECT_EQ(marker.FirstHighlight(), c.glows) << c.what;
        EXPECT_EQ(fx->activeSelf(), c.glows) << c.what;
        EXPECT_EQ(marker.IsHighlighted(), c.glows) << c.what;
        EXPECT_EQ(tip->activeSelf(), c.tip) << c.what;
        // Holds in every case: the key was either stored above or written by the marker as it
        // glowed.
        EXPECT_TRUE(scene.preferences().HasKey(key)) << c.what;
        scene.Destroy(marker.gameObject());
        Frames(1);
    }
}

TEST_F(AbleToBuyIconsTest, StartingProductionEndsTheFirstGlow) {
    AddConveyor();
    scene.preferences().SetInt("IsBlueTutorialFinished", 1);
    player->SetMoney(0);
    AbleToBuyIcons& marker = MakeMarker();
    // Without these two checks, a glow that never began would pass the ones after the event.
    ASSERT_TRUE(marker.FirstHighlight());
    ASSERT_TRUE(tip->activeSelf());
    states->ProductionStarted.Raise();
    EXPECT_FALSE(marker.FirstHighlight());
    EXPECT_FALSE(tip->activeSelf());
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_FALSE(marker.IsHighlighted());
}

}  // namespace
}  // namespace ts
