// The advertisement button a buy zone shows once the player has paid into it, in the game's own
// shop: it appears over the zone, and a tap where it shows asks for the ad that buys the zone.
#include <gtest/gtest.h>

#include <string>

#include "../autopilot/ShopRun.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "progression/BuyZone.h"
#include "world/Player.h"
#include "world/ZonesHandler.h"

namespace ts::test {
namespace {

TEST(ZoneAdButton, PayingIntoTheFirstZoneShowsItsAdButtonAndATapThereAsksForTheAd) {
    ShopRun run{7, false};
    run.PastLoading();
    ZonesHandler* zones = run.scene.FindObjectOfType<ZonesHandler>();
    Player* player = run.scene.FindObjectOfType<Player>();
    ASSERT_TRUE(zones && player);
    BuyZone* zone = nullptr;
    for (const Ref<BuyZone>& z : zones->_allBuyZone)
        if (!zone && z && z->gameObject().activeInHierarchy()) zone = z.Get();
    ASSERT_NE(zone, nullptr);
    Button* ads = zone->_buyZoneForAds.Get();
    ASSERT_NE(ads, nullptr) << zone->gameObject().name << " has no advertisement button";
    EXPECT_FALSE(ads->gameObject().activeInHierarchy());

    const int price = zone->CostLeft();
    player->SetMoney(price / 4);
    player->transform().SetPosition(zone->transform().position());
    run.Seconds(3.0);
    ASSERT_EQ(player->GetMoney(), 0);
    ASSERT_FALSE(zone->IsBought());
    ASSERT_TRUE(ads->gameObject().activeInHierarchy()) << "paid into, the zone shows its advertisement button";

    int requests = 0;
    std::string placement;
    zone->RewardedAdRequested.Add([&](int, const std::string& p, const std::function<void()>&) {
        ++requests;
        placement = p;
    });
    const glm::vec2 at = ads->GetComponent<RectTransform>()->UiCenter();
    EventSystem& events = run.scene.System<EventSystem>();
    events.PointerDown(5, at);
    run.Frame();
    events.PointerUp(5, at);
    run.Frame();
    EXPECT_EQ(requests, 1) << "the tap at " << at.x << ", " << at.y << " reached no button";
    EXPECT_EQ(placement, zone->PlacementName());
    EXPECT_FALSE(ads->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace ts::test
