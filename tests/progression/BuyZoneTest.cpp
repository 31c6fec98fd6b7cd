// Buy zones: paying in portions, leaving unpaid, the purchase and its restore, the
// advertisement button, the camera show, and the amount still to pay that the save keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TweenAnimation.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/media/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/NewArea.h"
#include "ProgressionRig.h"
#include "TestSupport.h"
#include "ui/CamerasHandler.h"

namespace ts {
namespace {

using namespace testing_progression;

// Drives buy zones through a small scene in which one frame of 0.02 s is one pay tick. The tests
// put money in the wallet, call the zone's trigger handlers directly through Enter and Exit, step
// frames and then read events, counters and scene objects. Other tests skip payment and call Buy,
// where false stands for a purchase in play and true for one made while loading. A bought zone is
// destroyed at the end of its frame, so checks made after that rely on events and captured values,
// not on the zone itself.
class BuyZoneTest : public ::testing::Test, public ProgressionRig {};

// The expected ticks fit a portion of price / 40 rounded up, with the last portion cut to what
// remains. For 41 that is 2 a tick: 20 portions make 40, then 1 more, so 21 ticks. For 100 it is 3
// a tick: 33 portions make 99, then 1, so 34 ticks.
TEST_F(BuyZoneTest, APriceIsPaidInAboutFortyPortionsThenTheZoneIsBought) {
    struct Case {
        const char* what;
        int price;
        int ticks;
    };
    const Case cases[] = {
        {"price 0 is bought on the first tick", 0, 1},
        {"price 1 takes one tick", 1, 1},
        {"below 40 is paid 1 a tick", 39, 39},
        {"exactly 40 is paid 1 a tick", 40, 40},
        {"41 is paid 2 a tick, the last portion 1", 41, 21},
        {"100 is paid 3 a tick until 1 remains", 100, 34},
        {"4000 is paid 100 a tick", 4000, 40},
    };
    for (const Case& c : cases) {
        // Refilled for each case and far above the highest price, 4000, so the wallet does not
        // limit a portion.
        player->SetMoney(100000);
        BuyZone& zone = MakeBuyZone("Zone", c.price);
        int bought = 0;
        zone.Bought.Add([&](BuyZone&) { ++bought; });
        int ticks = 0;
        // Raised once per pay tick, so it serves as the tick counter. The zone of price 0 raises
        // it once too, although no money moves.
        zone.CostLeftChanged.Add([&](BuyZone&, int) { ++ticks; });
        Frames(1);
        Enter(zone);
        // The five spare frames would expose a payment or a second purchase after the price is
        // covered.
        Frames(c.ticks + 5);
        EXPECT_EQ(ticks, c.ticks) << c.what;
        EXPECT_EQ(bought, 1) << c.what;
        EXPECT_EQ(player->GetMoney(), 100000 - c.price) << c.what;
        Frames(1);
    }
}

TEST_F(BuyZoneTest, PriceOneHundredTakesPortionsOfThreeThenOne) {
    player->SetMoney(1000);
    BuyZone& zone = MakeBuyZone("Zone", 100);
    std::vector<int> portions;
    // The event reports what is left, not what was paid, so a portion is the drop since the
    // previous report. Starting from the full price makes the first one right: 100 - 97 = 3.
    int last = 100;
    zone.CostLeftChanged.Add([&](BuyZone&, int left) {
        portions.push_back(last - left);
        last = left;
    });
    Frames(1);
    EXPECT_EQ(zone.PayPerTick(), 3);
    Enter(zone);
    Frames(40);
    // 33 portions of 3 make 99, and the single 1 completes 100. The 40 frames leave six spare, in
    // which a further portion would lengthen the list.
    std::vector<int> expected(33, 3);
    expected.push_back(1);
    EXPECT_EQ(portions, expected);
}

TEST_F(BuyZoneTest, CostTextShowsWhatIsLeftToPay) {
    GameObject& label = scene.CreateObject("Label");
    auto* text = label.AddComponent<Text>();
    player->SetMoney(6);
    GameObject& o = scene.CreateObject("Zone");
    // Built by hand because MakeBuyZone activates the zone before returning it, and here the label
    // has to be in place before the zone wakes.
    o.SetActive(false);
    auto* trigger = o.AddComponent<CollidersTrigger>();
    trigger->_layerToInteract = 1 << kPlayerLayer;
    auto* zone = o.AddComponent<BuyZone>();
    zone->_collidersTrigger = trigger;
    zone->_delayBetweenAction = kFrame;
    zone->_isRepeatedAction = true;
    zone->_cost = 100;
    zone->_costText = text;
    o.SetActive(true);
    Frames(1);
    // Nothing has been paid yet, so the label was filled by the zone's own start and not by a
    // payment.
    EXPECT_EQ(text->text, "100");
    Enter(*zone);
    // 6 coins cover two portions of 3; the remaining frames find an empty wallet and leave the
    // text at 94.
    Frames(5);
    EXPECT_EQ(text->text, "94");
    EXPECT_EQ(zone->CostLeft(), 94);
    EXPECT_EQ(zone->PaidAmount(), 6);
}

// The portion is 3 but the wallet holds 2, so the zone takes 2 and 98 remain. Such a short payment
// does not make the exit count as unpaid; the full portion in
// LeavingAfterAFullPortionIsUnpaidOnceAndAVisitWithoutPayingIsNot does.
TEST_F(BuyZoneTest, APlayerWithLessThanAPortionPaysWhatHeHasAndLeavingThenIsNotUnpaid) {
    player->SetMoney(2);
    BuyZone& zone = MakeBuyZone("Zone", 100);
    int unpaid = 0;
    zone.LeftUnpaid.Add([&] { ++unpaid; });
    Frames(1);
    Enter(zone);
    Frames(5);
    EXPECT_EQ(player->GetMoney(), 0);
    EXPECT_EQ(zone.CostLeft(), 98);
    Exit(zone);
    EXPECT_EQ(unpaid, 0);
}

// With a price still open and an empty wallet a tick changes nothing, so listeners to
// CostLeftChanged are not called with an unchanged amount.
TEST_F(BuyZoneTest, APlayerWithNoMoneyLeavesTheZoneAsItWas) {
    player->SetMoney(0);
    BuyZone& zone = MakeBuyZone("Zone", 100);
    int changed = 0;
    zone.CostLeftChanged.Add([&](BuyZone&, int) { ++changed; });
    Frames(1);
    Enter(zone);
    Frames(10);
    Exit(zone);
    EXPECT_EQ(zone.CostLeft(), 100);
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(zone.IsBought());
}

TEST_F(BuyZoneTest, LeavingAfterAFullPortionIsUnpaidOnceAndAVisitWithoutPayingIsNot) {
    // Exactly one full portion. The first visit spends it and its exit raises LeftUnpaid; the
    // second visit has nothing to pay with, so the count has to stay at 1.
    player->SetMoney(3);
    BuyZone& zone = MakeBuyZone("Zone", 100);
    int unpaid = 0;
    zone.LeftUnpaid.Add([&] { ++unpaid; });
    Frames(1);
    Enter(zone);
    Frames(3);
    Exit(zone);
    EXPECT_EQ(unpaid, 1);
    Enter(zone);
    Frames(3);
    Exit(zone);
    EXPECT_EQ(unpaid, 1);
}

// A zone with every kind of unlock, and listeners that write down what happened in order.
class BuyZonePurchase : public BuyZoneTest {
protected:
    // Each object starts in the state opposite to the one the purchase should leave: the shelf
    // off, the wall on, the next zone off. No frame runs here, so a test can still change the zone
    // or restore it before its first frame.
    BuyZonePurchase() {
        room = &scene.CreateObject("Room");
        zoneTemplate = &MakeTemplate("CarrierSpawner");
        GameObject& areaObject = scene.CreateObject("Area2");
        area = areaObject.AddComponent<NewArea>();
        area->_areaNumber = 2;
        area->Opened.Add([this](int n) { log.push_back("Opened " + std::to_string(n)); });
        area->Restored.Add([this](int n) { log.push_back("Restored " + std::to_string(n)); });
        shown = &scene.CreateObject("Shelf");
        shown->SetActive(false);
        hidden = &scene.CreateObject("Wall");
        GameObject& lockedObject = scene.CreateObject("NextZone");
        lockedObject.SetActive(false);
        // A probe and not a plain object, so that a test can tell being switched on from being
        // told OnSpawned.
        locked = lockedObject.AddComponent<SpawnProbe>();
        spawnPoint = &scene.CreateObject("SpawnPoint").transform();
        spawnPoint->SetPosition({4, 0, 7});
        GameObject& fxObject = scene.CreateObject("BuyFX", &scene.PrefabRoot());
        fx = fxObject.AddComponent<ParticleSystem>();

        zone = &MakeBuyZone("BuyCarrier", 80, &room->transform());
        zone->SetAreaNumber(2);
        zone->_zoneToSpawn = zoneTemplate;
        zone->_spawnPoint = spawnPoint;
        zone->_objectsToShow = {shown};
        zone->_objectsToHide = {hidden};
        zone->_areaToOpen = area;
        zone->_zonesToUnlock = {locked};
        zone->_buyFX = fx;
        // The position in this list is the index that BoughtZoneIndices reports and
        // RestoreBoughtZones takes, so this zone is 0.
        zones->_allBuyZone = {zone};
        zone->Bought.Add([this](BuyZone&) { log.push_back("Bought"); });
        zone->BoughtByPlayer.Add([this] { log.push_back("BoughtByPlayer"); });
        zone->BoughtWithCost.Add([this](Zone* spawned, int cost) {
            log.push_back("BoughtWithCost " + (spawned ? spawned->gameObject().name : std::string("none")) + " " +
                          std::to_string(cost));
        });
        zones->BuyZoneBought.Add([this](BuyZone*) { log.push_back("Registry"); });
    }

    // Copies carry the template's name with "(Clone)" added, which keeps the template itself out
    // of the search. Returns null when no copy has been made.
    SpawnProbe* SpawnedCopy() const {
        GameObject* copy = scene.FindObjectByName("CarrierSpawner(Clone)");
        return copy ? copy->GetComponent<SpawnProbe>() : nullptr;
    }
    // Adds 1 for each particle system with the copy's exact name; the prefab "BuyFX" adds 0.
    int FxCopies() const {
        int n = 0;
        scene.ForEachComponent<ParticleSystem>([&](ParticleSystem& p) { n += p.gameObject().name == "BuyFX(Clone)"; });
        return n;
    }

    GameObject* room;
    SpawnProbe* zoneTemplate;
    NewArea* area;
    GameObject* shown;
    GameObject* hidden;
    SpawnProbe* locked;
    Transform* spawnPoint;
    ParticleSystem* fx;
    BuyZone* zone;
    std::vector<std::string> log;
};

TEST_F(BuyZonePurchase, ABuyByThePlayerRunsEveryStepInOrder) {
    // Exactly the price: 80 is paid 2 a tick, 40 ticks, and 45 frames leave five spare.
    player->SetMoney(80);
    Frames(1);
    Enter(*zone);
    Frames(45);

    // The last entry has no "(Clone)" in its name: BoughtWithCost hands over the template, not the
    // placed copy.
    const std::vector<std::string> expected = {"Bought", "Registry", "Opened 2", "BoughtByPlayer",
                                               "BoughtWithCost CarrierSpawner 80"};
    EXPECT_EQ(log, expected);
    SpawnProbe* copy = SpawnedCopy();
    ASSERT_NE(copy, nullptr);
    // One entry means OnSpawned ran once, and false that it was not a load.
    EXPECT_EQ(copy->spawned, std::vector<bool>{false});
    EXPECT_EQ(copy->AreaNumber(), 2);
    EXPECT_EQ(copy->transform().parent(), &room->transform());
    EXPECT_FLOAT_EQ(copy->transform().position().x, 4.0f);
    EXPECT_FLOAT_EQ(copy->transform().position().z, 7.0f);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(locked->gameObject().activeSelf());
    // The unlocked zone is only switched on. OnSpawned is for the copy made from the template.
    EXPECT_TRUE(locked->spawned.empty());
    EXPECT_EQ(zones->BoughtZoneIndices(), std::vector<int>{0});
    EXPECT_EQ(scene.FindObjectByName("BuyCarrier"), nullptr);
    EXPECT_EQ(FxCopies(), 1);
    Seconds(2.1f);
    EXPECT_EQ(FxCopies(), 0);
}

TEST_F(BuyZonePurchase, ARestoreBuildsTheSameShopWithoutEffectsOrPurchaseEvents) {
    zones->RestoreBoughtZones({0});
    // No frame runs in this test, so the destroyed zone has to be flushed by hand before the
    // search by name below can miss it.
    scene.FlushDestroyed();

    // Compared with a purchase in play, the area reports Restored instead of Opened, and neither
    // BoughtByPlayer nor BoughtWithCost is raised.
    const std::vector<std::string> expected = {"Bought", "Registry", "Restored 2"};
    EXPECT_EQ(log, expected);
    SpawnProbe* copy = SpawnedCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->spawned, std::vector<bool>{true});
    EXPECT_EQ(copy->AreaNumber(), 2);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(locked->gameObject().activeSelf());
    EXPECT_EQ(zones->BoughtZoneIndices(), std::vector<int>{0});
    EXPECT_EQ(scene.FindObjectByName("BuyCarrier"), nullptr);
    EXPECT_EQ(FxCopies(), 0);
}

// No frame passes between the calls, so the zone object still exists and has to refuse by its own
// bought state, for a loading call as well.
TEST_F(BuyZonePurchase, ASecondBuyDoesNothing) {
    zone->Buy(false);
    zone->Buy(false);
    zone->Buy(true);
    int copies = 0;
    scene.ForEachComponent<SpawnProbe>([&](SpawnProbe& p) { copies += p.gameObject().name == "CarrierSpawner(Clone)"; });
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(zones->BoughtZoneIndices(), std::vector<int>{0});
}

// There is no template to report, so only BoughtWithCost drops out; the area still opens and
// BoughtByPlayer still comes.
TEST_F(BuyZonePurchase, AZoneBoughtWithoutATemplateRaisesNoBoughtWithCost) {
    zone->_zoneToSpawn = nullptr;
    zone->Buy(false);
    const std::vector<std::string> expected = {"Bought", "Registry", "Opened 2", "BoughtByPlayer"};
    EXPECT_EQ(log, expected);
}

// The advertisement button on a zone, and its placement text.
class BuyZoneAds : public BuyZoneTest {
protected:
    // Wires the zone by hand so that the button is set before the zone wakes. The closing frame
    // lets the zone start, so each test begins with a running zone and a hidden button.
    BuyZoneAds() {
        GameObject& b = scene.CreateObject("AdsButton");
        button = b.AddComponent<Button>();
        pulse = b.AddComponent<TweenAnimation>();
        b.SetActive(false);
        GameObject& o = scene.CreateObject("BuyShelf");
        o.SetActive(false);
        auto* trigger = o.AddComponent<CollidersTrigger>();
        trigger->_layerToInteract = 1 << kPlayerLayer;
        zone = o.AddComponent<BuyZone>();
        zone->_collidersTrigger = trigger;
        zone->_delayBetweenAction = kFrame;
        zone->_isRepeatedAction = true;
        zone->_cost = 400;
        zone->_buyZoneForAds = button;
        zone->SetAreaNumber(3);
        zones->_allBuyZone = {zone};
        zone->Bought.Add([this](BuyZone&) { ++bought; });
        o.SetActive(true);
        Frames(1);
    }
    Button* button;
    TweenAnimation* pulse;
    BuyZone* zone;
    int bought = 0;
};

TEST_F(BuyZoneAds, TheButtonGrowsInAfterTheFirstPayment) {
    EXPECT_FALSE(button->gameObject().activeSelf());
    // One full portion, as 400 is paid 10 a tick. After that frame the button is on but still
    // below half its size; by 0.6 s it has reached full scale and the pulse plays.
    player->SetMoney(10);
    Enter(*zone);
    Frames(1);
    ASSERT_TRUE(button->gameObject().activeSelf());
    EXPECT_LT(button->transform().localScale().x, 0.5f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.0f);
    EXPECT_TRUE(pulse->IsPlaying());
}

TEST_F(BuyZoneAds, TheRequestCarriesAreaAndPlacementAndTheRewardBuysOnce) {
    SpawnProbe& tmpl = MakeTemplate("Conveyor");
    zone->_zoneToSpawn = &tmpl;
    zone->_spawnPoint = &zone->transform();
    int area = -2;
    std::string placement;
    // Kept beyond the request so that the test can choose when the reward arrives: at once, again
    // in the same frame, and after the zone has been destroyed.
    std::function<void()> reward;
    zone->RewardedAdRequested.Add([&](int a, const std::string& p, const std::function<void()>& r) {
        area = a;
        placement = p;
        reward = r;
    });
    button->gameObject().SetActive(true);
    button->onClick.Raise();
    EXPECT_EQ(area, 3);
    // The zone's object name, then the template's name and type in brackets. Without a template it
    // is the object name alone, as APressWithNobodyListeningOnlyHidesTheButton checks.
    EXPECT_EQ(placement, "BuyShelf (Conveyor (SpawnProbe))");
    EXPECT_FALSE(button->gameObject().activeSelf());
    // The request alone buys nothing; the purchase waits for the reward.
    EXPECT_EQ(bought, 0);
    ASSERT_TRUE(reward);
    reward();
    EXPECT_EQ(bought, 1);
    reward();
    EXPECT_EQ(bought, 1);
    Frames(1);
    // The zone is gone; a reward arriving now finds nothing to buy.
    reward();
    EXPECT_EQ(bought, 1);
}

TEST_F(BuyZoneAds, ARewardAfterTheZoneWasPaidWithMoneyDoesNotBuyAgain) {
    std::function<void()> reward;
    zone->RewardedAdRequested.Add([&](int, const std::string&, const std::function<void()>& r) { reward = r; });
    zone->RequestRewardedAd();
    player->SetMoney(400);
    Enter(*zone);
    // The wallet pays the rest while the advertisement is still showing.
    for (int i = 0; i < 45 && bought == 0; ++i) {
        // Ticks are called directly, without stepping a frame, so the bought zone is not yet
        // destroyed when the reward arrives. 400 at 10 a tick needs 40 calls, within the limit of
        // 45.
        zone->DoAction(1);
    }
    ASSERT_EQ(bought, 1);
    reward();
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(player->GetMoney(), 0);
}

TEST_F(BuyZoneAds, APressWithNobodyListeningOnlyHidesTheButton) {
    button->gameObject().SetActive(true);
    button->onClick.Raise();
    EXPECT_FALSE(button->gameObject().activeSelf());
    EXPECT_EQ(bought, 0);
    EXPECT_FALSE(zone->IsBought());
    EXPECT_EQ(zone->PlacementName(), "BuyShelf");
}

TEST_F(BuyZoneTest, TheCameraShowOutlivesTheZoneThatStartedIt) {
    GameObject& h = scene.CreateObject("Cameras");
    auto* cameras = h.AddComponent<CamerasHandler>();
    auto vcam = [&](const char* name, int priority) {
        auto* v = scene.CreateObject(name, &h.transform()).AddComponent<VirtualCamera>();
        v->_priority = priority;
        v->_fieldOfView = 50.0f;
        return v;
    };
    cameras->_playerCamera = vcam("Player", 10);
    VirtualCamera* show = vcam("Show", 9);
    cameras->_changableCamera = show;
    Transform* next = &scene.CreateObject("Next").transform();
    BuyZone& zone = MakeBuyZone("Zone", 0);
    zone._needToShowNextZone = true;
    zone._nextZoneToShow = next;
    zone._preDelayToShow = 0.5f;
    zone._zoomValue = 40.0f;
    Frames(1);
    zone.Buy(false);
    // 1.6 s, or 80 frames: past the 0.5 s delay and into the show. The zone is already gone while
    // the show camera holds its raised priority, so the show cannot depend on the zone staying
    // alive.
    Seconds(0.5f + 1.0f + 0.1f);
    EXPECT_EQ(scene.FindObjectByName("Zone"), nullptr);
    EXPECT_EQ(show->Priority(), CamerasHandler::kShowPriority);
    Seconds(2.5f);
    EXPECT_EQ(show->Priority(), CamerasHandler::kOffPriority);
}

TEST_F(BuyZoneTest, ANextZoneBoughtAlreadyIsNotShown) {
    test::LogCapture log(LogLevel::Warning);
    GameObject& h = scene.CreateObject("Cameras");
    auto* cameras = h.AddComponent<CamerasHandler>();
    auto* follow = scene.CreateObject("Player", &h.transform()).AddComponent<VirtualCamera>();
    auto* show = scene.CreateObject("Show", &h.transform()).AddComponent<VirtualCamera>();
    show->_priority = 9;
    cameras->_playerCamera = follow;
    cameras->_changableCamera = show;
    BuyZone& next = MakeBuyZone("Next", 0);
    BuyZone& zone = MakeBuyZone("Zone", 0);
    zone._needToShowNextZone = true;
    zone._nextZoneToShow = &next.transform();
    Frames(1);
    next.Buy(false);
    // Lets the bought next zone be destroyed, so that the second purchase finds its target gone.
    // The show camera then keeps the 9 it was given, and no warning about the show is logged.
    Frames(1);
    zone.Buy(false);
    Seconds(1.5f);
    EXPECT_EQ(show->Priority(), 9);
    EXPECT_FALSE(log.Has("camera show"));
}

TEST_F(BuyZoneTest, ABuyWhileLoadingStartsNoCameraShow) {
    GameObject& h = scene.CreateObject("Cameras");
    auto* cameras = h.AddComponent<CamerasHandler>();
    auto* follow = scene.CreateObject("Player", &h.transform()).AddComponent<VirtualCamera>();
    auto* show = scene.CreateObject("Show", &h.transform()).AddComponent<VirtualCamera>();
    show->_priority = 9;
    cameras->_playerCamera = follow;
    cameras->_changableCamera = show;
    BuyZone& zone = MakeBuyZone("Zone", 0);
    zone._needToShowNextZone = true;
    // The target exists, unlike in ANextZoneBoughtAlreadyIsNotShown, so it is the loading flag
    // that holds the show back.
    zone._nextZoneToShow = &h.transform();
    Frames(1);
    zone.Buy(true);
    Seconds(1.5f);
    EXPECT_EQ(show->Priority(), 9);
}

TEST_F(BuyZoneTest, TheAmountLeftToPayIsKeptAcrossARestart) {
    struct Case {
        const char* what;
        int restored;
        int left;
    };
    const Case cases[] = {
        {"a part paid stays paid", 55, 55},
        {"more than the price changes nothing", 500, 100},
        {"a negative amount is refused", -3, 100},
    };
    for (const Case& c : cases) {
        // Restored before the zone starts, as the save does with zones still locked.
        BuyZone& zone = MakeBuyZone("Zone", 100);
        zone.RestoreCostLeft(c.restored);
        Frames(1);
        EXPECT_EQ(zone.CostLeft(), c.left) << c.what;
        EXPECT_EQ(zone.InitialCost(), 100) << c.what;
        // The portion follows the full price, not the rest: 55 left would give 2 a tick, yet it
        // stays 3.
        EXPECT_EQ(zone.PayPerTick(), 3) << c.what;
        EXPECT_FALSE(zone.IsBought()) << c.what;
        scene.Destroy(zone.gameObject());
        Frames(1);
    }
}

TEST_F(BuyZoneTest, AZoneRestoredAsPaidInFullIsBoughtOnTheNextTick) {
    BuyZone& zone = MakeBuyZone("Zone", 100);
    int bought = 0;
    zone.Bought.Add([&](BuyZone&) { ++bought; });
    Frames(1);
    zone.RestoreCostLeft(0);
    // With 0 left there is nothing to take, so an empty wallet does not stop the purchase as it
    // does while part of the price is open.
    player->SetMoney(0);
    Enter(zone);
    Frames(1);
    EXPECT_EQ(bought, 1);  // counted by its event: a bought zone is destroyed at the end of the frame
}

}  // namespace
}  // namespace ts
