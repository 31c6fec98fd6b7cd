#pragma once
// Where every carryable item of a scene is this frame: held by exactly one container, or on its
// way to one (flying, on a conveyor's belt, inside a gift box being filled, flying to the
// character as collected money), or idle in the money pool. Anything else is a fault.
#include <algorithm>
#include <string>
#include <vector>

#include "customers/GiftBoxesZone.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "shopfloor/ConveyorZone.h"
#include "world/Container.h"
#include "world/GiftBox.h"
#include "world/IPortable.h"
#include "world/Money.h"
#include "world/Player.h"
#include "world/Toy.h"

namespace ts::test {

struct Census {
    int moneyStacks = 0;
    std::string fault;  // the first broken rule, with the frame it broke in
};

// One walk over the scene per call, telling components apart by their exact class.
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

}  // namespace ts::test
