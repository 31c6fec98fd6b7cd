#include "platform/ComponentCast.h"
#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "boosters/Booster.h"
#include "boosters/OfferWindow.h"
#include "constructor/TerminalPopup.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "customers/GiftBoxesZone.h"
#include "platform/Color.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/camera/Camera.h"
#include "platform/navigation/NavMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/BuyZone.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "progression/UpgradesZone.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/Zone.h"

namespace ts {

namespace {

// Walking.
constexpr float kArriveDistance = 0.3f;    // the zone's centre is reached
constexpr float kLeaveDistance = 0.75f;    // pushed off it: walk back
constexpr float kWaypointReached = 0.35f;
constexpr float kSlowDownDistance = 1.2f;  // the stick eases off this close to the goal
constexpr float kMinPush = 0.45f;
constexpr double kReplanEvery = 1.0;
// A walk longer than the game's whole shop floor (48 x 49 m) is planned again only when the
// floor changes (or the player is held, below): in a scaled shop each plan of it searches a
// good share of the floor, and a plan on an unchanged floor only retraces the one it has.
constexpr float kFarWalk = 70.0f;
constexpr double kStuckAfter = 0.8;        // seconds without kStuckProgress metres of progress
constexpr float kStuckProgress = 0.05f;
constexpr int kStuckGiveUp = 4;
constexpr double kAvoidSeconds = 5.0;

// Deciding.
constexpr double kThinkEvery = 0.25;
constexpr double kGoalTimeout = 45.0;
constexpr double kSettleOnZone = 0.5;      // seconds on a zone before judging it done
constexpr double kTerminalTimeout = 4.0;   // standing on a conveyor without its screen opening
constexpr double kScreenGiveUp = 20.0;     // a constructor visit that gets nowhere is left
constexpr float kGiftCounterNear = 1.2f;
constexpr double kPayStalled = 1.0;        // on a buy zone whose price no longer falls
constexpr int kPartPayShare = 3;           // pays in part once it holds a third of a price
constexpr int kUpgradeShare = 5;           // an upgrade at most a fifth of the next zone's price
constexpr double kUpgradesRevisit = 15.0;  // between looks at the upgrades screen
constexpr int kUpgradesBetweenZones = 2;   // small upgrades bought while saving for one zone

// The screen.
constexpr double kUiPause = 0.15;          // after a tap, before looking at the screen again
constexpr int kSettleFrames = 12;          // the constructor restores its choice after 0.1 s
constexpr double kBoosterTapEvery = 120.0;  // a booster lasts about this long; an ad to watch costs play
constexpr double kRevisitAfter = 45.0;     // between looks at parts whose price is hidden
constexpr int kRevisitMoneyStep = 20;
constexpr float kDragFromTop = 3.0f;       // a strip is dragged by its rim, clear of its buttons
constexpr int kDragFrames = 4;
// The strip buttons' upper half chooses; the lower half is the buy button until it is bought.
constexpr glm::vec2 kChooseOffset{0.0f, 22.0f};

enum Priority {
    kWait = 0,
    kDiscard = 1,
    kCollect = 2,
    kBuyPart = 2,   // a zone paid in part, when nothing but money lying about calls
    kUpgrades = 5,
    kDeskSoon = 3,  // someone is on the way to pay: worth waiting for when nothing else calls
    kZoneAd = 5,    // the next zone, to take it for an advertisement: a short errand now and then
    kStock = 4,
    kTake = 4,
    kUrgent = 5,       // a shelf is empty or someone waits at it
    kConstructor = 6,  // a dearer head is affordable: the sooner bought, the more every toy earns
    kBuy = 6,          // the next zone is affordable: it opens the next piece of the shop
    kGift = 7,
    kDesk = 8,
    kStartLine = 9,
};

constexpr PortableType kToyKinds[] = {PortableType::YellowToy, PortableType::RedToy, PortableType::BlueToy,
                                      PortableType::GreenToy, PortableType::PurpleToy};

float Flat(const glm::vec3& a, const glm::vec3& b) {
    const float x = a.x - b.x, z = a.z - b.z;
    return std::sqrt(x * x + z * z);
}

bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }

}  // namespace

Autopilot::Autopilot(Scene& scene, uint64_t seed) : scene_(scene), view_(scene), fingers_(scene), random_(seed) {
    path_.reserve(64);
    seen_.reserve(32);
}

const char* Autopilot::GoalName(Goal goal) {
    switch (goal) {
        case Goal::None: return "none";
        case Goal::StartLine: return "start line";
        case Goal::Constructor: return "constructor";
        case Goal::Desk: return "cash desk";
        case Goal::Gift: return "gift counter";
        case Goal::Stock: return "stock shelf";
        case Goal::Take: return "take toys";
        case Goal::Collect: return "collect money";
        case Goal::Discard: return "waste bin";
        case Goal::Wait: return "wait";
        case Goal::Buy: return "buy zone";
        case Goal::Upgrades: return "upgrades";
    }
    return "?";
}

double Autopilot::Now() const { return scene_.clock().unscaledTime; }

void Autopilot::Tick() {
    fingers_.Update();
    if (frame_++ % 30 == 0) {
        view_.Refresh();
        // A zone gone from the floor starts the saving for the next one.
        if (view_.ZonesBought() != zonesBoughtSeen_) {
            zonesBoughtSeen_ = view_.ZonesBought();
            upgradesSinceZone_ = 0;
        }
    }
    if (!view_.player()) return;
    if (HandleAdScreens()) return;
    if (HandleScreens()) return;
    if (DetourToShopBooster()) return;
    Reconsider();
    Pursue();
}

// ---- the screen ----

bool Autopilot::HandleScreens() {
    const double now = Now();
    // An offer comes up over every other screen: it is answered first.
    if (view_.IsOfferOpen()) {
        // Take what is offered; a window whose get button cannot be pressed is closed instead.
        Stop();
        if (!fingers_.Busy() && now >= uiWaitUntil_)
            if (const OfferWindow* offer = view_.offerWindow())
                if (Button* button = OfferAnswer(*offer))
                    if (const RectTransform* rt = button->GetComponent<RectTransform>()) Press(*rt);
        return true;
    }
    offerAnswered_ = false;

    TerminalPopup* terminal = view_.terminal();
    if (terminal && terminal->IsShown) {
        Stop();
        if (!terminalWasOpen_) {
            terminalWasOpen_ = true;
            terminalOpenedAt_ = now;
            chosenThisVisit_ = nullptr;
            partAdDecided_ = false;
            // The screen belongs to the line whose zone the character stands on.
            if (goal_ == Goal::StartLine || goal_ == Goal::Constructor) visiting_ = detail::ComponentCast<ConveyorZone>(zone_.Get());
            if (!visiting_) {
                float best = 0.0f;
                for (const Ref<ConveyorZone>& c : view_.conveyors())
                    if (ConveyorZone* z = c.Get(); z && (!visiting_ || DistanceTo(*z) < best)) {
                        visiting_ = z;
                        best = DistanceTo(*z);
                    }
            }
        }
        if (fingers_.Busy() || now < uiWaitUntil_) return true;
        if (!view_.IsTerminalSettled()) {
            terminalSettledFrames_ = 0;
            return true;
        }
        if (++terminalSettledFrames_ < kSettleFrames) return true;
        if (now - terminalOpenedAt_ > kScreenGiveUp) {
            if (Button* exit = terminal->_exitButton.Get(); ShopView::IsPressable(exit))
                if (const RectTransform* rt = exit->GetComponent<RectTransform>()) Press(*rt);
            return true;
        }
        ConstructorStep();
        return true;
    }
    terminalSettledFrames_ = 0;


    // The upgrades screen.
    UpgradesPopup* upgrades = view_.upgradesPopup();
    if (upgrades && upgrades->IsShown) {
        Stop();
        upgradesWasOpen_ = true;
        if (fingers_.Busy() || now < uiWaitUntil_) return true;
        if (!view_.IsUpgradesSettled()) {
            upgradesSettledFrames_ = 0;
            return true;
        }
        if (++upgradesSettledFrames_ < kSettleFrames) return true;
        UpgradesStep();
        return true;
    }
    upgradesSettledFrames_ = 0;

    if (now - boosterTapAt_ > kBoosterTapEvery && !fingers_.Busy()) {
        for (const Ref<Booster>& ref : view_.boosterButtons()) {
            const Booster* booster = ref.Get();
            Button* button = booster ? booster->GetComponent<Button>() : nullptr;
            const RectTransform* rt = button ? button->GetComponent<RectTransform>() : nullptr;
            if (!rt || !ShopView::IsPressable(button) || !view_.IsOnScreen(*rt)) continue;
            boosterTapAt_ = now;
            Press(*rt);
            return false;
        }
    }
    return false;
}

Autopilot::Seen* Autopilot::Memory(const ToyPartButton& button) {
    for (Seen& s : seen_)
        if (s.button.Get() == &button) return &s;
    return nullptr;
}

const Autopilot::Seen* Autopilot::Memory(const ToyPartButton& button) const {
    for (const Seen& s : seen_)
        if (s.button.Get() == &button) return &s;
    return nullptr;
}

Autopilot::Seen& Autopilot::Remember(ToyPartButton& button) {
    if (Seen* s = Memory(button)) return *s;
    seen_.push_back(Seen{&button, -1, false});
    return seen_.back();
}

ToyPartButton* Autopilot::StartedHead(const ConveyorZone& conveyor) const {
    for (const Started& s : started_)
        if (s.conveyor.Get() == &conveyor) return s.head.Get();
    return nullptr;
}

void Autopilot::SetStartedHead(ConveyorZone& conveyor, ToyPartButton* head) {
    for (Started& s : started_)
        if (s.conveyor.Get() == &conveyor) {
            s.head = head;
            return;
        }
    started_.push_back(Started{&conveyor, head});
}

void Autopilot::ConstructorStep() {
    const double now = Now();
    TerminalPopup* terminal = view_.terminal();
    const ToyTemplate* tpl = view_.toyTemplate();
    Button* exit = terminal ? terminal->_exitButton.Get() : nullptr;
    Button* start = terminal ? terminal->_startProduction.Get() : nullptr;
    const int money = view_.Money();
    if (!terminal || !tpl || money < 0) {
        if (const RectTransform* rt = exit ? exit->GetComponent<RectTransform>() : nullptr; rt && ShopView::IsPressable(exit))
            Press(*rt);
        return;
    }
    // Which colour the screen is for shows in its buttons: only that colour's are up.
    const PortableType colour = terminal->_currentType;

    ToyPartButton* toBuy = nullptr;
    int toBuyCost = -1;
    ToyPartButton* bestOwned = nullptr;
    int bestOwnedCost = -1;
    ToyPartButton* selected = nullptr;
    ToyPartButton* cheapestOwned = nullptr;
    int cheapestOwnedCost = 0;
    // Heads owned before the bot began to watch (a game restored from its save) never showed
    // their price: the last of them on the strip, and whether the screen opened on one.
    ToyPartButton* lastUnpricedOwned = nullptr;
    bool selectedUnpriced = false;
    for (const Ref<ToyPartButton>& ref : tpl->HeadButtons) {
        ToyPartButton* head = ref.Get();
        if (!head || !head->gameObject().activeInHierarchy() || head->_portableType != colour) continue;
        Seen& memory = Remember(*head);
        const Outline* outline = head->_outline.Get();
        const bool isSelected = outline && outline->enabled() && outline->effectColor == Color::White();
        Button* buy = head->BuyButton.Get();
        const bool forSale = buy && buy->gameObject().activeInHierarchy();
        if (forSale) {
            const Text* cost = head->_costText.Get();
            if (const int shown = ShopView::ReadNumber(cost ? &cost->transform() : nullptr); shown >= 0)
                memory.cost = shown;
            else if (cost && cost->text == ToyPartButton::kFreeLabel)
                memory.cost = 0;
            const bool adOffer = head->_adsPanel && Shown(&head->_adsPanel->gameObject());
            if (!adOffer && memory.cost >= 0 && memory.cost <= money && ShopView::IsPressable(buy) && memory.cost > toBuyCost) {
                toBuy = head;
                toBuyCost = memory.cost;
            }
        } else {
            if (pendingBuy_.Get() == head) {
                ++partsBought_;
                pendingBuy_ = nullptr;
            }
            memory.owned = true;
            const int cost = std::max(0, memory.cost);
            if (!cheapestOwned || cost < cheapestOwnedCost) {
                cheapestOwned = head;
                cheapestOwnedCost = cost;
            }
            if (memory.cost < 0) {
                lastUnpricedOwned = head;
                if (isSelected) selectedUnpriced = true;
            } else if (cost > bestOwnedCost) {
                bestOwned = head;
                bestOwnedCost = cost;
            }
        }
        if (isSelected) selected = head;
    }
    // Without a price seen, the screen's own choice (it opens on the dearest head owned) stays,
    // or else the last owned head of the strip, where the dearer heads are; a head bought
    // since, whose price was seen, is dearer still.
    if (!bestOwned) bestOwned = selectedUnpriced ? selected : lastUnpricedOwned;
    if (!selected) selected = chosenThisVisit_.Get();
    ToyPartButton* extra = DearestSpareBodyOrLegs(colour, money);

    // 1. The dearest head the wallet allows: it sells for the most.
    if (toBuy) {
        if (const RectTransform* rt = toBuy->BuyButton->GetComponent<RectTransform>()) {
            pendingBuy_ = toBuy;
            Press(*rt);
        }
        return;
    }
    // 1b. A start button that stays off with no way out of the screen (the guided first
    //     opening): try the plainest head, as a person would, which lets the start come on.
    if (bestOwned && bestOwned == selected && !ShopView::IsPressable(start) && !ShopView::IsPressable(exit) &&
        cheapestOwned && cheapestOwned != selected) {
        if (const RectTransform* rt = cheapestOwned->GetComponent<RectTransform>()) {
            Press(*rt, kChooseOffset);
            if (view_.IsOnScreen(*rt)) chosenThisVisit_ = cheapestOwned;
        }
        return;
    }
    // 2. The best head owned goes on the toy.
    if (bestOwned && bestOwned != selected) {
        if (const RectTransform* rt = bestOwned->GetComponent<RectTransform>()) {
            Press(*rt, kChooseOffset);
            if (view_.IsOnScreen(*rt)) chosenThisVisit_ = bestOwned;
        }
        return;
    }
    // 3. Bodies and legs, with money to spare.
    if (extra) {
        if (const RectTransform* rt = extra->BuyButton->GetComponent<RectTransform>()) {
            pendingBuy_ = extra;
            Press(*rt);
        }
        return;
    }
    // 3b. Now and then a part offered for an advertisement.
    if (ToyPartButton* offered = PartForAd(colour)) {
        if (const RectTransform* rt = offered->BuyButton->GetComponent<RectTransform>()) {
            // Off its strip the press only drags it into view; the tap comes next time.
            if (view_.IsOnScreen(*rt)) {
                pendingBuy_ = offered;
                partAdTarget_ = nullptr;
                ++partAdsTapped_;
            }
            Press(*rt);
        }
        return;
    }
    lastVisitAt_ = now;
    moneyAtLastVisit_ = money;
    // 4. A new design (or none running yet) is put into production.
    ConveyorZone* line = visiting_.Get();
    if (bestOwned && line && StartedHead(*line) != bestOwned && ShopView::IsPressable(start)) {
        if (const RectTransform* rt = start->GetComponent<RectTransform>()) {
            SetStartedHead(*line, bestOwned);
            ++productionsStarted_;
            Press(*rt);
        }
        return;
    }
    // 5. Nothing more to do here.
    if (const RectTransform* rt = exit ? exit->GetComponent<RectTransform>() : nullptr; rt && ShopView::IsPressable(exit))
        Press(*rt);
}

void Autopilot::UpgradesStep() {
    UpgradesPopup* popup = view_.upgradesPopup();
    if (!popup) return;
    const int money = view_.Money();
    // A level pressed last time was bought once its panel's level text moved on.
    if (const UpgradePanel* pending = pendingUpgrade_.Get()) {
        const Text* level = pending->_upgradesCount.Get();
        if (level && level->text != pendingUpgradeText_) {
            ++upgradesBought_;
            ++upgradesSinceZone_;
        }
        pendingUpgrade_ = nullptr;
    }
    int cheapest = -1;
    UpgradePanel* best = nullptr;
    int bestCost = 0;
    for (const Ref<UpgradePanel>& ref : popup->UpgradePanels) {
        UpgradePanel* panel = ref.Get();
        if (!panel || !panel->gameObject().activeInHierarchy()) continue;
        const Text* costLabel = panel->_costText.Get();
        // A panel at its last level shows no price.
        const int cost = ShopView::ReadDigits(costLabel ? &costLabel->transform() : nullptr);
        if (cost < 0) continue;
        if (cheapest < 0 || cost < cheapest) cheapest = cost;
        Button* buy = panel->_buyButton.Get();
        if (!ShopView::IsPressable(buy) || !Shown(&buy->gameObject())) continue;
        if (money >= 0 && UpgradeFits(cost, money) && (!best || cost < bestCost)) {
            best = panel;
            bestCost = cost;
        }
    }
    cheapestUpgrade_ = cheapest;
    upgradesSeenAt_ = Now();
    moneyAtUpgrades_ = money;
    if (best) {
        if (const RectTransform* rt = best->_buyButton->GetComponent<RectTransform>()) {
            pendingUpgrade_ = best;
            const Text* level = best->_upgradesCount.Get();
            pendingUpgradeText_ = level ? level->text : std::string();
            Press(*rt);
        }
        return;
    }
    if (Button* exit = popup->_exitButton.Get(); ShopView::IsPressable(exit))
        if (const RectTransform* rt = exit->GetComponent<RectTransform>()) Press(*rt);
}

BuyZone* Autopilot::NextZone(int* price) const {
    BuyZone* best = nullptr;
    int bestPrice = 0;
    float bestDistance = 0.0f;
    for (const Ref<BuyZone>& ref : view_.buyZones()) {
        BuyZone* zone = ref.Get();
        if (!ShopView::Usable(zone) || Avoided(zone)) continue;
        const int shown = ShopView::PriceShown(*zone);
        if (shown < 0) continue;
        const float d = DistanceTo(*zone);
        if (!best || shown < bestPrice || (shown == bestPrice && d < bestDistance)) {
            best = zone;
            bestPrice = shown;
            bestDistance = d;
        }
    }
    if (price) *price = best ? bestPrice : -1;
    return best;
}

bool Autopilot::UpgradeFits(int cost, int money) const {
    if (cost > money) return false;
    int next = -1;
    if (!NextZone(&next)) return true;
    // Money beyond the next zone's price is free to spend; otherwise only a small upgrade,
    // and only while the saving for the zone has not got far.
    if (cost <= money - next) return true;
    return cost * kUpgradeShare <= next && upgradesSinceZone_ < kUpgradesBetweenZones;
}


bool Autopilot::Affordable(const ToyPartButton& part, int cost, int money) {
    if (cost < 0) return false;
    return part._partType == PartType::Head ? cost <= money : cost * kSpareShare <= money;
}

ToyPartButton* Autopilot::DearestSpareBodyOrLegs(PortableType colour, int money) {
    const ToyTemplate* tpl = view_.toyTemplate();
    if (!tpl) return nullptr;
    ToyPartButton* best = nullptr;
    int bestCost = -1;
    for (const auto* list : {&tpl->BodyButtons, &tpl->LegButtons})
        for (const Ref<ToyPartButton>& ref : *list) {
            ToyPartButton* part = ref.Get();
            if (!part || !part->gameObject().activeInHierarchy() || part->_portableType != colour) continue;
            Seen& memory = Remember(*part);
            Button* buy = part->BuyButton.Get();
            if (!buy || !buy->gameObject().activeInHierarchy()) {
                if (pendingBuy_.Get() == part) {
                    ++partsBought_;
                    pendingBuy_ = nullptr;
                }
                memory.owned = true;
                continue;
            }
            const Text* cost = part->_costText.Get();
            if (const int shown = ShopView::ReadNumber(cost ? &cost->transform() : nullptr); shown >= 0) memory.cost = shown;
            const bool adOffer = part->_adsPanel && Shown(&part->_adsPanel->gameObject());
            if (!adOffer && Affordable(*part, memory.cost, money) && ShopView::IsPressable(buy) && memory.cost > bestCost) {
                best = part;
                bestCost = memory.cost;
            }
        }
    return best;
}

void Autopilot::Press(const RectTransform& rt, glm::vec2 offset) {
    uiWaitUntil_ = Now() + kUiPause;
    if (view_.IsOnScreen(rt)) {
        fingers_.Tap(rt.UiCenter() + offset, &rt.gameObject());
        return;
    }
    // Off its strip: drag the strip by its rim until the button sits in the middle.
    const RectTransform* strip = ShopView::ClippingViewOf(rt);
    if (!strip) return;
    const UiRect view = strip->rect();
    const UiRect r = rt.rect();
    const glm::vec2 shift = view.center() - r.center();
    if (std::abs(shift.y) > std::abs(shift.x)) {
        // A list that scrolls up and down is dragged by its side.
        const glm::vec2 from{view.min.x + kDragFromTop, view.center().y};
        fingers_.Drag(from, from + glm::vec2(0.0f, shift.y), kDragFrames);
        return;
    }
    const glm::vec2 from{view.center().x, view.max.y - kDragFromTop};
    fingers_.Drag(from, from + glm::vec2(shift.x, 0.0f), kDragFrames);
}

bool Autopilot::WantsConstructor(const ConveyorZone& conveyor, int money) const {
    if (money < 0) return false;
    bool hiddenPrice = false;
    for (const Seen& s : seen_) {
        const ToyPartButton* b = s.button.Get();
        if (!b || s.owned || b->_portableType != conveyor._toysType) continue;
        if (Affordable(*b, s.cost, money)) return true;
        if (b->_partType != PartType::Head) continue;
        if (s.cost < 0) hiddenPrice = true;
    }
    return hiddenPrice && money >= moneyAtLastVisit_ + kRevisitMoneyStep && Now() - lastVisitAt_ > kRevisitAfter;
}

// ---- the floor ----

bool Autopilot::Avoided(const Zone* zone) const {
    const double now = Now();
    for (const Avoid& a : avoid_)
        if (a.zone.Get() == zone && now < a.until) return true;
    return false;
}

void Autopilot::AvoidFor(Zone* zone, double seconds) {
    const double until = Now() + seconds;
    for (Avoid& a : avoid_)
        if (a.zone.Get() == zone || Now() >= a.until) {
            a = Avoid{zone, until};
            return;
        }
    avoid_.push_back(Avoid{zone, until});
}

float Autopilot::DistanceTo(const Zone& zone) const { return Flat(view_.PlayerPosition(), zone.transform().position()); }

int Autopilot::StackCount(PortableType kind) const {
    const Container* stack = view_.stack();
    return stack ? stack->CountOf(kind) : 0;
}

int Autopilot::StackRoom() const {
    const Container* stack = view_.stack();
    return stack ? std::max(0, stack->_maxItems - stack->Count()) : 0;
}

const Autopilot::ShelfTally& Autopilot::TallyOf(PortableType kind) const {
    static const ShelfTally kNone;
    const auto i = static_cast<size_t>(kind);
    if (i >= tally_.size()) return kNone;
    // Shelves fill and empty only as the scene steps.
    if (const int frame = scene_.clock().frameCount; frame != tallyFrame_) {
        tallyFrame_ = frame;
        tally_.fill(ShelfTally{});
        for (const Ref<ContainerZone>& ref : view_.shelves()) {
            const ContainerZone* s = ref.Get();
            const auto k = s ? static_cast<size_t>(s->_portableType) : tally_.size();
            if (k >= tally_.size() || !ShopView::Usable(s)) continue;
            tally_[k].any = true;
            tally_[k].room += std::max(0, s->GetCapacity() - s->GetCount());
        }
    }
    return tally_[i];
}

ContainerZone* Autopilot::NearestShelfWithRoom(PortableType kind, bool urgentOnly) const {
    ContainerZone* best = nullptr;
    float bestDistance = 0.0f;
    for (const Ref<ContainerZone>& ref : view_.shelvesOf(kind)) {
        ContainerZone* s = ref.Get();
        if (!ShopView::Usable(s) || s->_portableType != kind || !s->HasFreeSpace() || Avoided(s)) continue;
        // Urgent: nothing left on it, or someone stands there for it.
        if (urgentOnly && s->GetCount() > 0 && view_.CustomersWaitingAtShelf(*s) == 0) continue;
        const float d = DistanceTo(*s);
        if (!best || d < bestDistance) {
            best = s;
            bestDistance = d;
        }
    }
    return best;
}

bool Autopilot::IsJammed() const {
    // A full back of toys whose shelves are all full, while a shelf with room waits for toys
    // that lie on a tray: nothing moves until the back is emptied.
    if (StackRoom() > 0) return false;
    bool carried = false;
    for (PortableType kind : kToyKinds) {
        if (StackCount(kind) == 0) continue;
        carried = true;
        if (HasShelfFor(kind) && ShelfRoom(kind) > 0) return false;
    }
    if (!carried) return false;
    for (const Ref<ContainerZone>& t : view_.trays())
        if (const ContainerZone* tray = t.Get(); ShopView::Usable(tray) && tray->GetCount() > 0 && ShelfRoom(tray->_portableType) > 0)
            return true;
    return false;
}

bool Autopilot::CarriesOnlyPlaceable() const {
    for (PortableType kind : kToyKinds)
        if (StackCount(kind) > 0 && (!HasShelfFor(kind) || ShelfRoom(kind) == 0)) return false;
    return true;
}

bool Autopilot::CarriesUnsellable() const {
    for (PortableType kind : kToyKinds)
        if (StackCount(kind) > 0 && !HasShelfFor(kind)) return true;
    return false;
}

Autopilot::Choice Autopilot::Best() {
    Choice best;
    auto consider = [&](Goal goal, int priority, Zone* zone) {
        if (zone && ShopView::Usable(zone) && !Avoided(zone) && priority > best.priority) best = Choice{goal, priority, zone};
    };
    auto nearest = [&](const auto& list, auto accept) {
        Zone* found = nullptr;
        float d = 0.0f;
        for (const auto& ref : list)
            if (auto* z = ref.Get(); ShopView::Usable(z) && !Avoided(z) && accept(*z) && (!found || DistanceTo(*z) < d)) {
                found = z;
                d = DistanceTo(*z);
            }
        return found;
    };
    const int money = view_.Money();
    const Container* stack = view_.stack();
    const bool stackFull = StackRoom() == 0;
    // The nearest shelf of a kind with room (or in need) is asked for each kind carried and for
    // each tray; nothing it depends on changes while the choice is made.
    struct ShelfAnswer {
        bool known = false;
        ContainerZone* shelf = nullptr;
    };
    std::array<std::array<ShelfAnswer, 2>, std::size(EnumInfo<PortableType>::names)> shelfAnswers{};
    auto nearestShelf = [&](PortableType kind, bool urgentOnly) {
        const auto i = static_cast<size_t>(kind);
        if (i >= shelfAnswers.size()) return NearestShelfWithRoom(kind, urgentOnly);
        ShelfAnswer& a = shelfAnswers[i][urgentOnly ? 1 : 0];
        if (!a.known) a = ShelfAnswer{true, NearestShelfWithRoom(kind, urgentOnly)};
        return a.shelf;
    };

    // A line that never ran makes nothing: first of all, start production.
    for (const Ref<ConveyorZone>& ref : view_.conveyors())
        if (ConveyorZone* line = ref.Get(); line && !StartedHead(*line)) consider(Goal::StartLine, kStartLine, line);

    // Customers at the desk pay only while someone serves it.
    consider(Goal::Desk, kDesk, nearest(view_.desks(), [&](const ContainerZone& d) { return view_.CustomersAtDesk(d) > 0; }));
    if (view_.CustomersWantingToPay() > 0) consider(Goal::Desk, kDeskSoon, nearest(view_.desks(), [](const ContainerZone&) { return true; }));
    consider(Goal::Gift, kGift, nearest(view_.giftCounters(), [&](const GiftBoxesZone& g) {
                 return view_.CustomersAtGiftCounter(g, kGiftCounterNear) > 0 || view_.IsPacking(g);
             }));

    // Toys on the back go to their shelves: at once to an empty one, else once the back is
    // full or the trays are empty.
    for (PortableType kind : kToyKinds) {
        const int carried = StackCount(kind);
        if (carried == 0) continue;
        consider(Goal::Stock, kUrgent, nearestShelf(kind, true));
        bool trayHasMore = false;
        for (const Ref<ContainerZone>& t : view_.trays())
            if (const ContainerZone* tray = t.Get(); ShopView::Usable(tray) && tray->_portableType == kind && tray->GetCount() > 0)
                trayHasMore = true;
        if (stackFull || !trayHasMore || ShelfRoom(kind) <= carried) consider(Goal::Stock, kStock, nearestShelf(kind, false));
    }
    // Trays are emptied while the shelves of their kind have room for more; at once when a
    // shelf of that kind stands empty or someone waits at it.
    if (!stackFull) {
        auto wanted = [&](const ContainerZone& t) {
            return t.GetCount() > 0 && ShelfRoom(t._portableType) > StackCount(t._portableType);
        };
        consider(Goal::Take, kUrgent, nearest(view_.trays(), [&](const ContainerZone& t) {
                     return wanted(t) && StackCount(t._portableType) == 0 && nearestShelf(t._portableType, true);
                 }));
        consider(Goal::Take, kTake, nearest(view_.trays(), wanted));
    }

    // The next piece of the shop: paid in full once affordable (before a dearer head), in part
    // when there is nothing else to do.
    int nextPrice = -1;
    if (BuyZone* next = NextZone(&nextPrice); next && money >= 0) {
        if (money >= nextPrice) consider(Goal::Buy, kBuy, next);
    }
    // Whether a line's screen is worth a visit depends only on its colour.
    std::array<int8_t, std::size(EnumInfo<PortableType>::names)> wantsColour;
    wantsColour.fill(-1);
    for (const Ref<ConveyorZone>& ref : view_.conveyors()) {
        ConveyorZone* line = ref.Get();
        if (!line) continue;
        const auto colour = static_cast<size_t>(line->_toysType);
        bool wants;
        if (colour < wantsColour.size()) {
            if (wantsColour[colour] < 0) wantsColour[colour] = WantsConstructor(*line, money) ? 1 : 0;
            wants = wantsColour[colour] == 1;
        } else {
            wants = WantsConstructor(*line, money);
        }
        if (wants) consider(Goal::Constructor, kConstructor, line);
    }

    // The upgrades screen is looked at when the desk glows (or was never looked at) and what it
    // sold last time fits the budget.
    if (money >= 0 && Now() - upgradesSeenAt_ > kUpgradesRevisit) {
        for (const Ref<UpgradesZone>& ref : view_.upgradeDesks()) {
            UpgradesZone* desk = ref.Get();
            if (!desk) continue;
            const bool glows = !desk->_ableVFX || ShopView::IsGlowing(*desk);
            const bool fits = cheapestUpgrade_ < 0 ? money > moneyAtUpgrades_ : UpgradeFits(cheapestUpgrade_, money);
            if (glows && fits) consider(Goal::Upgrades, kUpgrades, desk);
        }
    }

    consider(Goal::Collect, kCollect, nearest(view_.desks(), [](const ContainerZone& d) { return d.GetCount() > 0; }));
    consider(Goal::Collect, kCollect, nearest(view_.piles(), [](const ContainerZone& p) { return p.GetCount() > 0; }));

    if (BuyZone* next = NextZone(&nextPrice); next && money > 0 && money < nextPrice) {
        if (money * kPartPayShare >= nextPrice) consider(Goal::Buy, kBuyPart, next);
        // Now and then the next zone is fetched for an advertisement instead of saved for.
        if (ZoneAdDue()) consider(Goal::Buy, kZoneAd, next);
    }

    if (IsJammed()) {
        jammed_ = true;
        consider(Goal::Discard, kUrgent, nearest(view_.bins(), [](const ContainerZone&) { return true; }));
    }
    if (CarriesUnsellable()) consider(Goal::Discard, kDiscard, nearest(view_.bins(), [](const ContainerZone&) { return true; }));

    // Nothing to do: wait where the next toys come out, or by the shelves with a full back.
    if (stack && !stackFull) {
        consider(Goal::Wait, kWait, nearest(view_.trays(), [](const ContainerZone&) { return true; }));
    } else {
        consider(Goal::Wait, kWait, nearest(view_.desks(), [](const ContainerZone&) { return true; }));
    }
    return best;
}

void Autopilot::Adopt(const Choice& choice) {
    if (choice.goal == goal_ && choice.zone == zone_) {
        priority_ = choice.priority;
        return;
    }
    goal_ = choice.goal;
    priority_ = choice.priority;
    zone_ = choice.zone;
    goalSince_ = Now();
    arrived_ = false;
    path_.clear();
    stuckCount_ = 0;
    progressAt_ = view_.PlayerPosition();
    progressSince_ = Now();
    terminalWasOpen_ = false;
    visiting_ = nullptr;
    upgradesWasOpen_ = false;
    payingMoney_ = -1;
    payingSince_ = Now();
    zoneAdDecided_ = false;
}

void Autopilot::Reconsider() {
    const double now = Now();
    if (goal_ != Goal::None && now < nextThink_) return;
    // A person does not look up at exactly the same beat every time.
    nextThink_ = now + kThinkEvery * static_cast<double>(random_.Range(0.8f, 1.2f));
    const Choice choice = Best();
    if (goal_ == Goal::None || goal_ == Goal::Wait || choice.priority > priority_) Adopt(choice);
}

glm::vec2 Autopilot::StickFor(glm::vec2 d) {
    // The stick is read against the camera's view of the floor: up is where the camera looks.
    if (!camera_) camera_ = Camera::Main(scene_);
    const Camera* cam = camera_.Get();
    glm::vec2 forward{0.0f, 1.0f};
    if (cam) {
        const glm::vec3 f = cam->transform().forward();
        if (f.x * f.x + f.z * f.z > 1e-8f) forward = glm::normalize(glm::vec2(f.x, f.z));
    }
    const glm::vec2 right{forward.y, -forward.x};
    return {glm::dot(d, right), glm::dot(d, forward)};
}

void Autopilot::Stop() { fingers_.ReleaseStick(); }

void Autopilot::Walk(const glm::vec3& target) {
    const double now = Now();
    const glm::vec3 pos = view_.PlayerPosition();
    NavMesh& mesh = scene_.System<NavMesh>();
    const bool stale = Flat(pos, target) > kFarWalk ? mesh.version() != plannedVersion_ : now - plannedAt_ > kReplanEvery;
    if (path_.empty() || stale || Flat(plannedFor_, target) > 0.01f) {
        path_.clear();
        if (!mesh.CalculatePath(pos, target, path_) || path_.empty()) path_.push_back(target);
        pathIndex_ = 0;
        plannedAt_ = now;
        plannedFor_ = target;
        plannedVersion_ = mesh.version();
    }
    while (pathIndex_ + 1 < path_.size() && Flat(pos, path_[pathIndex_]) < kWaypointReached) ++pathIndex_;
    const glm::vec3& waypoint = path_[pathIndex_];
    glm::vec2 d{waypoint.x - pos.x, waypoint.z - pos.z};
    const float length = glm::length(d);
    if (length < 1e-4f) {
        Stop();
        return;
    }
    const float push = std::clamp(Flat(pos, target) / kSlowDownDistance, kMinPush, 1.0f);
    fingers_.Steer(StickFor(d / length) * push);

    // Held against something, or a press the joystick never took: lift the thumb and look
    // for the way again; in the end give the goal up for a while.
    if (Flat(pos, progressAt_) > kStuckProgress) {
        progressAt_ = pos;
        progressSince_ = now;
    } else if (now - progressSince_ > kStuckAfter) {
        progressSince_ = now;
        fingers_.ReleaseStick();
        path_.clear();
        if (++stuckCount_ >= kStuckGiveUp) {
            AvoidFor(zone_.Get(), kAvoidSeconds);
            goal_ = Goal::None;
        }
    }
}

void Autopilot::Pursue() {
    if (goal_ == Goal::None) {
        Stop();
        return;
    }
    Zone* zone = zone_.Get();
    if (!ShopView::Usable(zone) || Now() - goalSince_ > kGoalTimeout) {
        if (zone) AvoidFor(zone, kAvoidSeconds);
        goal_ = Goal::None;
        Stop();
        return;
    }
    const glm::vec3 target = zone->transform().position();
    const float distance = Flat(view_.PlayerPosition(), target);
    if (!arrived_) {
        if (distance >= kArriveDistance) {
            Walk(target);
            return;
        }
        arrived_ = true;
        arrivedAt_ = Now();
        path_.clear();
    } else if (distance > kLeaveDistance) {
        arrived_ = false;
        Walk(target);
        return;
    }
    Stop();
    if (Done()) {
        goal_ = Goal::None;
        nextThink_ = 0.0;
    }
}

bool Autopilot::Done() {
    const double on = Now() - arrivedAt_;
    Zone* zone = zone_.Get();
    auto* holding = detail::ComponentCast<ContainerZone>(zone);
    switch (goal_) {
        case Goal::None: return true;
        case Goal::StartLine:
        case Goal::Constructor: {
            const TerminalPopup* terminal = view_.terminal();
            if (terminalWasOpen_ && !(terminal && terminal->IsShown)) return true;
            if (!terminalWasOpen_ && on > kTerminalTimeout) {
                // The screen did not come: step off and come back later.
                AvoidFor(zone, kAvoidSeconds);
                return true;
            }
            return false;
        }
        case Goal::Desk:
            return holding && on > kSettleOnZone && view_.CustomersAtDesk(*holding) == 0 && holding->GetCount() == 0;
        case Goal::Gift: {
            const auto* counter = detail::ComponentCast<GiftBoxesZone>(zone);
            return !counter || (on > kSettleOnZone && view_.CustomersAtGiftCounter(*counter, kGiftCounterNear) == 0 &&
                                !view_.IsPacking(*counter));
        }
        case Goal::Stock:
            return !holding || !holding->HasFreeSpace() || StackCount(holding->_portableType) == 0;
        case Goal::Take:
            return !holding || StackRoom() == 0 || (on > kSettleOnZone && holding->GetCount() == 0);
        case Goal::Collect:
            return !holding || (on > kSettleOnZone && holding->GetCount() == 0);
        case Goal::Discard:
            // Out of a jam once every toy left on the back has a shelf with room.
            if (jammed_ && !CarriesOnlyPlaceable()) return false;
            jammed_ = false;
            return !CarriesUnsellable();
        case Goal::Wait:
            return on > kSettleOnZone;
        case Goal::Buy: {
            // A bought zone goes away, which ends the goal; otherwise it stays while the price
            // still falls.
            const int money = view_.Money();
            if (money != payingMoney_) {
                payingMoney_ = money;
                payingSince_ = Now();
            }
            if (!(on > kSettleOnZone && Now() - payingSince_ > kPayStalled)) return false;
            // Out of money on it: now and then the zone is taken for an advertisement.
            auto* buy = zone ? zone->gameObject().GetComponent<BuyZone>() : nullptr;
            return !(buy && BuyZoneForAd(*buy));
        }
        case Goal::Upgrades: {
            const UpgradesPopup* popup = view_.upgradesPopup();
            if (upgradesWasOpen_ && !(popup && popup->IsShown)) return true;
            if (!upgradesWasOpen_ && on > kTerminalTimeout) {
                AvoidFor(zone, kAvoidSeconds);
                return true;
            }
            return false;
        }
    }
    return true;
}

}  // namespace ts
