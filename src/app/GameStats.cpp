/*
 * Collects the figures of one run by listening to the game's events and writes them out as JSON.
 * The constructor subscribes to what the scene holds at the start, and some of those handlers
 * subscribe to zones, panels and customers that come later. Handlers raise counters or note the
 * first time something happened, while Tick samples the money curve and drives the ads watch.
 * Subscriptions are kept as pairs of a Ref and a handle, so the destructor can remove them from
 * whatever still exists. Objects can be announced more than once, so the watch methods check for
 * duplicates before they subscribe.
 */
#include "app/GameStats.h"

#include "app/AdsReport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "boosters/Boosters.h"
#include "constructor/ToyPartButton.h"
#include "customers/Customer.h"
#include "customers/CustomersHandler.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Scene.h"
#include "platform/media/AudioSource.h"
#include "progression/BuyZone.h"
#include "progression/NewArea.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "progression/ZonesBoughtAtStart.h"
#include "shopfloor/ConveyorZone.h"
#include "shopfloor/PassiveEarningZone.h"
#include "staff/CarrierOnceSpawner.h"
#include "staff/CarriersHandler.h"
#include "staff/WorkerSpawner.h"
#include "tutorial/TutorialHandler.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/ZonesHandler.h"

namespace ts {

namespace {
// Whatever is not money, a gift box or the wildcard counts as a toy, so a kind added to
// PortableType later counts as one unless it is excluded here.
bool IsToy(PortableType kind) { return kind != PortableType::Money && kind != PortableType::GiftBox && kind != PortableType::Any; }

// A moment that never came is written as null, not 0, which would read as the start of the run.
// 12.34567 becomes 12.346.
Json Moment(const std::optional<double>& t) {
    if (!t) return nullptr;
    // Milliseconds are plenty, and keep the figure the same whatever prints it.
    return std::round(*t * 1000.0) / 1000.0;
}

// Templates wait under the prefab root: they are not part of the shop.
bool IsTemplate(const GameObject& go, const Transform* prefabRoot) {
    const Transform* t = &go.transform();
    while (t->parent()) t = t->parent();
    return t == prefabRoot;
}
}  // namespace

GameStats::GameStats(Scene& scene)
    : scene_(scene), prefabRoot_(&scene.PrefabRoot()), ads_(std::make_unique<AdsWatch>(scene)) {
    shoppers_.reserve(32);
    // Two hours of samples without growing.
    moneyCurve.reserve(256);
    if (Player* p = scene.FindObjectOfType<Player>()) {
        player_ = p;
        // The event reports changes only, so the starting amount, which may come from a save, is
        // read once here.
        money = p->GetMoney();
        moneyHandle_ = p->MoneyChanged.Add([this](int amount) { OnMoneyChanged(amount); });
        creditedHandle_ = p->MoneyCredited.Add([this](int n) { moneyCredited += n; });
        spentHandle_ = p->MoneySpent.Add([this](int n) { moneySpent += n; });
    }
    if (Boosters* b = scene.FindObjectOfType<Boosters>(true)) {
        boosters_ = b;
        rewardedHandle_ = b->MoneyRewarded.Add([this](int n) { moneyRewarded += n; });
    }
    if (ZonesHandler* z = scene.FindObjectOfType<ZonesHandler>()) {
        // Zones already registered are watched now and the rest as they register. Watch ignores a
        // zone it has seen before.
        zones_ = z;
        for (const Ref<Zone>& ref : z->Zones())
            if (Zone* zone = ref.Get()) Watch(*zone);
        registeredHandle_ = z->ZoneRegistered.Add([this](Zone* zone) {
            if (zone) Watch(*zone);
        });
        boughtHandle_ = z->BuyZoneBought.Add([this](BuyZone*) { OnBuyZoneBought(); });
    }
    // Buy zones switched off until an earlier purchase are watched now; zones copied later,
    // when they register.
    for (BuyZone* zone : scene.FindObjectsOfType<BuyZone>(true))
        if (!IsTemplate(zone->gameObject(), prefabRoot_.Get())) WatchBuyZone(*zone);
    std::vector<NewArea*> found = scene.FindObjectsOfType<NewArea>(true);
    // Templates go first, or an area that exists only as a template would be listed as a
    // milestone.
    std::erase_if(found, [this](const NewArea* a) { return IsTemplate(a->gameObject(), prefabRoot_.Get()); });
    // Sorted so that `areas` starts out in ascending order of area number.
    std::stable_sort(found.begin(), found.end(), [](const NewArea* a, const NewArea* b) { return a->_areaNumber < b->_areaNumber; });
    for (NewArea* area : found) {
        // Several markers may share one area number. Markers 2, 2 and 3 give two entries in
        // `areas` but three subscriptions, and OnAreaOpened counts only the first event for an
        // area.
        if (std::none_of(areas.begin(), areas.end(), [area](const AreaOpened& a) { return a.area == area->_areaNumber; }))
            areas.push_back(AreaOpened{area->_areaNumber, std::nullopt});
        markers_.push_back(Marker{area, area->Opened.Add([this](int number) { OnAreaOpened(number); })});
    }
    for (ToyPartButton* part : scene.FindObjectsOfType<ToyPartButton>(true))
        if (!IsTemplate(part->gameObject(), prefabRoot_.Get()))
            parts_.push_back(Part{part, part->Bought.Add([this](ToyPartButton&) { ++partsBought; })});
    // Copies of a scaled shop bought as the scene starts: their staff count as hired.
    for (ZonesBoughtAtStart* atStart : scene.FindObjectsOfType<ZonesBoughtAtStart>(true))
        boughtAtStart_.push_back(BoughtAtStart{atStart, atStart->ZoneBought.Add([this](BuyZone& zone) {
                                                   // The staff is recognised by the spawner component
                                                   // on the zone that was placed. A buy zone that
                                                   // places nothing hires nobody.
                                                   const Zone* spawned = zone._zoneToSpawn.Get();
                                                   if (!spawned) return;
                                                   if (spawned->GetComponent<WorkerSpawner>()) ++workersHired;
                                                   if (spawned->GetComponent<CarrierOnceSpawner>()) ++carriersHired;
                                               })});
    if (CarriersHandler* h = scene.FindObjectOfType<CarriersHandler>(true)) {
        // Carriers are counted from two sources: this event and the zones bought at the start
        // above.
        carriers_ = h;
        carrierHandle_ = h->CarrierSpawned.Add([this] { ++carriersHired; });
    }
    // The screen announces its panels when it first starts and each carrier's when it comes.
    if (UpgradesPopup* popup = scene.FindObjectOfType<UpgradesPopup>(true)) {
        upgradesPopup_ = popup;
        for (const Ref<UpgradePanel>& ref : popup->UpgradePanels)
            if (UpgradePanel* panel = ref.Get()) WatchPanel(*panel);
        panelAddedHandle_ = popup->PanelAdded.Add([this](UpgradePanel& panel) { WatchPanel(panel); });
    }
    if (CustomersHandler* c = scene.FindObjectOfType<CustomersHandler>()) {
        customers_ = c;
        // Added creates the customer's Shopper entry, Paid reads it and Removed erases it, so a
        // payment raised after the removal would add no toys to toysSold.
        addedHandle_ = c->CustomerAdded.Add([this](Customer& customer) { OnCustomerAdded(customer); });
        paidHandle_ = c->CustomerPaid.Add([this](Customer& customer, int) { OnCustomerPaid(customer); });
        removedHandle_ = c->CustomerRemoved.Add([this](Customer& customer) { OnCustomerRemoved(customer); });
        // Money is counted from MoneyPaid and customers from CustomerPaid, so the two figures do
        // not depend on each other.
        moneyPaidHandle_ = c->MoneyPaid.Add([this](Customer&, int value) { moneyEarned += value; });
    }
    if (TutorialHandler* t = scene.FindObjectOfType<TutorialHandler>()) {
        tutorial_ = t;
        // Stages are indexed from 1: stage 0 and numbers past the array are ignored. The first
        // completion is kept when a stage is reported again.
        stageHandle_ = t->AddStageCompletedListener([this](int stage) {
            if (stage > 0 && stage < static_cast<int>(tutorialStages.size()) && !tutorialStages[static_cast<size_t>(stage)])
                tutorialStages[static_cast<size_t>(stage)] = Now();
        });
    }
    // Each strength other than Medium is counted as light.
    tappedHandle_ = scene.System<Haptics>().Tapped.Add([this](HapticStrength strength) {
        ++(strength == HapticStrength::Medium ? hapticsMedium : hapticsLight);
    });
    soundHandle_ = scene.System<AudioClips>().Started.Add([this](AudioSource&, std::string_view clip, bool) {
        // Looks the clip up by its string_view, so a std::string is built only the first time a
        // clip is heard.
        auto it = soundsStarted.find(clip);
        if (it == soundsStarted.end()) it = soundsStarted.emplace(std::string(clip), 0).first;
        ++it->second;
    });
}

// The handlers capture this, so they must not outlive it. Each Ref is resolved first, because
// zones, customers and panels may have gone before the statistics do.
GameStats::~GameStats() {
    if (Player* p = player_.Get()) {
        p->MoneyChanged.Remove(moneyHandle_);
        p->MoneyCredited.Remove(creditedHandle_);
        p->MoneySpent.Remove(spentHandle_);
    }
    if (Boosters* b = boosters_.Get()) b->MoneyRewarded.Remove(rewardedHandle_);
    if (ZonesHandler* z = zones_.Get()) {
        z->ZoneRegistered.Remove(registeredHandle_);
        z->BuyZoneBought.Remove(boughtHandle_);
    }
    if (CustomersHandler* c = customers_.Get()) {
        c->CustomerAdded.Remove(addedHandle_);
        c->CustomerPaid.Remove(paidHandle_);
        c->CustomerRemoved.Remove(removedHandle_);
        c->MoneyPaid.Remove(moneyPaidHandle_);
    }
    if (CarriersHandler* h = carriers_.Get()) h->CarrierSpawned.Remove(carrierHandle_);
    for (BoughtAtStart& b : boughtAtStart_)
        if (ZonesBoughtAtStart* atStart = b.component.Get()) atStart->ZoneBought.Remove(b.bought);
    if (UpgradesPopup* popup = upgradesPopup_.Get()) popup->PanelAdded.Remove(panelAddedHandle_);
    for (Upgrade& u : upgrades_)
        if (UpgradePanel* panel = u.panel.Get()) panel->UpgradeBought.Remove(u.bought);
    for (Part& p : parts_)
        if (ToyPartButton* button = p.button.Get()) button->Bought.Remove(p.bought);
    for (Purchase& p : purchases_)
        if (BuyZone* zone = p.zone.Get()) zone->BoughtWithCost.Remove(p.bought);
    for (Marker& m : markers_)
        if (NewArea* area = m.area.Get()) area->Opened.Remove(m.opened);
    if (TutorialHandler* t = tutorial_.Get()) t->RemoveStageCompletedListener(stageHandle_);
    for (Shopper& s : shoppers_)
        if (Container* basket = s.basket.Get()) basket->ItemArrived.Remove(s.arrived);
    for (Line& l : lines_)
        if (ConveyorZone* conveyor = l.conveyor.Get()) conveyor->ToyProduced.Remove(l.produced);
    if (Haptics* haptics = scene_.FindSystem<Haptics>()) haptics->Tapped.Remove(tappedHandle_);
    if (AudioClips* clips = scene_.FindSystem<AudioClips>()) clips->Started.Remove(soundHandle_);
    for (Earner& e : earners_)
        if (PassiveEarningZone* zone = e.zone.Get()) zone->IncomePaid.Remove(e.paid);
}

// Unscaled time, so the moments do not stretch or shrink with the game's time scale.
double GameStats::Now() const { return scene_.clock().unscaledTime; }

void GameStats::Tick() {
    ads_->Tick();
    const double now = Now();
    // A loop, because a long frame can pass several sample times. If kSampleSeconds were 30 and
    // the next sample due at 60, a frame at 125 would add samples for 60, 90 and 120. They carry
    // their due times but all hold the money of the current frame.
    while (now >= nextSampleAt_) {
        moneyCurve.push_back(Sample{nextSampleAt_, money, moneyEarned});
        nextSampleAt_ += kSampleSeconds;
    }
}

void GameStats::WatchBuyZone(BuyZone& zone) {
    // Drops zones that no longer exist, so the list that EveryZoneBought walks stays short.
    std::erase_if(purchases_, [](const Purchase& p) { return !p.zone; });
    // A buy zone can arrive both from the zones handler and from the scene search in the
    // constructor. A second subscription would count its worker twice.
    for (const Purchase& p : purchases_)
        if (p.zone.Get() == &zone) return;
    // A purchase in play that places a worker spawner hires a worker; a restore raises nothing.
    purchases_.push_back(Purchase{&zone, zone.BoughtWithCost.Add([this](Zone* spawned, int) {
                                      if (spawned && spawned->GetComponent<WorkerSpawner>()) ++workersHired;
                                  })});
}

void GameStats::WatchPanel(UpgradePanel& panel) {
    // A panel listed in the popup at the start may be announced again through PanelAdded; without
    // this check each of its upgrades would count twice.
    for (const Upgrade& u : upgrades_)
        if (u.panel.Get() == &panel) return;
    // Raised for levels bought in play, with money or an advertisement; restores raise nothing.
    upgrades_.push_back(Upgrade{&panel, panel.UpgradeBought.Add([this](UpgradeType, int, int) { ++upgradesBought; })});
}

// Notes the time of an area's first opening. Later events for the same area change neither the
// time nor the count, so areasOpened counts areas, not events.
void GameStats::OnAreaOpened(int area) {
    for (AreaOpened& a : areas)
        if (a.area == area) {
            if (a.at) return;
            a.at = Now();
            ++areasOpened;
            return;
        }
    // An area whose marker was made after the start.
    areas.push_back(AreaOpened{area, Now()});
    ++areasOpened;
}

// The time is set once and stays, even if another buy zone registers afterwards. For the last
// purchase to be noticed, the zone must already answer IsBought with true when this event is
// raised.
void GameStats::OnBuyZoneBought() {
    ++zonesBought;
    if (!allZonesBought && EveryZoneBought()) allZonesBought = Now();
}

bool GameStats::EveryZoneBought() const {
    // Every buy zone of the shop is watched (those of the scene from the start, copies when they
    // register), so the watched ones are all there is to look at: a purchase frame does not
    // walk the whole scene.
    for (const Purchase& p : purchases_) {
        const BuyZone* zone = p.zone.Get();
        // A zone marked as destroyed can no longer be bought, so it must not hold the milestone
        // back while its Ref still resolves.
        if (zone && !zone->IsBought() && !zone->gameObject().isDestroyed()) return false;
    }
    // An empty list also ends here as true, but the question is asked only after a purchase.
    return true;
}

// Sorts a zone by its dynamic type: buy zones, earning zones and conveyors each get their own
// subscription, and other kinds are ignored.
void GameStats::Watch(Zone& zone) {
    if (auto* buy = dynamic_cast<BuyZone*>(&zone)) {
        WatchBuyZone(*buy);
        return;
    }
    if (auto* income = dynamic_cast<PassiveEarningZone*>(&zone)) {
        WatchIncome(*income);
        return;
    }
    auto* conveyor = dynamic_cast<ConveyorZone*>(&zone);
    if (!conveyor) return;
    for (const Line& l : lines_)
        if (l.conveyor.Get() == conveyor) return;
    // The handle is filled in after the entry is made, and the finished entry is then copied into
    // the list.
    Line line{conveyor, {}};
    line.produced = conveyor->ToyProduced.Add([this](ConveyorZone&, Toy&) {
        ++toysProduced;
        if (!firstToyProduced) firstToyProduced = Now();
    });
    lines_.push_back(line);
}

// Passive income goes into moneyEarned together with what customers pay; the report does not tell
// the two apart.
void GameStats::WatchIncome(PassiveEarningZone& zone) {
    for (const Earner& e : earners_)
        if (e.zone.Get() == &zone) return;
    Earner earner{&zone, {}};
    earner.paid = zone.IncomePaid.Add([this](PassiveEarningZone&, int value) { moneyEarned += value; });
    earners_.push_back(earner);
}

void GameStats::OnMoneyChanged(int amount) { money = amount; }

// The pointer leads into shoppers_, so it is good only until an entry is added or erased. Use it
// at once and do not keep it.
GameStats::Shopper* GameStats::Find(const Customer& customer) {
    for (Shopper& s : shoppers_)
        if (s.customer.Get() == &customer) return &s;
    return nullptr;
}

void GameStats::OnCustomerAdded(Customer& customer) {
    ++customersSpawned;
    // Clears out customers that vanished without a CustomerRemoved event.
    std::erase_if(shoppers_, [](const Shopper& s) { return !s.customer; });
    Shopper s{&customer, customer.CustomerInventory(), {}, 0};
    // The toys it takes off the shelves land in its basket; a gift box replacing them later is
    // not a toy.
    if (Container* basket = s.basket.Get()) {
        const Ref<Customer> who = &customer;
        // The handler keeps a Ref to the customer and looks the entry up on each arrival. A
        // pointer to the Shopper would go stale, as shoppers_ moves its entries when it grows or
        // when one is erased.
        s.arrived = basket->ItemArrived.Add([this, who](IPortable* item, Container*) {
            if (!item || !IsToy(item->GetPortableType())) return;
            if (const Customer* c = who.Get())
                if (Shopper* found = Find(*c)) ++found->toys;
        });
    }
    shoppers_.push_back(s);
}

// Toys are taken from the tally of arrivals, since a gift box may have replaced them in the basket
// by now, while boxes are counted in the basket itself. Three toys packed into one box add 3 to
// toysSold and 1 to giftBoxesSold.
void GameStats::OnCustomerPaid(Customer& customer) {
    ++customersPaid;
    if (!firstSale) firstSale = Now();
    if (const Shopper* s = Find(customer)) toysSold += s->toys;
    if (const Container* basket = customer.CustomerInventory()) {
        const int boxes = basket->CountOf(PortableType::GiftBox);
        giftBoxesSold += boxes;
        if (boxes > 0 && !firstGiftBox) firstGiftBox = Now();
    }
}

// Whether the customer was pleased is asked as it goes, independently of payment. The erase also
// drops entries whose customer no longer exists.
void GameStats::OnCustomerRemoved(Customer& customer) {
    if (!customer.IsLeavingHappy()) ++customersLeftUnhappy;
    std::erase_if(shoppers_, [&customer](const Shopper& s) { return !s.customer || s.customer.Get() == &customer; });
}

Json GameStats::AdsSection() const {
    Json ads = AdsReport(scene_);
    // update merges at the top level only: the watch's sections join the unit totals, and a key
    // present in both would take the watch's value.
    ads.update(ads_->ToJson());
    return ads;
}

Json GameStats::ToJson() const {
    Json milestones = {
        {"first_toy_produced", Moment(firstToyProduced)},
        {"first_sale", Moment(firstSale)},
        {"first_gift_box", Moment(firstGiftBox)},
    };
    // Gives keys such as "area_2_opened". An area known from its marker but never opened is listed
    // with null, so a reader can tell it from an area the scene does not have.
    for (const AreaOpened& a : areas) milestones["area_" + std::to_string(a.area) + "_opened"] = Moment(a.at);
    milestones["all_zones_bought"] = Moment(allZonesBought);
    Json curve = Json::array();
    for (const Sample& s : moneyCurve) curve.push_back({{"t", s.at}, {"money", s.money}, {"money_earned", s.moneyEarned}});
    // Starts at 1 because the listener never fills index 0.
    for (size_t stage = 1; stage < tutorialStages.size(); ++stage)
        milestones["tutorial_stage_" + std::to_string(stage)] = Moment(tutorialStages[stage]);
    // Assembles the counters as they stand now and changes nothing, so it can be called during a
    // run as well as at its end.
    return Json{
        {"money", money},
        {"money_earned", moneyEarned},
        {"money_credited", moneyCredited},
        {"money_spent", moneySpent},
        {"money_rewarded", moneyRewarded},
        {"customers_spawned", customersSpawned},
        {"customers_paid", customersPaid},
        {"customers_left_unhappy", customersLeftUnhappy},
        {"toys_produced", toysProduced},
        {"toys_sold", toysSold},
        {"gift_boxes_sold", giftBoxesSold},
        {"zones_bought", zonesBought},
        {"areas_opened", areasOpened},
        {"carriers_hired", carriersHired},
        {"workers_hired", workersHired},
        {"upgrades_bought", upgradesBought},
        {"toy_parts_bought", partsBought},
        {"haptics", {{"light", hapticsLight}, {"medium", hapticsMedium}}},
        {"sounds", soundsStarted},
        {"milestones", milestones},
        {"money_curve", curve},
        {"ads", AdsSection()},
        {"analytics_events", AnalyticsReport(scene_)},
    };
}

}  // namespace ts
