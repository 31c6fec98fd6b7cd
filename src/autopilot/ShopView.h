#pragma once
// What the autopilot sees of the shop, as a player sees the screen: where the floor zones are
// and what lies on them, what the character carries, who waits where (the bubbles over the
// customers' heads), what the HUD says and which buttons are on screen and can be pressed.
// It only reads; nothing here changes the game.
#include <array>
#include <iterator>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Object.h"
#include "platform/ui/UiSpace.h"
#include "world/GameTypes.h"

namespace ts {

class Booster;
class Boosters;
class Button;
class BuyZone;
class Container;
class ContainerZone;
class ConveyorZone;
class Customer;
class CustomersHandler;
class GiftBoxesZone;
class HUDHandler;
class OfferWindow;
class Player;
class RectTransform;
class Scene;
class TerminalPopup;
class ToyPartButton;
class ToyTemplate;
class Transform;
class UpgradesPopup;
class UpgradesZone;
class Zone;
class ZonesHandler;

class ShopView {
public:
    explicit ShopView(Scene& scene);

    // Looks again for what comes and goes: zones bought or spawned, the widgets of the screen.
    void Refresh();

    Scene& scene() const { return scene_; }
    Player* player() const;
    Container* stack() const;
    glm::vec3 PlayerPosition() const;
    // The character's speed over the floor last frame.
    float PlayerSpeed() const;

    // The number on the HUD's money counter; -1 when it cannot be read.
    int Money() const;

    // ---- floor ----
    const std::vector<Ref<ConveyorZone>>& conveyors() const { return conveyors_; }
    // Conveyor output trays, customer shelves, cash desks, money piles, waste bins.
    const std::vector<Ref<ContainerZone>>& trays() const { return trays_; }
    const std::vector<Ref<ContainerZone>>& shelves() const { return shelves_; }
    // The customer shelves of one kind, in the order of shelves().
    const std::vector<Ref<ContainerZone>>& shelvesOf(PortableType kind) const;
    const std::vector<Ref<ContainerZone>>& desks() const { return desks_; }
    const std::vector<Ref<ContainerZone>>& piles() const { return piles_; }
    const std::vector<Ref<ContainerZone>>& bins() const { return bins_; }
    const std::vector<Ref<GiftBoxesZone>>& giftCounters() const { return gifts_; }
    // Floor zones with a price on them, and the upgrade desks.
    const std::vector<Ref<BuyZone>>& buyZones() const { return buyZones_; }
    const std::vector<Ref<UpgradesZone>>& upgradeDesks() const { return upgradeDesks_; }
    // Priced zones bought so far (gone from the floor).
    int ZonesBought() const;
    // The price a buy zone shows (what is left to pay); -1 when it cannot be read.
    static int PriceShown(const BuyZone& zone);
    // The desk's floor effect that lights up while some upgrade can be bought.
    static bool IsGlowing(const UpgradesZone& desk);
    // The output tray a conveyor fills.
    ContainerZone* TrayOf(const ConveyorZone& conveyor) const;
    // A zone is there to be used: live and switched on.
    static bool Usable(const Zone* zone);

    // ---- customers, by their bubbles ----
    // Customers showing the cash icon (on their way to pay, or paying).
    int CustomersWantingToPay() const;
    // Of those, the ones standing at this desk's pick-up point.
    int CustomersAtDesk(const ContainerZone& desk) const;
    // Customers showing the gift icon within `radius` of the counter's pick-up point.
    int CustomersAtGiftCounter(const GiftBoxesZone& counter, float radius) const;
    // A box is being filled on the counter.
    bool IsPacking(const GiftBoxesZone& counter) const;
    // Customers standing at a shelf's pick-up point whose bubble asks for its kind.
    int CustomersWaitingAtShelf(const ContainerZone& shelf) const;

    // ---- screen ----
    TerminalPopup* terminal() const;
    ToyTemplate* toyTemplate() const;
    // The constructor screen is up and has stopped sliding.
    bool IsTerminalSettled() const;
    // On screen and pressable.
    static bool IsPressable(const Button* button);
    // A widget's whole rect lies on screen and inside every clipping view above it.
    bool IsOnScreen(const RectTransform& rt) const;
    // The clipping view (strip) a widget sits in, or null.
    static RectTransform* ClippingViewOf(const RectTransform& rt);
    // The number a label shows: digits, or 0 for the free label; -1 when hidden or unreadable.
    static int ReadNumber(const Transform* label);
    // The number a label shows; -1 when it shows no number (hidden, "MAX", words).
    static int ReadDigits(const Transform* label);

    UpgradesPopup* upgradesPopup() const;
    // The upgrades screen is up and has stopped sliding.
    bool IsUpgradesSettled() const;

    OfferWindow* offerWindow() const;
    bool IsOfferOpen() const;
    const std::vector<Ref<Booster>>& boosterButtons() const { return boosterButtons_; }
    Boosters* boosters() const;

private:
    // The customers as the screen shows them this frame, by what their bubbles say: where those
    // with the cash icon, with the gift icon and with each kind's icon stand.
    struct Crowd {
        std::vector<glm::vec3> paying, gift;
        std::array<std::vector<glm::vec3>, std::size(EnumInfo<PortableType>::names)> wishing;
    };
    // Every customer is looked at once a frame, however many desks, shelves and counters are
    // weighed against them: the crowd of a big shop is the costly part of reading the screen.
    const Crowd& Look() const;

    void Sort(Zone& zone);

    Scene& scene_;
    Ref<Player> player_;
    Ref<ZonesHandler> zones_;
    Ref<CustomersHandler> customers_;
    Ref<HUDHandler> hud_;
    Ref<TerminalPopup> terminal_;
    Ref<ToyTemplate> template_;
    Ref<OfferWindow> offer_;
    Ref<Boosters> boosters_;
    Ref<UpgradesPopup> upgrades_;
    std::vector<Ref<Booster>> boosterButtons_;
    // What the registry looked like when the lists were last sorted: a purchase may remove one
    // zone and add another, so the count alone does not tell.
    size_t zonesSeen_ = static_cast<size_t>(-1);
    size_t boughtSeen_ = 0;
    const Zone* lastZoneSeen_ = nullptr;

    std::vector<Ref<ConveyorZone>> conveyors_;
    std::vector<Ref<ContainerZone>> trays_, shelves_, desks_, piles_, bins_;
    std::array<std::vector<Ref<ContainerZone>>, std::size(EnumInfo<PortableType>::names)> shelvesByKind_;
    std::vector<Ref<GiftBoxesZone>> gifts_;
    std::vector<Ref<BuyZone>> buyZones_;
    std::vector<Ref<UpgradesZone>> upgradeDesks_;

    mutable Crowd crowd_;
    mutable int crowdFrame_ = -1;
};

}  // namespace ts
