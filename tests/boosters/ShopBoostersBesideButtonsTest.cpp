// Boosters lying in the shop beside the screen buttons they offer: while a kind runs on screen
// none of its objects is put on the floor, whatever the draw picks, and once its countdown is
// over they come again.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "BoostersRig.h"
#include "boosters/InGameBooster.h"
#include "boosters/InGameBoosterPlace.h"
#include "boosters/InGameBoosters.h"

namespace ts::test {
namespace {

Json ShopTemplate(const std::string& id, BoosterType kind) {
    return {{"id", id},
            {"name", id},
            {"components",
             {{{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", {1, 1, 1}}},
              {{"type", "CollidersTrigger"}, {"_layerToInteract", 8}},
              {{"type", "InGameBooster"}, {"_collidersTrigger", id}, {"_boosterType", EnumName(kind)}, {"_model", id + "-model"}}}},
            {"children", {{{"id", id + "-model"}, {"name", "Model"}}}}};
}

constexpr BoosterType kEveryKind[] = {BoosterType::SpeedBooster, BoosterType::MoneyBooster, BoosterType::StackBooster,
                                      BoosterType::OnceMoneyRack};

class ShopBoostersBesideButtons : public BoostersRig {
protected:
    // One template per kind given (two of the first, so the draw picks it most often) and
    // `spots` free spots in area 1, far more than three of every kind need.
    void BuildShop(const std::vector<BoosterType>& kinds, int spots = 16) {
        BoostersRigOptions options;
        Json templateIds = Json::array(), spotIds = Json::array();
        for (size_t i = 0; i < kinds.size(); ++i)
            for (int copy = 0; copy < (i == 0 ? 2 : 1); ++copy) {
                const std::string id = "shop-template-" + std::to_string(i) + "-" + std::to_string(copy);
                options.prefabs.push_back(ShopTemplate(id, kinds[i]));
                templateIds.push_back(id);
            }
        for (int i = 0; i < spots; ++i) {
            const std::string id = "shop-spot-" + std::to_string(i);
            options.extraObjects.push_back(SceneObject(id, {{{"type", "InGameBoosterPlace"}, {"_areaNumber", 1}}}, Json::array(),
                                               {static_cast<float>(i) * 2.0f, 0.0f, 10.0f}));
            spotIds.push_back(id);
        }
        options.extraObjects.push_back(SceneObject("shop-boosters", {{{"type", "InGameBoosters"},
                                                              {"_minTimeDelay", 1000.0f},
                                                              {"_maxTimeDelay", 1000.0f},
                                                              {"_timeToShowBooster", 1000.0f},
                                                              {"_inGameBoostersPref", templateIds},
                                                              {"_boosterPlaces", spotIds},
                                                              {"_boosters", "boosters"}}}));
        Build(options);
        shop = Find<InGameBoosters>("shop-boosters");
        ASSERT_NE(shop, nullptr);
        ListenForAds();
    }
    // Spawns until a pass finds nothing to put down (or `limit` spawns); returns what lies there.
    std::map<BoosterType, int> SpawnAll(int limit = 40) {
        for (int i = 0; i < limit && shop->SpawnOne(); ++i) {
        }
        std::map<BoosterType, int> alive;
        for (const Ref<InGameBooster>& ref : shop->spawned())
            if (const InGameBooster* b = ref.Get()) ++alive[b->GetBoosterType()];
        return alive;
    }

    InGameBoosters* shop = nullptr;
};

struct RunningCase {
    const char* name;
    BoosterType running;
    friend void PrintTo(const RunningCase& c, std::ostream* os) { *os << c.name; }
};

class ShopBoostersWhileOneRuns : public ShopBoostersBesideButtons, public ::testing::WithParamInterface<RunningCase> {};

// The running kind is drawn first and most often; it is passed over every time and the other
// three kinds fill up to three each.
TEST_P(ShopBoostersWhileOneRuns, NoObjectOfTheRunningKindSpawnsAndEveryOtherKindStillReachesThree) {
    const BoosterType running = GetParam().running;
    std::vector<BoosterType> kinds{running};
    for (BoosterType k : kEveryKind)
        if (k != running) kinds.push_back(k);
    BuildShop(kinds);
    TakeOffer(running);
    ASSERT_TRUE(boosters->IsBoosterActive(running));
    const std::map<BoosterType, int> alive = SpawnAll();
    EXPECT_EQ(alive.count(running), 0u) << EnumName(running) << " runs on screen";
    for (BoosterType k : kEveryKind)
        if (k != running) {
            EXPECT_EQ(alive.count(k) ? alive.at(k) : 0, InGameBoosters::kMaxAlivePerKind) << EnumName(k);
        }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShopBoostersWhileOneRuns,
                         ::testing::Values(RunningCase{"WhileTheSpeedBoosterRuns", BoosterType::SpeedBooster},
                                           RunningCase{"WhileTheMoneyBoosterRuns", BoosterType::MoneyBooster},
                                           RunningCase{"WhileTheStackBoosterRuns", BoosterType::StackBooster}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopBoostersBesideButtons, WithOnlyTheRunningKindToOfferNothingSpawnsUntilItsCountdownEnds) {
    BuildShop({BoosterType::StackBooster});
    TakeOffer(BoosterType::StackBooster);
    const int seconds = Button(BoosterType::StackBooster)->GetSecondsLeft();
    ASSERT_GT(seconds, 0);
    EXPECT_TRUE(SpawnAll().empty());
    Seconds(static_cast<float>(seconds) - 1.0f);
    EXPECT_EQ(shop->SpawnOne(), nullptr) << "a second before the end it still runs";
    Seconds(2.0f);
    ASSERT_FALSE(boosters->IsBoosterActive(BoosterType::StackBooster));
    EXPECT_EQ(SpawnAll()[BoosterType::StackBooster], InGameBoosters::kMaxAlivePerKind);
}

// Objects already lying there when their kind starts on screen stay until their time is up;
// only new ones are held back, and a refresh keeps holding them back.
TEST_F(ShopBoostersBesideButtons, ObjectsLyingThereWhenTheirKindStartsStayButNoMoreComeThroughARefresh) {
    BuildShop({BoosterType::MoneyBooster});
    ASSERT_NE(shop->SpawnOne(), nullptr);
    TakeOffer(BoosterType::MoneyBooster);
    EXPECT_EQ(shop->spawned().size(), 1u);
    EXPECT_EQ(shop->SpawnOne(), nullptr);
    Seconds(60.0f);
    TakeOffer(BoosterType::MoneyBooster);  // the refresh: two more minutes
    Seconds(90.0f);
    ASSERT_TRUE(boosters->IsBoosterActive(BoosterType::MoneyBooster));
    EXPECT_EQ(shop->SpawnOne(), nullptr);
    EXPECT_EQ(shop->spawned().size(), 1u);
}

}  // namespace
}  // namespace ts::test
