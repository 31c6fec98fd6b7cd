// Boosters lying in the shop: where and how many appear, and how they go.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "boosters/InGameBooster.h"
#include "boosters/InGameBoosterPlace.h"
#include "boosters/InGameBoosters.h"
#include "progression/NewArea.h"

namespace ts::test {
namespace {

// Tests how boosters are spawned on marked spots and removed again, in a scene built from JSON.
// BuildShopBoosters links templates, spots and one area to the spawner by id and has to run before
// shop() is used. The tests then call SpawnOne directly or let scene time run the spawner's own
// passes. The scene's delay of 1000 seconds keeps those passes out of the tests that do not want
// them.
Json Template(const std::string& id, const std::string& kind) {
    return {{"id", id},
            {"name", id},
            {"components",
             {{{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", {1, 1, 1}}},
              {{"type", "CollidersTrigger"}, {"_layerToInteract", 8}},
              {{"type", "InGameBooster"}, {"_collidersTrigger", id}, {"_boosterType", kind}, {"_model", id + "-model"}}}},
            {"children", {{{"id", id + "-model"}, {"name", "Model"}}}}};
}

// Only the area number and the position are given here; whether the spot is taken is state the
// tests read later from _isOccupied.
Json Spot(const std::string& id, int area, float x) {
    return {{"id", id}, {"name", "Spot"}, {"position", {x, 0, 0}}, {"components", {{{"type", "InGameBoosterPlace"}, {"_areaNumber", area}}}}};
}

class ShopBoostersRig : public AdsRig {
protected:
    // spots: area number of each spot; templates: kinds of the templates.
    void BuildShopBoosters(const std::vector<int>& spotAreas, const std::vector<std::string>& kinds) {
        AdsRigOptions options;
        // Starting as arrays keeps an empty id list an array in the scene data and not null.
        Json spots = Json::array(), templates = Json::array(), spotIds = Json::array(), templateIds = Json::array();
        for (size_t i = 0; i < spotAreas.size(); ++i) {
            const std::string id = "spot-" + std::to_string(i);
            // Spots lie 3 units apart, at x = 0, 3, 6 and so on, so the triggers of size 1 on
            // neighbouring boosters do not overlap.
            options.extraObjects.push_back(Spot(id, spotAreas[i], static_cast<float>(i) * 3.0f));
            spotIds.push_back(id);
        }
        for (size_t i = 0; i < kinds.size(); ++i) {
            const std::string id = "template-" + std::to_string(i);
            // Ids come from the index and not the kind, so two templates may share a kind.
            options.prefabs.push_back(Template(id, kinds[i]));
            templateIds.push_back(id);
        }
        options.extraObjects.push_back({{"id", "boosters"}, {"name", "Boosters"}, {"components", {{{"type", "Boosters"}}}}});
        options.extraObjects.push_back({{"id", "area-3"}, {"name", "Area3"}, {"components", {{{"type", "NewArea"}, {"_areaNumber", 3}}}}});
        // Equal minimum and maximum delays leave no chance in the timing. A booster lies for 5
        // seconds, far less than the wait for a pass.
        options.extraObjects.push_back({{"id", "shop-boosters"},
                                        {"name", "InGameBoosters"},
                                        {"components",
                                         {{{"type", "InGameBoosters"},
                                           {"_minTimeDelay", 1000.0f},
                                           {"_maxTimeDelay", 1000.0f},
                                           {"_timeToShowBooster", 5.0f},
                                           {"_inGameBoostersPref", templateIds},
                                           {"_newAreas", {"area-3"}},
                                           {"_boosterPlaces", spotIds},
                                           {"_boosters", "boosters"}}}}});
        Build(options);
    }
    InGameBoosters& shop() { return Get<InGameBoosters>("shop-boosters"); }
    // Counts by kind and not by template, skipping boosters that are already destroyed. A kind
    // with none alive has no entry, so at() throws for it.
    std::map<BoosterType, int> AliveByKind() {
        std::map<BoosterType, int> out;
        for (const Ref<InGameBooster>& ref : shop().spawned())
            if (const InGameBooster* b = ref.Get()) ++out[b->GetBoosterType()];
        return out;
    }
};

TEST_F(ShopBoostersRig, NeverMoreThanThreeOfAKindLieInTheShopAnotherKindIsTriedInstead) {
    // Two templates share SpeedBooster, so a limit counted for each template would let more than
    // three through. Seven spots leave one free after six spawns, so the last refusal cannot come
    // from a lack of room.
    BuildShopBoosters({1, 1, 1, 1, 1, 1, 1}, {"SpeedBooster", "SpeedBooster", "MoneyBooster"});
    // Six successes with at most three of a kind force exactly three of each, whatever order the
    // kinds are picked in.
    for (int i = 0; i < 6; ++i) EXPECT_NE(shop().SpawnOne(), nullptr) << i;
    const auto alive = AliveByKind();
    EXPECT_EQ(alive.at(BoosterType::SpeedBooster), 3);
    EXPECT_EQ(alive.at(BoosterType::MoneyBooster), 3);
    // Both kinds are full: the free spot stays empty.
    EXPECT_EQ(shop().SpawnOne(), nullptr);
}

TEST_F(ShopBoostersRig, WithNoFreeSpotInTheOpenAreasNothingSpawns) {
    // One spot in each area and three spawns in total, so the limit of three of a kind does not
    // get in the way.
    BuildShopBoosters({1, 2, 3}, {"StackBooster"});
    ASSERT_NE(shop().SpawnOne(), nullptr);  // the one spot of area 1
    EXPECT_EQ(shop().SpawnOne(), nullptr);
    EXPECT_EQ(shop().spawned().size(), 1u);
    // Opening area 3 also has to open area 2: two more spawns succeed and all three spots end up
    // taken.
    shop().SetOpenedArea(3);
    EXPECT_NE(shop().SpawnOne(), nullptr);
    EXPECT_NE(shop().SpawnOne(), nullptr);
    for (const Ref<InGameBoosterPlace>& spot : shop()._boosterPlaces) EXPECT_TRUE(spot->_isOccupied);
}

TEST_F(ShopBoostersRig, WithAreaThreeOpenAPassSpawnsUpToThreeAndOnlyWhileARewardedAdIsLoaded) {
    BuildShopBoosters({1, 1, 2, 3, 3}, {"SpeedBooster", "MoneyBooster", "OnceMoneyRack"});
    shop()._minTimeDelay = shop()._maxTimeDelay = 1.0f;
    shop().SetOpenedArea(3);
    StepSeconds(1001.0f);  // the first pass was already waiting with the scene's delay
    EXPECT_TRUE(shop().spawned().empty());  // spawning is not allowed yet
    // Sets the flag by hand, so the test covers the gate itself and not what opens it.
    shop()._isSpawnAllowed = true;
    StepSeconds(1.0f);
    // Five free spots and three kinds would allow more than three, so the limit has to come from
    // the pass.
    EXPECT_EQ(shop().spawned().size(), 3u);
}

TEST_F(ShopBoostersRig, OnlyAnAreaOpenedInPlayNotOneRestoredFromTheSaveAddsItsSpots) {
    BuildShopBoosters({1, 3}, {"SpeedBooster"});
    NewArea& area = Get<NewArea>("area-3");
    area.Open(true);
    // Area 1 is the starting value, so the restored opening has changed nothing.
    EXPECT_EQ(shop().openedAreaNumber(), 1);
    area.Open(false);
    EXPECT_EQ(shop().openedAreaNumber(), 3);
}

TEST_F(ShopBoostersRig, ABoosterGoesWhenItsLifetimeEndsAndItsSpotIsFreeAtOnce) {
    BuildShopBoosters({1}, {"MoneyBooster"});
    InGameBooster* booster = shop().SpawnOne();
    ASSERT_NE(booster, nullptr);
    // Kept now, because the booster must not be reached through its raw pointer once it is
    // destroyed.
    InGameBoosterPlace* spot = booster->place();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(booster->GetAreaNumber(), 1);
    // Turns false when the booster is destroyed, which a raw pointer cannot show.
    const Ref<InGameBooster> ref(booster);
    // Just past the 5 second lifetime, early enough to catch the booster off the list but not yet
    // destroyed.
    StepSeconds(5.125f);
    EXPECT_FALSE(spot->_isOccupied);
    EXPECT_TRUE(shop().spawned().empty());
    EXPECT_TRUE(ref);  // shrinking away
    StepSeconds(1.25f);
    EXPECT_FALSE(ref);
}

TEST_F(ShopBoostersRig, ADismissedBoosterIsNoLongerTouchedAndASecondDismissChangesNothing) {
    BuildShopBoosters({1, 1}, {"SpeedBooster"});
    InGameBooster* booster = shop().SpawnOne();
    ASSERT_NE(booster, nullptr);
    int removed = 0;
    // Counts the notices, so a second Dismiss that raised the event again would give 2.
    booster->Removed.Add([&](InGameBooster&) { ++removed; });
    booster->Dismiss();
    booster->Dismiss();
    EXPECT_EQ(removed, 1);
    // -1 stands for no area, once the booster has let go of its spot.
    EXPECT_EQ(booster->GetAreaNumber(), -1);
    ASSERT_NE(shop().SpawnOne(), nullptr);  // its spot is free for the next one
}

}  // namespace
}  // namespace ts::test
