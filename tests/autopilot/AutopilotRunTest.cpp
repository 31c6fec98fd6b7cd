// Ten simulated minutes of the autopilot playing the game's own shop, watched every frame: each
// carryable item is held by exactly one container unless it is on its way to one or idle in the
// pool, the money pool and the scene stay bounded, and the run reaches its milestones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShopRun.h"
#include "customers/GiftBoxesZone.h"
#include "platform/Tween.h"
#include "shopfloor/ConveyorZone.h"
#include "world/Container.h"
#include "world/GiftBox.h"
#include "world/IPortable.h"
#include "world/Money.h"
#include "world/Player.h"
#include "world/Toy.h"

namespace ts::test {
namespace {

// Far above what a healthy first area holds (a few thousand objects, a few dozen stacks), far
// below what a leak of one object per frame reaches in ten minutes.
constexpr size_t kMaxObjects = 15000;
constexpr int kMaxMoneyStacks = 400;

struct Census {
    int moneyStacks = 0;
    std::string fault;  // the first broken rule, with the frame it broke in
};

// Where every carryable item is this frame. One walk over the scene per frame, telling
// components apart by their exact class.
class ItemWatch {
public:
    explicit ItemWatch(Scene& scene) : scene_(scene) {}

    Census Take() {
        Census census;
        held_.clear();
        items_.clear();
        belts_.clear();
        giftPoints_.clear();
        const ComponentType* const money = &Money::StaticType();
        const ComponentType* const toy = &Toy::StaticType();
        const ComponentType* const box = &GiftBox::StaticType();
        scene_.ForEachComponent<Component>(
            [&](Component& c) {
                const ComponentType* type = &c.Type();
                if (type == &Container::StaticType()) {
                    for (IPortable* item : static_cast<Container&>(c).GetItems()) held_.push_back(item);
                } else if (type == money || type == toy || type == box) {
                    items_.push_back(&c);
                } else if (type == &ConveyorZone::StaticType()) {
                    for (const Ref<Toy>& t : static_cast<ConveyorZone&>(c).ToysOnLine())
                        if (Toy* onBelt = t.Get()) belts_.push_back(onBelt);
                } else if (type == &GiftBoxesZone::StaticType()) {
                    if (Transform* point = static_cast<GiftBoxesZone&>(c)._giftBoxPoint.Get()) giftPoints_.push_back(point);
                }
            },
            true);
        std::sort(held_.begin(), held_.end());

        int unheldMoney = 0;
        for (Component* c : items_) {
            auto* item = dynamic_cast<IPortable*>(c);
            GameObject& go = c->gameObject();
            const auto range = std::equal_range(held_.begin(), held_.end(), item);
            const long held = range.second - range.first;
            auto* stack = &c->Type() == money ? static_cast<Money*>(c) : nullptr;
            if (stack) ++census.moneyStacks;
            if (held > 1) Fault(census, go, "is held by " + std::to_string(held) + " containers");
            if (stack && stack->isIdle()) {
                if (held != 0) Fault(census, go, "is idle in the pool but still listed by a container");
                continue;
            }
            if (held == 1 || !go.activeInHierarchy()) continue;  // held, or a design kept as a template
            if (scene_.tweens().CountOn(go) > 0) continue;        // flying to its holder
            if (std::find(belts_.begin(), belts_.end(), c) != belts_.end()) continue;  // still on the line
            if (std::find(giftPoints_.begin(), giftPoints_.end(), go.transform().parent()) != giftPoints_.end())
                continue;  // a gift box being filled
            if (stack) {
                ++unheldMoney;  // flying to the character, moved each frame rather than tweened
                continue;
            }
            Fault(census, go, "is held by no container and is not on its way to one");
        }
        const Player* player = scene_.FindObjectOfType<Player>();
        const size_t flying = player ? player->FlyingMoneyCount() : 0;
        if (census.fault.empty() && static_cast<size_t>(unheldMoney) > flying)
            census.fault = std::to_string(unheldMoney) + " money stacks lie loose, but only " + std::to_string(flying) +
                           " fly to the character";
        return census;
    }

private:
    static void Fault(Census& census, GameObject& go, const std::string& what) {
        if (census.fault.empty()) census.fault = go.Path() + " " + what;
    }

    Scene& scene_;
    std::vector<IPortable*> held_;
    std::vector<Component*> items_;
    std::vector<Component*> belts_;
    std::vector<Transform*> giftPoints_;
};

TEST(AutopilotRun, TenMinutesKeepEveryItemInOneHolderAndReachTheMilestones) {
    ShopRun run(7);
    ItemWatch watch(run.scene);
    size_t mostObjects = 0;
    int mostMoney = 0;
    std::string fault;
    const long frames = static_cast<long>(600.0 / ShopRun::kStep + 0.5);
    for (long f = 0; f < frames && fault.empty(); ++f) {
        run.Frame();
        const Census census = watch.Take();
        mostObjects = std::max(mostObjects, run.scene.ObjectCount());
        mostMoney = std::max(mostMoney, census.moneyStacks);
        if (!census.fault.empty()) fault = "frame " + std::to_string(f) + ": " + census.fault;
        if (run.scene.ObjectCount() > kMaxObjects) fault = "frame " + std::to_string(f) + ": the scene grew past the bound";
        if (census.moneyStacks > kMaxMoneyStacks) fault = "frame " + std::to_string(f) + ": the money pool grew past the bound";
    }
    EXPECT_EQ(fault, "");
    EXPECT_LE(mostObjects, kMaxObjects);
    EXPECT_LE(mostMoney, kMaxMoneyStacks);
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();

    const GameStats& g = *run.stats;
    ASSERT_TRUE(g.firstToyProduced && g.firstSale && g.firstGiftBox);
    // A first sale within about a minute and a half of sensible play.
    EXPECT_GE(*g.firstSale, 45.0);
    EXPECT_LE(*g.firstSale, 100.0);
    EXPECT_LT(*g.firstToyProduced, *g.firstSale);
    EXPECT_GE(g.customersPaid, 10);
    EXPECT_GE(g.toysSold, 10);
    EXPECT_GE(g.moneyEarned, 100);
    EXPECT_GE(g.toysProduced, g.toysSold);
    // Money is spent on parts, so what is left is less than what came in.
    EXPECT_GE(run.bot->partsBought(), 1);
    EXPECT_LT(g.money, g.moneyEarned);
}

}  // namespace
}  // namespace ts::test
