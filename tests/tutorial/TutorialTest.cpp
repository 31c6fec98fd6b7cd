// The guided first play on the game's own shop: the steps in their order with their texts, camera
// cuts and arrows, the money steps, the restore of a stage, the hints it gives the gift counter
// and the part buttons; and the autopilot, playing as a new player, passing every stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../autopilot/ShopRun.h"
#include "constructor/ToyButtonsHandler.h"
#include "customers/CustomersHandler.h"
#include "customers/GiftBoxesZone.h"
#include "persistence/LoadingScreen.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "progression/BuyZone.h"
#include "persistence/SaveLoadSystem.h"
#include "shopfloor/CashMachineMarker.h"
#include "tutorial/TutorialHandler.h"
#include "ui/CamerasHandler.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/Toy.h"
#include "world/Zone.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

struct Guided {
    ShopRun run{7, false};
    Scene& scene = run.scene;
    TutorialHandler* tutorial = scene.FindObjectOfType<TutorialHandler>(true);
    Player* player = scene.FindObjectOfType<Player>();
    CamerasHandler* cameras = scene.FindObjectOfType<CamerasHandler>();
    CustomersHandler* customers = scene.FindObjectOfType<CustomersHandler>();
    std::vector<int> stages;
    int freePlay = 0;

    Guided() {
        tutorial->AddStageCompletedListener([this](int s) { stages.push_back(s); });
        tutorial->AddFreePlayStartedListener([this] { ++freePlay; });
    }
    bool Shown(const char* id) const {
        const GameObject* go = scene.FindObjectByStableId(id);
        return go && go->activeInHierarchy();
    }
    bool Live(const Ref<VirtualCamera>& cam) const {
        const VirtualCamera* c = cam.Get();
        const VirtualCamera* p = cameras->_playerCamera.Get();
        return c && p && c->Priority() > p->Priority();
    }
    Toy* MakeToy() {
        Toy* toy = scene.CreateObject("Toy").AddComponent<Toy>();
        toy->Init(PortableType::BlueToy, 5, nullptr, nullptr, nullptr);
        return toy;
    }
    // The zones the guided play reveals, as the shop's content places them.
    GameObject& Object(const char* id) {
        GameObject* go = scene.FindObjectByStableId(id);
        EXPECT_NE(go, nullptr) << id;
        return *go;
    }
};

// The shop's purchase zones of the cashier, of the upgrades desk and of the gift counter's
// worker: hidden until the guided play reveals them.
constexpr const char* kCashierZone = "buy-cashier-1";
constexpr const char* kUpgradesZone = "buy-upgrades";
constexpr const char* kGiftWorkerZone = "buy-gift-worker";

TEST(Tutorial, TheFirstToyUpAndDownLeadsToTheGuidedCustomer) {
    Guided g;
    g.run.Seconds(5.0);
    EXPECT_TRUE(g.Shown("tutorial-arrow-terminal"));
    Container* stack = g.player->PlayerInventory.Get();
    stack->_transferSpeed = 0.0f;
    // Picked up: stage 2, the arrow moves from the terminal on.
    ASSERT_TRUE(stack->TryAdd(g.MakeToy(), TransferType::MoveTo));
    g.run.Frame();
    EXPECT_EQ(g.stages, (std::vector<int>{2}));
    EXPECT_FALSE(g.Shown("tutorial-arrow-terminal"));
    EXPECT_TRUE(g.Shown("tutorial-arrow-tray"));
    EXPECT_FALSE(g.Shown(kCashierZone));
    // Put down: the guided customer, the text and the entrance camera, then stage 3; the
    // cashier's purchase zone is for sale from here on.
    const int before = g.run.stats->customersSpawned;
    ASSERT_NE(stack->Take(PortableType::BlueToy), nullptr);
    g.run.Frame();
    EXPECT_EQ(g.run.stats->customersSpawned, before + 1);
    EXPECT_TRUE(g.Shown(kCashierZone));
    EXPECT_TRUE(ZonesHandler::IsUsable(g.Object(kCashierZone).GetComponent<BuyZone>()));
    EXPECT_TRUE(g.Shown("tutorial-meet-text"));
    EXPECT_TRUE(g.Live(g.cameras->_shopEntranceCamera));
    EXPECT_TRUE(g.Shown("tutorial-arrow-shelf"));
    g.run.Seconds(2.9);
    EXPECT_EQ(g.stages, (std::vector<int>{2}));
    g.run.Seconds(0.2);
    EXPECT_EQ(g.stages, (std::vector<int>{2, 3}));
    EXPECT_FALSE(g.Shown("tutorial-meet-text"));
    EXPECT_FALSE(g.Live(g.cameras->_shopEntranceCamera));
    // Each step happens once: a second toy up and down changes nothing.
    ASSERT_TRUE(stack->TryAdd(g.MakeToy(), TransferType::MoveTo));
    g.run.Frame();
    ASSERT_NE(stack->Take(PortableType::BlueToy), nullptr);
    g.run.Seconds(3.5);
    EXPECT_EQ(g.stages, (std::vector<int>{2, 3}));
    EXPECT_EQ(g.run.stats->customersSpawned, before + 1);
}

TEST(Tutorial, TheFirstCustomerAtTheDeskShowsTheCashHintOnce) {
    Guided g;
    g.run.Seconds(5.0);
    CashMachineMarker* desk = g.scene.FindObjectOfType<CashMachineMarker>();
    desk->NotifyCustomerWaiting();
    g.run.Frame();
    EXPECT_TRUE(g.Shown("tutorial-cash-text"));
    EXPECT_TRUE(g.Shown("tutorial-arrow-desk"));
    EXPECT_TRUE(g.Live(g.cameras->_cashMachineCamera));
    g.run.Seconds(3.1);
    EXPECT_EQ(g.stages, (std::vector<int>{4}));
    EXPECT_FALSE(g.Shown("tutorial-cash-text"));
    EXPECT_FALSE(g.Live(g.cameras->_cashMachineCamera));
    desk->NotifyCustomerWaiting();
    g.run.Seconds(0.5);
    EXPECT_FALSE(g.Shown("tutorial-cash-text"));
}

TEST(Tutorial, MoneyStartsTheCustomersOnceAndFiftyEndsTheGuidedPlay) {
    Guided g;
    GameObject& upgrades = g.Object(kUpgradesZone);
    g.run.Seconds(5.0);
    EXPECT_FALSE(g.customers->IsSpawning());
    g.player->SetMoney(10);
    g.player->MoneyCollected.Raise();
    EXPECT_TRUE(g.customers->IsSpawning());
    EXPECT_TRUE(g.tutorial->_isSpawningStarted);
    g.player->MoneyCollected.Raise();  // still short of 50: listening goes on, no second loop
    EXPECT_FALSE(upgrades.activeSelf());
    g.player->SetMoney(60);
    g.player->MoneyCollected.Raise();
    EXPECT_TRUE(upgrades.activeSelf());
    g.run.Seconds(1.1);
    EXPECT_TRUE(g.Live(g.cameras->_upgradesCamera));
    g.run.Seconds(3.0);
    EXPECT_EQ(g.stages, (std::vector<int>{5, 6, 7}));
    EXPECT_FALSE(g.Live(g.cameras->_upgradesCamera));
    EXPECT_EQ(g.freePlay, 0);
    g.run.Seconds(1.0);
    EXPECT_EQ(g.freePlay, 1);
    EXPECT_TRUE(g.tutorial->_isFreePlay);
    // Revealed once: hiding it again and collecting more does not bring it back.
    upgrades.SetActive(false);
    g.player->MoneyCollected.Raise();
    g.run.Seconds(6.0);
    EXPECT_FALSE(upgrades.activeSelf());
    EXPECT_EQ(g.stages, (std::vector<int>{5, 6, 7}));
}

TEST(Tutorial, ARestoredStageRevealsItsZonesAtOnce) {
    struct Case {
        int stage;
        bool cashier, upgrades, spawning;
        std::vector<int> announced;
    };
    const Case cases[] = {
        {0, false, false, false, {}},
        {2, false, false, false, {1, 2}},
        {3, false, false, true, {1, 2, 3}},
        {4, true, false, true, {1, 2, 3, 4}},
        {7, true, true, true, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        Guided g;
        g.scene.preferences().SetInt("Tutorial_stages", c.stage);
        g.run.Frame();
        EXPECT_EQ(g.stages, c.announced);
        EXPECT_EQ(g.Shown(kCashierZone), c.cashier);
        EXPECT_EQ(g.Shown(kUpgradesZone), c.upgrades);
        EXPECT_FALSE(g.Shown(kGiftWorkerZone));
        EXPECT_EQ(g.customers->IsSpawning(), c.spawning);
        EXPECT_EQ(g.tutorial->_isSpawningStarted, c.spawning);
        EXPECT_FALSE(g.Shown("tutorial-meet-text") || g.Shown("tutorial-cash-text"));
        // Stage 3 and on: no arrow is left up.
        if (c.stage >= 3) {
            for (const char* id : {"tutorial-arrow-terminal", "tutorial-arrow-tray", "tutorial-arrow-shelf"})
                EXPECT_FALSE(g.Shown(id)) << id;
        }
    }
}

TEST(Tutorial, TheFirstZonesForSaleTakeTheArrowOnEvenWhenRestored) {
    {
        Guided g;
        g.scene.preferences().SetInt("Tutorial_stages", 3);
        g.run.Frame();
        EXPECT_TRUE(g.Shown("tutorial-arrow-buy-shelf"));
        BuyZone* shelfForSale = g.scene.FindObjectByStableId("buy-red-shelf-1")->GetComponent<BuyZone>();
        shelfForSale->Buy(false);
        g.run.Frame();
        EXPECT_FALSE(g.Shown("tutorial-arrow-buy-shelf"));
        EXPECT_TRUE(g.Shown("tutorial-arrow-buy-line"));
    }
    {
        // Bought before the stage comes back: the arrow still ends on the next zone for sale.
        Guided g;
        g.scene.preferences().SetInt("Player_money", 10);
        g.scene.preferences().SetString("Bought_zones", "0-");
        g.scene.preferences().SetInt("Tutorial_stages", 7);
        g.run.Frame();
        for (const char* id : {"tutorial-arrow-terminal", "tutorial-arrow-tray", "tutorial-arrow-shelf", "tutorial-arrow-buy-shelf"})
            EXPECT_FALSE(g.Shown(id)) << id;
        EXPECT_TRUE(g.Shown("tutorial-arrow-buy-line"));
    }
}

// The guided play's timings are the shop's: other ones move its last steps along with them.
TEST(Tutorial, TheEndOfTheGuidedPlayKeepsTheShopsTimings) {
    Guided g;
    g.tutorial->_upgradesCameraDelay = 2.0f;
    g.tutorial->_upgradesCameraSeconds = 6.0f;
    g.tutorial->_freePlayDelay = 8.0f;
    g.run.Seconds(5.0);
    g.player->SetMoney(60);
    g.player->MoneyCollected.Raise();
    g.run.Seconds(1.8);
    EXPECT_FALSE(g.Live(g.cameras->_upgradesCamera));
    g.run.Seconds(0.4);
    EXPECT_TRUE(g.Live(g.cameras->_upgradesCamera));
    g.run.Seconds(3.6);  // 5.8 s
    EXPECT_TRUE(g.stages.empty());
    g.run.Seconds(0.4);
    EXPECT_EQ(g.stages, (std::vector<int>{5, 6, 7}));
    EXPECT_FALSE(g.Live(g.cameras->_upgradesCamera));
    g.run.Seconds(1.6);  // 7.8 s
    EXPECT_EQ(g.freePlay, 0);
    g.run.Seconds(0.4);
    EXPECT_EQ(g.freePlay, 1);
}

TEST(Tutorial, TheGiftCounterShowWaitsAndZoomsAsTheShopSays) {
    Guided g;
    g.run.Seconds(5.0);
    g.tutorial->_giftShowDelay = 1.0f;
    g.tutorial->_giftShowZoom = 55.0f;
    g.tutorial->ShowGiftZone(&g.scene.FindObjectByStableId("gift")->transform());
    // The pre-delay, then half a second of widening before the show camera takes over.
    g.run.Seconds(1.4);
    EXPECT_FALSE(g.Live(g.cameras->_changableCamera));
    g.run.Seconds(0.2);
    EXPECT_TRUE(g.Live(g.cameras->_changableCamera));
    g.run.Seconds(1.5);  // and a second's zoom after another half second
    EXPECT_FLOAT_EQ(g.cameras->_changableCamera->FieldOfView(), 55.0f);
}

// Timings out of range are put back to the shop's usual ones, each with one warning.
TEST(Tutorial, TimingsOutOfRangeAreRefusedWithAWarningEach) {
    const LogCapture log(LogLevel::Warning);
    Scene scene;
    GameObject& o = scene.CreateObject("Tutorial");
    o.SetActive(false);
    auto* tutorial = o.AddComponent<TutorialHandler>();
    tutorial->_upgradesCameraDelay = -1.0f;
    tutorial->_upgradesCameraSeconds = -4.0f;
    tutorial->_freePlayDelay = -0.5f;
    tutorial->_giftShowDelay = -2.0f;
    tutorial->_giftShowZoom = 0.0f;
    o.SetActive(true);
    EXPECT_EQ(tutorial->_upgradesCameraDelay, 1.0f);
    EXPECT_EQ(tutorial->_upgradesCameraSeconds, 4.0f);
    EXPECT_EQ(tutorial->_freePlayDelay, 5.0f);
    EXPECT_EQ(tutorial->_giftShowDelay, 0.0f);
    EXPECT_EQ(tutorial->_giftShowZoom, 40.0f);
    for (const char* refused : {"_upgradesCameraDelay -1.000000 is not at least 0", "_upgradesCameraSeconds -4.000000 is not at least 0",
                                "_freePlayDelay -0.500000 is not at least 0", "_giftShowDelay -2.000000 is not at least 0",
                                "_giftShowZoom 0.000000 is not above 0"})
        EXPECT_EQ(log.Count(refused), 1) << refused << "\n" << ::testing::PrintToString(log.lines);
}

TEST(Tutorial, TheGiftCounterHintShowsItsTextForAWhile) {
    Guided g;
    g.run.Seconds(5.0);
    Transform* point = &g.scene.FindObjectByStableId("gift")->transform();
    g.tutorial->ShowGiftZone(point);
    g.run.Frame();
    EXPECT_TRUE(g.Shown("gift-text"));
    g.run.Seconds(3.1);
    EXPECT_FALSE(g.Shown("gift-text"));
}

TEST(Tutorial, ServingTheGiftCounterRevealsItsWorkersZoneUnlessAWorkerIsThere) {
    {
        Guided g;
        g.run.Seconds(5.0);
        GiftBoxesZone* counter = g.scene.FindObjectOfType<GiftBoxesZone>();
        ASSERT_NE(counter, nullptr);
        EXPECT_FALSE(g.Shown(kGiftWorkerZone));
        counter->ScheduleWorkerHint();
        g.run.Seconds(1.9);
        EXPECT_FALSE(g.Shown(kGiftWorkerZone));
        g.run.Seconds(0.2);
        EXPECT_TRUE(g.Shown(kGiftWorkerZone));
        // For sale as any zone: paid in full, it hires the worker.
        BuyZone* zone = g.Object(kGiftWorkerZone).GetComponent<BuyZone>();
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(ZonesHandler::IsUsable(zone));
        zone->Buy(false);
        g.run.Seconds(1.0);
        EXPECT_TRUE(counter->IsStaffed());
    }
    {
        Guided g;
        g.run.Seconds(5.0);
        GiftBoxesZone* counter = g.scene.FindObjectOfType<GiftBoxesZone>();
        counter->AssignCashier();
        counter->ScheduleWorkerHint();
        g.run.Seconds(3.0);
        EXPECT_FALSE(g.Shown(kGiftWorkerZone));
    }
}

TEST(Tutorial, ARestoredStageLeavesBoughtZonesBought) {
    // The cashier's (4), the upgrades desk's (2) and the gift worker's (6) zones bought before:
    // the stage's reveals must not put them up for sale a second time.
    Guided g;
    g.scene.preferences().SetInt("Player_money", 10);
    g.scene.preferences().SetString("Bought_zones", "0-1-2-3-4-5-6-");
    g.scene.preferences().SetInt("Tutorial_stages", 7);
    g.run.Frame();
    for (const char* id : {kCashierZone, kUpgradesZone, kGiftWorkerZone}) EXPECT_FALSE(g.Shown(id)) << id;
    g.tutorial->UnlockGiftZoneWorker();
    g.run.Frame();
    EXPECT_FALSE(g.Shown(kGiftWorkerZone));
    EXPECT_EQ(g.scene.FindObjectOfType<ZonesHandler>()->BoughtZoneIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(Tutorial, PartOffersWaitForTheCustomersStep) {
    Guided g;
    const ToyButtonsHandler* buttons = g.scene.FindObjectOfType<ToyButtonsHandler>(true);
    ASSERT_NE(buttons, nullptr);
    g.run.Frame();
    EXPECT_FALSE(buttons->IsTutorialCustomersStepPassed());
    g.tutorial->RestoreStage(3);
    EXPECT_TRUE(buttons->IsTutorialCustomersStepPassed());
}

TEST(Tutorial, ANewPlayerBotPassesEveryStageInOrderAndSellsWithinNinetySeconds) {
    ShopRun run(7);
    run.Seconds(150.0);
    const GameStats& g = *run.stats;
    double last = 0.0;
    for (size_t stage = 1; stage <= 7; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_TRUE(g.tutorialStages[stage]);
        EXPECT_GE(*g.tutorialStages[stage], last);
        last = *g.tutorialStages[stage];
    }
    ASSERT_TRUE(g.firstSale);
    EXPECT_LE(*g.firstSale, 90.0);
}

TEST(LoadingScreen, FiveQuickStepsFillTheBarAndFadeOnce) {
    ShopRun run(7, false);
    SaveLoadSystem* save = run.scene.FindObjectOfType<SaveLoadSystem>();
    LoadingScreen* cover = run.scene.FindObjectOfType<LoadingScreen>();
    ASSERT_TRUE(save && cover);
    const Slider* bar = cover->_loadingSlider.Get();
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
    // Before the save's own chain raises its first (at 0.8 s).
    for (int i = 0; i < 4; ++i) save->ConveyorRestored.Raise(PortableType::BlueToy);
    run.Seconds(0.5);
    EXPECT_NEAR(bar->value(), 0.8f, 1e-4f);
    EXPECT_TRUE(cover->gameObject().activeSelf());  // fewer than five: the cover stays
    EXPECT_FALSE(cover->IsFading());
    save->ConveyorRestored.Raise(PortableType::PurpleToy);
    save->ConveyorRestored.Raise(PortableType::PurpleToy);
    EXPECT_TRUE(cover->IsFading());
    run.Seconds(0.6);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    EXPECT_FALSE(cover->gameObject().activeSelf());
}

TEST(LoadingScreen, TheCoverIsDownAboutFourSecondsAfterTheStart) {
    ShopRun run(7, false);
    const LoadingScreen* cover = run.scene.FindObjectOfType<LoadingScreen>();
    run.Seconds(4.0);
    EXPECT_TRUE(cover->gameObject().activeSelf());
    run.Seconds(0.6);
    EXPECT_FALSE(cover->gameObject().activeSelf());
}

}  // namespace
}  // namespace ts::test
