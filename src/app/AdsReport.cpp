/*
 * Tallies what ads and boosters did during a run and turns the tallies into JSON. Two free
 * functions read totals that the ad units and the analytics system keep themselves, while AdsWatch
 * subscribes to game events when it is built and counts them as they are raised. A reward lies
 * between two events: Granting stores its sort in granting_, handlers that run meanwhile report to
 * Given what was handed out, and Granted settles the tally and clears granting_. Tick has to run
 * once a frame, since it finds slide-ins by comparing with the previous call. The destructor takes
 * the subscriptions back.
 */
#include "app/AdsReport.h"

#include <algorithm>
#include <cmath>

#include "boosters/Booster.h"
#include "boosters/Boosters.h"
#include "boosters/InGameBooster.h"
#include "boosters/InGameBoosterPlace.h"
#include "boosters/InGameBoosters.h"
#include "constructor/ToyPartButton.h"
#include "monetisation/Interstitial.h"
#include "monetisation/Rewarded.h"
#include "platform/Enum.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/sdk/Analytics.h"
#include "progression/BuyZone.h"
#include "progression/NewArea.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "tutorial/TutorialHandler.h"
#include "world/GameTypes.h"

namespace ts {

Json AdsReport(const Scene& scene) {
    int interstitialsRequested = 0, interstitialsShown = 0;
    int rewardedRequested = 0, rewardedShown = 0, rewardedRewarded = 0;
    scene.ForEachComponent<Interstitial>(
        [&](const Interstitial& unit) {
            interstitialsRequested += unit.requests();
            interstitialsShown += unit.displays();
        },
        true);
    scene.ForEachComponent<Rewarded>(
        [&](const Rewarded& unit) {
            rewardedRequested += unit.requests();
            rewardedShown += unit.displays();
            rewardedRewarded += unit.rewards();
        },
        true);
    return Json{
        {"interstitials_requested", interstitialsRequested},
        {"interstitials_shown", interstitialsShown},
        {"rewarded_requested", rewardedRequested},
        {"rewarded_shown", rewardedShown},
        {"rewarded_rewarded", rewardedRewarded},
    };
}

// A scene without an Analytics system gives an empty object, not null.
Json AnalyticsReport(const Scene& scene) {
    Json out = Json::object();
    if (const Analytics* analytics = scene.FindSystem<Analytics>())
        for (const auto& [name, count] : analytics->Counts()) out[name] = count;
    return out;
}


// ---- AdsWatch ----

const char* AdsWatch::SortName(int sort) {
    // These strings become the keys under "rewards" in ToJson. The parameter is an int so that a
    // plain loop counter can be passed; kSorts or a number outside the enum gives "?".
    switch (sort) {
        case kBooster: return "boosters";
        case kInstantMoney: return "instant_money";
        case kPart: return "toy_parts";
        case kZone: return "zones";
        case kUpgrade: return "upgrades";
        default: return "?";
    }
}

// The first matching test wins, so the order matters, and kZone is the fallback for whatever no
// test recognises.
AdsWatch::Sort AdsWatch::SortOf(int area, const std::string& placement) {
    if (placement == Boosters::kInstantMoneyPlacement) return kInstantMoney;
    // rfind with position 0 can match only at the very start, so this asks whether the placement
    // begins with the prefix and does not search the rest of it.
    if (placement.rfind(ToyPartButton::kPlacementPrefix, 0) == 0) return kPart;
    // OnceMoneyRack is a BoosterType name too, but it must not count as a booster here. It goes on
    // to the tests below and normally ends as kZone.
    if (const auto booster = EnumFromName<BoosterType>(placement); booster && *booster != BoosterType::OnceMoneyRack)
        return kBooster;
    // An upgrade name counts as an upgrade only together with a negative area. The same placement
    // string gives kUpgrade with area -1 but kZone with area 2.
    if (area < 0 && EnumFromName<UpgradeType>(placement)) return kUpgrade;
    return kZone;
}

// Each subscription is paired with an undo function in unsubscribe_. The undo holds a Ref instead
// of a raw pointer, so an object that went away before the watch is skipped. The handlers capture
// this, so the watch has to stay at one address while it is subscribed.
AdsWatch::AdsWatch(Scene& scene) : scene_(scene) {
    const Transform* prefabs = &scene.PrefabRoot();
    // Walks up to the topmost parent. Objects under the prefab root are templates, not part of the
    // shop, and must not be watched as if they could be bought.
    auto live = [prefabs](const GameObject& go) {
        const Transform* t = &go.transform();
        while (t->parent()) t = t->parent();
        return t != prefabs;
    };
    for (Rewarded* unit : scene.FindObjectsOfType<Rewarded>(true)) {
        const Ref<Rewarded> ref(unit);
        EventHandle requested = unit->Requested.Add([this](int area, const std::string& placement, bool) {
            ++rewards[static_cast<size_t>(SortOf(area, placement))].requested;
        });
        EventHandle displayed = unit->Displayed.Add([this](int area, const std::string& placement, bool) {
            ++rewards[static_cast<size_t>(SortOf(area, placement))].shown;
        });
        // A reward starts here. givenNow_ goes back to 0 so that things given by the previous
        // reward are not charged to this one.
        EventHandle granting = unit->Granting.Add([this](int area, const std::string& placement) {
            granting_ = SortOf(area, placement);
            givenNow_ = 0;
            ++rewards[static_cast<size_t>(*granting_)].granted;
        });
        // Settles the reward: exactly one thing counts as given, two or more go to
        // rewardsGivingMore instead, and none leaves "granted" one ahead of "given". A single
        // thing of another sort still counts as given under the reward's own sort, as Given has
        // noted the mismatch by then. Clearing granting_ makes later purchases count as ordinary
        // ones again.
        EventHandle granted = unit->Granted.Add([this] {
            if (granting_ && givenNow_ == 1) ++rewards[static_cast<size_t>(*granting_)].given;
            if (givenNow_ > 1) ++rewardsGivingMore;
            granting_.reset();
        });
        unsubscribe_.push_back([ref, requested, displayed, granting, granted]() mutable {
            if (Rewarded* u = ref.Get()) {
                u->Requested.Remove(requested);
                u->Displayed.Remove(displayed);
                u->Granting.Remove(granting);
                u->Granted.Remove(granted);
            }
        });
    }
    if (Boosters* b = scene.FindObjectOfType<Boosters>(true)) {
        boosters_ = b;
        const Ref<Boosters> ref(b);
        EventHandle money = b->MoneyRewarded.Add([this](int) { Given(kInstantMoney); });
        unsubscribe_.push_back([ref, money]() mutable {
            if (Boosters* x = ref.Get()) x->MoneyRewarded.Remove(money);
        });
        for (const Ref<Booster>& button : b->_uiBoosters) {
            Booster* booster = button.Get();
            if (!booster) continue;
            EventHandle started = booster->Activated.Add([this](Booster&) {
                ++screenBoostersStarted;
                Given(kBooster);
            });
            unsubscribe_.push_back([button, started]() mutable {
                if (Booster* x = button.Get()) x->Activated.Remove(started);
            });
        }
        // All start as not shown, so a button that is already out at the first Tick counts as one
        // slide-in.
        shown_.assign(b->_uiBoosters.size(), false);
    }
    for (ToyPartButton* part : scene.FindObjectsOfType<ToyPartButton>(true)) {
        if (!live(part->gameObject())) continue;
        const Ref<ToyPartButton> ref(part);
        EventHandle bought = part->Bought.Add([this](ToyPartButton&) {
            if (granting_) Given(kPart);
        });
        unsubscribe_.push_back([ref, bought]() mutable {
            if (ToyPartButton* x = ref.Get()) x->Bought.Remove(bought);
        });
    }
    for (BuyZone* zone : scene.FindObjectsOfType<BuyZone>(true)) {
        if (!live(zone->gameObject())) continue;
        const Ref<BuyZone> ref(zone);
        EventHandle bought = zone->Bought.Add([this](BuyZone&) {
            if (granting_) Given(kZone);
        });
        unsubscribe_.push_back([ref, bought]() mutable {
            if (BuyZone* x = ref.Get()) x->Bought.Remove(bought);
        });
    }
    if (UpgradesPopup* popup = scene.FindObjectOfType<UpgradesPopup>(true)) {
        const Ref<UpgradesPopup> ref(popup);
        auto watchPanel = [this](UpgradePanel& panel) {
            const Ref<UpgradePanel> p(&panel);
            EventHandle bought = panel.UpgradeBought.Add([this](UpgradeType, int, int) {
                if (granting_) Given(kUpgrade);
            });
            unsubscribe_.push_back([p, bought]() mutable {
                if (UpgradePanel* x = p.Get()) x->UpgradeBought.Remove(bought);
            });
        };
        for (const Ref<UpgradePanel>& panel : popup->UpgradePanels)
            if (UpgradePanel* p = panel.Get()) watchPanel(*p);
        EventHandle added = popup->PanelAdded.Add(watchPanel);
        unsubscribe_.push_back([ref, added]() mutable {
            if (UpgradesPopup* x = ref.Get()) x->PanelAdded.Remove(added);
        });
    }
    for (NewArea* area : scene.FindObjectsOfType<NewArea>(true)) {
        if (!live(area->gameObject())) continue;
        const Ref<NewArea> ref(area);
        // Keeps the highest area number opened so far, starting from 1. Taking the maximum means
        // that a late or repeated event for a lower area cannot close a higher one again.
        EventHandle opened = area->Opened.Add([this](int number) { openedArea_ = std::max(openedArea_, number); });
        unsubscribe_.push_back([ref, opened]() mutable {
            if (NewArea* x = ref.Get()) x->Opened.Remove(opened);
        });
    }
    if (InGameBoosters* shop = scene.FindObjectOfType<InGameBoosters>(true)) {
        shopBoosters_ = shop;
        const Ref<InGameBoosters> ref(shop);
        EventHandle spawned = shop->Spawned.Add([this](InGameBooster& booster) { OnSpawned(booster); });
        unsubscribe_.push_back([ref, spawned]() mutable {
            if (InGameBoosters* x = ref.Get()) x->Spawned.Remove(spawned);
        });
    }
    if (TutorialHandler* tutorial = scene.FindObjectOfType<TutorialHandler>(true)) {
        const Ref<TutorialHandler> ref(tutorial);
        // Keeps the first start only, in unscaled clock time; a repeated event does not move it.
        EventHandle free = tutorial->AddFreePlayStartedListener([this] {
            if (!freePlayStarted) freePlayStarted = scene_.clock().unscaledTime;
        });
        unsubscribe_.push_back([ref, free]() mutable {
            if (TutorialHandler* x = ref.Get()) x->RemoveFreePlayStartedListener(free);
        });
    }
}

// The handlers hold a pointer to this object, so they have to be gone before its members are.
AdsWatch::~AdsWatch() {
    for (auto& undo : unsubscribe_) undo();
}

// Charges one thing to the running reward. For example, if a booster starts while granting_ is
// kPart, givenNow_ becomes 1 and rewardsGivingOtherSort goes up by one. The mismatch is counted
// per thing, so two wrong things in one reward add two.
void AdsWatch::Given(Sort sort) {
    if (!granting_) {
        // Only money rewards and booster starts come from nothing but a reward; parts, zones and
        // upgrades are bought with money too.
        ++givenUnasked;
        return;
    }
    ++givenNow_;
    if (sort != *granting_) ++rewardsGivingOtherSort;
}

void AdsWatch::OnSpawned(InGameBooster& booster) {
    ++shopBoostersSpawned;
    const InGameBoosterPlace* place = booster.place();
    // A booster without a place gets area -1: it is missing from the per-area counts but is still
    // in the total and counts as outside the open areas.
    const int area = place ? place->_areaNumber : -1;
    // The array holds areas 0 to 7. A higher number is left out here instead of writing past the
    // end.
    if (area >= 0 && area < static_cast<int>(shopBoostersByArea.size())) ++shopBoostersByArea[static_cast<size_t>(area)];
    // Areas are taken to open in ascending order: with openedArea_ at 2, a spawn in area 1 or 2 is
    // fine and one in area 3 is counted.
    if (!place || area > openedArea_) ++shopBoostersOutsideOpenAreas;
    int ofKind = 0;
    // Counts the boosters of the same kind that still lie in the shop; dismissed ones do not use
    // up the limit even while they are in the list.
    if (const InGameBoosters* shop = shopBoosters_.Get())
        for (const Ref<InGameBooster>& ref : shop->spawned())
            if (const InGameBooster* b = ref.Get(); b && !b->IsDismissed() && b->GetBoosterType() == booster.GetBoosterType()) ++ofKind;
    // The new one is in the list already.
    if (ofKind > InGameBoosters::kMaxAlivePerKind) ++shopBoostersBeyondThreeOfAKind;
    // Asked at the moment of the spawn, so a kind that starts running later does not count against
    // boosters already lying there.
    if (const Boosters* b = boosters_.Get(); b && b->IsBoosterActive(booster.GetBoosterType())) ++shopBoostersOfARunningKind;
}

void AdsWatch::Tick() {
    const Boosters* b = boosters_.Get();
    if (!b) return;
    // shown_ keeps the size it got in the constructor, so both sizes are checked in case the
    // button list has changed since.
    for (size_t i = 0; i < shown_.size() && i < b->_uiBoosters.size(); ++i) {
        const Booster* booster = b->_uiBoosters[i].Get();
        const bool shown = booster && b->IsShown(*booster);
        // Counts only the change from hidden to shown. The states hidden, shown, shown, hidden,
        // shown over five calls make two slide-ins. A missing button is treated as hidden.
        if (shown && !shown_[i]) ++screenBoostersSlidIn;
        shown_[i] = shown;
    }
}

Json AdsWatch::ToJson() const {
    Json byKind = Json::object();
    // Every sort gets an entry, even when its tallies are all zero, so the shape of "rewards" does
    // not depend on the run.
    for (int s = 0; s < kSorts; ++s) {
        const Tally& t = rewards[static_cast<size_t>(s)];
        byKind[SortName(s)] = {{"requested", t.requested}, {"shown", t.shown}, {"granted", t.granted}, {"given", t.given}};
    }
    Json byArea = Json::object();
    // Starts at 1, so spawns in area 0 appear in the total but not by area. Areas without spawns
    // are left out.
    for (size_t a = 1; a < shopBoostersByArea.size(); ++a)
        if (shopBoostersByArea[a] > 0) byArea[std::to_string(a)] = shopBoostersByArea[a];
    // The start of free play is rounded to milliseconds, so 12.34567 is written as 12.346; it is
    // null when free play never started.
    return Json{
        {"rewards", byKind},
        {"rewards_giving_more_than_one", rewardsGivingMore},
        {"rewards_giving_another_sort", rewardsGivingOtherSort},
        {"given_without_a_reward", givenUnasked},
        {"screen_boosters", {{"slid_in", screenBoostersSlidIn}, {"started", screenBoostersStarted}}},
        {"shop_boosters",
         {{"spawned", shopBoostersSpawned},
          {"by_area", byArea},
          {"outside_open_areas", shopBoostersOutsideOpenAreas},
          {"beyond_three_of_a_kind", shopBoostersBeyondThreeOfAKind},
          {"of_a_running_kind", shopBoostersOfARunningKind}}},
        {"free_play_started", freePlayStarted ? Json(std::round(*freePlayStarted * 1000.0) / 1000.0) : Json(nullptr)},
    };
}

}  // namespace ts
