// The ad coordinator: rewarded requests always reach the rewarded unit and restart the cool-down;
// interstitials wait for the end of the tutorial and for the cool-down; zones are hooked up a
// second after they register unless a rewarded request comes first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AdsRig.h"
#include "boosters/Boosters.h"
#include "monetisation/ADSHandler.h"
#include "ui/Popup.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

constexpr float kAdsDelay = 10.0f;

// A shelf of area 2: the kind of zone whose refills may show an interstitial.
Json ShelfZone(const std::string& id, int area) {
    return {{"id", id},
            {"name", "Shelf"},
            {"components",
             {{{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", {1, 1, 1}}},
              {{"type", "CollidersTrigger"}, {"_layerToInteract", 8}},
              {{"type", "Container"}, {"_maxItems", 4}, {"_portablesType", "BlueToy"}},
              {{"type", "ContainerZone"},
               {"_collidersTrigger", id},
               {"AreaNumber", area},
               {"_zoneContainer", id},
               {"_canPutItems", true},
               {"_portableType", "BlueToy"},
               {"IsAbleToCustomers", true}},
              {{"type", "ShelfMarker"}, {"_containerZone", id}}}}};
}

class AdsHandlerRig : public AdsRig {
protected:
    void BuildHandler(Json extra = Json::array()) {
        AdsRigOptions options;
        options.extraObjects = Json::array({
            {{"id", "zones"}, {"name", "ZonesHandler"}, {"components", {{{"type", "ZonesHandler"}}}}},
            {{"id", "boosters"}, {"name", "Boosters"}, {"components", {{{"type", "Boosters"}}}}},
            {{"id", "popup"}, {"name", "Popup"}, {"components", {{{"type", "Popup"}}}}},
            ShelfZone("shelf-live", 2),
            {{"id", "handler"},
             {"name", "ADSHandler"},
             {"components",
              {{{"type", "ADSHandler"},
                {"_interstitial", "interstitial"},
                {"_rewarded", "rewarded"},
                {"_adsDelay", kAdsDelay},
                {"_zonesHandler", "zones"},
                {"_popups", {"popup"}},
                {"_boosters", "boosters"}}}}},
        });
        for (const Json& o : extra) options.extraObjects.push_back(o);
        options.prefabs = Json::array({ShelfZone("shelf-template", 2)});
        Build(options);
        StepSeconds(1.5f);  // the file's shelf is hooked up by now
    }
    ADSHandler& handler() { return Get<ADSHandler>("handler"); }
    Boosters& boosters() { return Get<Boosters>("boosters"); }
    void ClosePopup() {
        Popup& popup = Get<Popup>("popup");
        popup.Show();
        popup.Hide();
    }
    // A rewarded request as a booster makes it.
    void RequestRewarded(std::function<void()> onRewarded = [] {}) { boosters().RewardedAdRequested.Raise(-1, "SpeedBooster", onRewarded); }
};

TEST_F(AdsHandlerRig, AClosedPopupShowsNoInterstitialBeforeTheTutorialIsOver) {
    BuildHandler();
    ClosePopup();
    EXPECT_EQ(interstitial().requests(), 0);
    handler().OnTutorialCompleted();
    ClosePopup();
    EXPECT_EQ(interstitial().requests(), 1);
}

TEST_F(AdsHandlerRig, ACoolDownStartedByARewardedRequestDoesNotLetInterstitialsInBeforeTheTutorialEnds) {
    BuildHandler();
    RequestRewarded();
    StepSeconds(kAdsDelay + 20.0f);
    EXPECT_TRUE(handler().IsReadyToShowInterstitial());
    ClosePopup();
    EXPECT_EQ(interstitial().requests(), 0);
}

TEST_F(AdsHandlerRig, InterstitialsAreAtLeastTheCoolDownApart) {
    BuildHandler();
    handler().OnTutorialCompleted();
    ClosePopup();
    ASSERT_EQ(interstitial().requests(), 1);
    StepSeconds(kAdsDelay - 1.0f);
    ClosePopup();
    EXPECT_EQ(interstitial().requests(), 1);
    StepSeconds(2.0f);
    ClosePopup();
    EXPECT_EQ(interstitial().requests(), 2);
}

// The tutorial ends while a rewarded request's cool-down runs: an interstitial may come at once,
// and the next one only a full cool-down after it, not when the older cool-down ends.
TEST_F(AdsHandlerRig, AnInterstitialJustAfterTheTutorialHoldsTheNextOffAFullCoolDownThoughARewardedOneWasRunning) {
    BuildHandler();
    RequestRewarded();
    StepSeconds(kAdsDelay / 2);
    handler().OnTutorialCompleted();
    ClosePopup();
    ASSERT_EQ(interstitial().requests(), 1);
    StepSeconds(kAdsDelay / 2 + 1.0f);  // the rewarded request's cool-down is over by now
    ClosePopup();
    EXPECT_EQ(interstitial().requests(), 1);
    StepSeconds(kAdsDelay / 2);
    ClosePopup();
    EXPECT_EQ(interstitial().requests(), 2);
}

TEST_F(AdsHandlerRig, ARewardedRequestGoesToTheRewardedUnitAndPushesTheNextInterstitialBackAFullCoolDown) {
    BuildHandler();
    handler().OnTutorialCompleted();
    int granted = 0;
    RequestRewarded([&] { ++granted; });
    EXPECT_EQ(rewarded().requests(), 1);
    EXPECT_FALSE(handler().IsReadyToShowInterstitial());
    EXPECT_FALSE(boosters()._isOfferAllowed);
    StepSeconds(kAdsDelay + 1.0f);
    EXPECT_TRUE(handler().IsReadyToShowInterstitial());
    EXPECT_TRUE(boosters()._isOfferAllowed);
    EXPECT_EQ(granted, 1);  // the rig's network fills and the ad closes by itself
}

TEST_F(AdsHandlerRig, TheRewardedUnitsAvailabilityDecidesWhetherBoostersAreOffered) {
    BuildHandler();
    EXPECT_TRUE(boosters()._isRewardedAvailable);  // the first ad loaded while starting
    RequestRewarded();
    Step(2);
    EXPECT_FALSE(boosters()._isRewardedAvailable);  // on screen
    ASSERT_TRUE(StepUntil([&] { return !network().IsShowingAd(); }));
    Step(2);
    EXPECT_TRUE(boosters()._isRewardedAvailable);
}

TEST_F(AdsHandlerRig, AZoneRegisteredInPlayIsHookedUpOneSecondLater) {
    BuildHandler();
    const int before = handler().hookedUpZones();
    GameObject& shelf = scene.Instantiate(*scene.FindObjectByStableId("shelf-template"));
    shelf.SetActive(true);
    StepSeconds(0.5f);
    EXPECT_EQ(handler().hookedUpZones(), before);
    StepSeconds(1.0f);
    EXPECT_EQ(handler().hookedUpZones(), before + 1);
}

TEST_F(AdsHandlerRig, ARewardedRequestWithinASecondOfAZonesRegistrationCancelsItsHookUp) {
    BuildHandler();
    const int before = handler().hookedUpZones();
    GameObject& shelf = scene.Instantiate(*scene.FindObjectByStableId("shelf-template"));
    shelf.SetActive(true);
    StepSeconds(0.5f);
    RequestRewarded();
    StepSeconds(30.0f);
    EXPECT_EQ(handler().hookedUpZones(), before);
}

TEST_F(AdsHandlerRig, ZonesOfTheSceneFileAreHookedUpThoughTheyRegisteredFirst) {
    // The shelf comes before the handler in the file, so it registered before the handler was
    // created; the template waiting in the prefabs is no zone of the shop.
    BuildHandler();
    EXPECT_EQ(handler().hookedUpZones(), 1);
}

}  // namespace
}  // namespace ts::test
