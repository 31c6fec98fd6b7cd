/*
 * Reads the state of the shop for the autopilot from the scene's objects and from what labels,
 * bubbles and panels show. Refresh finds the objects and sorts the zones into lists by their role,
 * and has to be called again for those lists to follow purchases. The questions about customers
 * share one snapshot of the crowd, which Look rebuilds at most once per frame. Objects not found
 * yet give null, zero, false or -1 instead of an error, so callers have to allow for those
 * answers.
 */
#include "autopilot/ShopView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "boosters/Booster.h"
#include "boosters/Boosters.h"
#include "boosters/OfferWindow.h"
#include "constructor/TerminalPopup.h"
#include "constructor/ToyTemplate.h"
#include "customers/Customer.h"
#include "customers/CustomerIndicators.h"
#include "customers/CustomersHandler.h"
#include "customers/GiftBoxesZone.h"
#include "platform/Enum.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/physics/ThirdPersonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/BuyZone.h"
#include "progression/UpgradesPopup.h"
#include "progression/UpgradesZone.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "shopfloor/WasteBinZone.h"
#include "ui/HUDHandler.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/Zone.h"
#include "world/ZonesHandler.h"

namespace ts {

namespace {

// A customer this close to a pick-up point is standing there.
constexpr float kAtPointDistance = 0.8f;

bool Shows(const Ref<Image>& image) {
    const Image* i = image.Get();
    return i && i->isActiveAndEnabled();
}

float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec2 d{a.x - b.x, a.z - b.z};
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// FlatDistance(a, b) < radius, the same answer without a square root for most of a crowd: a
// distance is never shorter than either of its sides, in floats too (the square root of a
// rounded square is the side itself, and adding the other square cannot make it smaller).
bool FlatWithin(const glm::vec3& a, const glm::vec3& b, float radius) {
    // With a radius of 0.8, a customer 1.0 away along x is refused here. One 0.7 away along both x
    // and z gets past this line, but its distance of 0.99 fails the next.
    if (std::abs(a.x - b.x) >= radius || std::abs(a.z - b.z) >= radius) return false;
    return FlatDistance(a, b) < radius;
}

// How many of the crowd's places lie within `radius` of `point` on the floor.
int CountWithin(const std::vector<glm::vec3>& places, const glm::vec3& point, float radius) {
    return static_cast<int>(
        std::count_if(places.begin(), places.end(), [&](const glm::vec3& c) { return FlatWithin(c, point, radius); }));
}

// A zone without the given point is measured from its own position instead.
glm::vec3 PointOf(const Ref<Transform>& point, const Zone& zone) {
    const Transform* t = point.Get();
    return t ? t->position() : zone.transform().position();
}

const CustomerIndicators* BubbleOf(const Customer& c) { return c._customerIndicators.Get(); }

}  // namespace

ShopView::ShopView(Scene& scene) : scene_(scene) { Refresh(); }

// Looks up just the references that are still empty, so calling it often costs little and objects
// that appear later are picked up. The zone lists are rebuilt as a whole when the registry has
// changed.
void ShopView::Refresh() {
    if (!player_) player_ = scene_.FindObjectOfType<Player>();
    if (!zones_) zones_ = scene_.FindObjectOfType<ZonesHandler>();
    if (!customers_) customers_ = scene_.FindObjectOfType<CustomersHandler>();
    if (!hud_) hud_ = scene_.FindObjectOfType<HUDHandler>(true);
    if (!terminal_) terminal_ = scene_.FindObjectOfType<TerminalPopup>(true);
    if (!template_) template_ = scene_.FindObjectOfType<ToyTemplate>(true);
    if (!offer_) offer_ = scene_.FindObjectOfType<OfferWindow>(true);
    if (!upgrades_) upgrades_ = scene_.FindObjectOfType<UpgradesPopup>(true);
    if (!boosters_) {
        boosters_ = scene_.FindObjectOfType<Boosters>(true);
        // Filled in the same call that finds boosters_, and not again while that reference holds.
        if (Boosters* b = boosters_.Get()) boosterButtons_ = b->_uiBoosters;
    }

    const ZonesHandler* zones = zones_.Get();
    if (!zones) return;
    // The registry changes only with purchases; sorting again is needed only when it did.
    const Zone* last = zones->Zones().empty() ? nullptr : zones->Zones().back().Get();
    // The last zone is compared as well as the two counts, so a different zone at the end of the
    // list is noticed even when both counts stay the same.
    if (zones->Zones().size() == zonesSeen_ && zones->BoughtZoneIndices().size() == boughtSeen_ && last == lastZoneSeen_) return;
    zonesSeen_ = zones->Zones().size();
    boughtSeen_ = zones->BoughtZoneIndices().size();
    lastZoneSeen_ = last;
    // Sort just appends, so the lists have to be emptied first or zones already known would be
    // entered twice.
    conveyors_.clear();
    trays_.clear();
    shelves_.clear();
    for (auto& list : shelvesByKind_) list.clear();
    desks_.clear();
    piles_.clear();
    bins_.clear();
    gifts_.clear();
    buyZones_.clear();
    upgradeDesks_.clear();
    for (const Ref<Zone>& ref : zones->Zones())
        if (Zone* zone = ref.Get()) Sort(*zone);
}

// Puts a zone in the list of the first role it matches. The order matters: the special zone types
// return before the container tests, so none of them can also land among the shelves or trays.
void ShopView::Sort(Zone& zone) {
    if (auto* conveyor = dynamic_cast<ConveyorZone*>(&zone)) {
        conveyors_.emplace_back(conveyor);
        return;
    }
    if (auto* gift = dynamic_cast<GiftBoxesZone*>(&zone)) {
        gifts_.emplace_back(gift);
        return;
    }
    if (auto* buy = dynamic_cast<BuyZone*>(&zone)) {
        // Bought zones are left out. A purchase changes the bought count that Refresh compares, so
        // the next Refresh drops the zone from this list.
        if (!buy->IsBought()) buyZones_.emplace_back(buy);
        return;
    }
    if (auto* desk = dynamic_cast<UpgradesZone*>(&zone)) {
        upgradeDesks_.emplace_back(desk);
        return;
    }
    auto* holding = dynamic_cast<ContainerZone*>(&zone);
    if (!holding) return;
    // A zone is told apart by what it shows: a bin swallows, money lies on desks and piles,
    // toys wait on trays (taken from) and shelves (put on).
    if (zone.GetComponent<WasteBinZone>()) {
        // Tested before the money, shelf and tray rules, so a bin stays a bin whatever its
        // container flags say.
        bins_.emplace_back(holding);
    } else if (holding->_portableType == PortableType::Money) {
        (holding->IsAbleToCustomers() ? desks_ : piles_).emplace_back(holding);
    } else if (holding->_canPutItems && holding->IsAbleToCustomers()) {
        shelves_.emplace_back(holding);
        // A shelf is listed twice, once among all shelves and once under its kind. A kind beyond
        // the table stays in the general list alone.
        if (const auto kind = static_cast<size_t>(holding->_portableType); kind < shelvesByKind_.size())
            shelvesByKind_[kind].emplace_back(holding);
    } else if (holding->_canTakeItems) {
        // Reached also by a zone that allows both putting and taking but is not open to customers:
        // it counts as a tray.
        trays_.emplace_back(holding);
    }
}

// A kind outside the table gets a shared empty list, so the returned reference is valid in either
// case. The next Refresh may refill the list behind it, so it should not be held across one while
// iterating.
const std::vector<Ref<ContainerZone>>& ShopView::shelvesOf(PortableType kind) const {
    static const std::vector<Ref<ContainerZone>> kNone;
    const auto i = static_cast<size_t>(kind);
    return i < shelvesByKind_.size() ? shelvesByKind_[i] : kNone;
}

bool ShopView::Usable(const Zone* zone) { return ZonesHandler::IsUsable(zone); }

Player* ShopView::player() const { return player_.Get(); }

Container* ShopView::stack() const {
    const Player* p = player_.Get();
    return p ? p->PlayerInventory.Get() : nullptr;
}

// Gives the origin when there is no player, which looks like a real position; player() tells the
// two cases apart.
glm::vec3 ShopView::PlayerPosition() const {
    const Player* p = player_.Get();
    return p ? p->transform().position() : glm::vec3(0.0f);
}

float ShopView::PlayerSpeed() const {
    const Player* p = player_.Get();
    const ThirdPersonController* c = p ? p->_thirdPersonController.Get() : nullptr;
    if (!c) return 0.0f;
    const glm::vec3 v = c->velocity();
    // Vertical speed is left out, so rising or falling does not count as walking.
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// The balance is taken from the HUD's text, and -1 means it could not be read. The whole text has
// to be a number that fits an int: "250" gives 250, while "1.2K", an empty label or a number too
// large gives -1.
int ShopView::Money() const {
    const HUDHandler* hud = hud_.Get();
    const Text* label = hud ? hud->_moneyText.Get() : nullptr;
    if (!label) return -1;
    int value = 0;
    const std::string& s = label->text;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() ? value : -1;
}

ContainerZone* ShopView::TrayOf(const ConveyorZone& conveyor) const { return conveyor._containerForCompletedToys.Get(); }

// Though const, it refills the cached crowd on the first call of a frame. The reference it returns
// shows new contents after the next rebuild, so callers use it at once.
const ShopView::Crowd& ShopView::Look() const {
    // Nothing the bubbles show changes between two steps of the scene.
    const int frame = scene_.clock().frameCount;
    if (frame == crowdFrame_) return crowd_;
    // Marked before the handler is looked up, so without one the crowd is empty for the rest of
    // this frame.
    crowdFrame_ = frame;
    // Clearing keeps the capacity, which is what lets later frames reuse the memory.
    crowd_.paying.clear();
    crowd_.gift.clear();
    for (auto& list : crowd_.wishing) list.clear();
    const CustomersHandler* handler = customers_.Get();
    if (!handler) return crowd_;
    const std::vector<Ref<Customer>>& customers = handler->Customers();
    // As many as the crowd can hold, so that looking allocates nothing once the shop is full.
    if (crowd_.paying.capacity() < customers.size()) {
        // Reserves the source list's capacity, not its size: with 9 customers in a list with room
        // for 16, these lists get room for 16 and need not grow until that one does.
        crowd_.paying.reserve(customers.capacity());
        crowd_.gift.reserve(customers.capacity());
        for (auto& list : crowd_.wishing) list.reserve(customers.capacity());
    }
    for (const Ref<Customer>& ref : customers) {
        const Customer* c = ref.Get();
        const CustomerIndicators* bubble = c ? BubbleOf(*c) : nullptr;
        if (!bubble) continue;
        // The signs are read independently, so one customer can be counted under more than one of
        // them.
        const bool paying = Shows(bubble->_cashOut), gift = Shows(bubble->_giftZone);
        std::vector<glm::vec3>* wishing = nullptr;
        // The wished kind is recognised by the sprite's name. A sprite that matches no kind leaves
        // the customer out of the wishing lists.
        if (Shows(bubble->_currentItemInShopList))
            if (const auto kind = EnumFromName<PortableType>(bubble->_currentItemInShopList->sprite))
                wishing = &crowd_.wishing[static_cast<size_t>(*kind)];
        if (!paying && !gift && !wishing) continue;
        const glm::vec3 position = c->transform().position();
        if (paying) crowd_.paying.push_back(position);
        if (gift) crowd_.gift.push_back(position);
        if (wishing) wishing->push_back(position);
    }
    return crowd_;
}

int ShopView::CustomersWantingToPay() const { return static_cast<int>(Look().paying.size()); }

// Counts customers who both show the cash-out sign and stand within 0.8 of the pick-up point, so
// those still walking up are not included.
int ShopView::CustomersAtDesk(const ContainerZone& desk) const {
    const glm::vec3 point = PointOf(desk._pickupPoint, desk);
    return CountWithin(Look().paying, point, kAtPointDistance);
}

int ShopView::CustomersAtGiftCounter(const GiftBoxesZone& counter, float radius) const {
    const Transform* pickup = counter.PickUpPoint();
    const glm::vec3 point = pickup ? pickup->position() : counter.transform().position();
    return CountWithin(Look().gift, point, radius);
}

// Packing is inferred from the scene: an active object under the gift box point means a box is
// there.
bool ShopView::IsPacking(const GiftBoxesZone& counter) const {
    const Transform* point = counter._giftBoxPoint.Get();
    if (!point) return false;
    // A child already marked destroyed is skipped, even though it is still listed under its
    // parent.
    for (const Transform* child : point->children())
        if (!child->gameObject().isDestroyed() && child->gameObject().activeInHierarchy()) return true;
    return false;
}

// Counts just the customers whose bubble shows this shelf's kind; someone standing here but
// wishing for another toy does not add to it.
int ShopView::CustomersWaitingAtShelf(const ContainerZone& shelf) const {
    const auto kind = static_cast<size_t>(shelf._portableType);
    const Crowd& crowd = Look();
    if (kind >= crowd.wishing.size()) return 0;
    const glm::vec3 point = PointOf(shelf._pickupPoint, shelf);
    return CountWithin(crowd.wishing[kind], point, kAtPointDistance);
}

TerminalPopup* ShopView::terminal() const { return terminal_.Get(); }
ToyTemplate* ShopView::toyTemplate() const { return template_.Get(); }

bool ShopView::IsTerminalSettled() const {
    const TerminalPopup* t = terminal_.Get();
    if (!t || !t->IsShown || !t->gameObject().activeInHierarchy()) return false;
    // Both tests are needed. The position refuses a panel resting off to the side with no tween
    // running, and the tween count refuses one still moving as it passes the middle.
    return std::abs(t->transform().localPosition().x) < 0.5f && scene_.tweens().CountOn(t->transform()) == 0;
}

bool ShopView::IsPressable(const Button* button) { return button && button->IsInteractable(); }

// The search starts at the parent, so a mask on the element itself is not considered. The nearest
// masked ancestor wins, and null means nothing clips it.
RectTransform* ShopView::ClippingViewOf(const RectTransform& rt) {
    for (const Transform* t = rt.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<RectMask2D>()) return t->gameObject().GetComponent<RectTransform>();
    return nullptr;
}

// The whole rectangle has to be visible, first within the screen and then within the nearest
// clipping view. Touching an edge still counts as inside, but a button starting at x = -1 does
// not, however much of it shows.
bool ShopView::IsOnScreen(const RectTransform& rt) const {
    const UiRect r = rt.rect();
    const ScreenInfo& screen = scene_.screen();
    if (r.min.x < 0 || r.min.y < 0 || r.max.x > static_cast<float>(screen.width) || r.max.y > static_cast<float>(screen.height))
        return false;
    if (const RectTransform* view = ClippingViewOf(rt)) {
        const UiRect v = view->rect();
        if (r.min.x < v.min.x || r.max.x > v.max.x || r.min.y < v.min.y || r.max.y > v.max.y) return false;
    }
    return true;
}

// Returns the number shown, 0 for a text without digits, or -1 when nothing can be read. So "120"
// gives 120, "FREE" gives 0, and "1.5K", an empty text or a hidden label gives -1.
int ShopView::ReadNumber(const Transform* label) {
    if (!label || !label->gameObject().activeInHierarchy()) return -1;
    const Text* text = label->gameObject().GetComponent<Text>();
    if (!text || !text->isActiveAndEnabled()) return -1;
    const std::string& s = text->text;
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc() && end == s.data() + s.size()) return value;
    // The free label carries no digits.
    return s.find_first_of("0123456789") == std::string::npos && !s.empty() ? 0 : -1;
}

// Differs from ReadNumber in one case: a text without digits gives -1 here, so 0 means that a zero
// is really written on the label.
int ShopView::ReadDigits(const Transform* label) {
    const int n = ReadNumber(label);
    // A missing or hidden label has returned -1 by this point, so label is not null below.
    if (n != 0) return n;
    // ReadNumber reads a label without digits as the free label's 0.
    const Text* text = label->gameObject().GetComponent<Text>();
    return text && text->text.find_first_of("0123456789") != std::string::npos ? 0 : -1;
}

int ShopView::ZonesBought() const {
    const ZonesHandler* zones = zones_.Get();
    return zones ? static_cast<int>(zones->BoughtZoneIndices().size()) : 0;
}

// Gives -1 when the zone has no cost label or the label shows no plain number, so a caller must
// not take the result as a price without checking its sign.
int ShopView::PriceShown(const BuyZone& zone) {
    const Text* label = zone._costText.Get();
    return ReadDigits(label ? &label->transform() : nullptr);
}

bool ShopView::IsGlowing(const UpgradesZone& desk) {
    const GameObject* fx = desk._ableVFX.Get();
    return fx && fx->activeInHierarchy();
}

UpgradesPopup* ShopView::upgradesPopup() const { return upgrades_.Get(); }

// The same test as IsTerminalSettled: shown, centred to within half a unit, and no tween left on
// the panel.
bool ShopView::IsUpgradesSettled() const {
    const UpgradesPopup* p = upgrades_.Get();
    if (!p || !p->IsShown || !p->gameObject().activeInHierarchy()) return false;
    return std::abs(p->transform().localPosition().x) < 0.5f && scene_.tweens().CountOn(p->transform()) == 0;
}

OfferWindow* ShopView::offerWindow() const { return offer_.Get(); }

// False while the popup is still animating, even though the window already counts as open, so
// callers meet the offer once its buttons stand still. A window without a popup panel has nothing
// to wait for.
bool ShopView::IsOfferOpen() const {
    const OfferWindow* w = offer_.Get();
    if (!w || !w->_isOpen || !w->gameObject().activeInHierarchy()) return false;
    const Transform* panel = w->_popup.Get();
    return !panel || scene_.tweens().CountOn(*panel) == 0;
}

Boosters* ShopView::boosters() const { return boosters_.Get(); }

}  // namespace ts
