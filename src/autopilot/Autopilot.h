#pragma once
// A player made of code. Each frame it looks at the shop as a person looks at the screen
// (ShopView) and answers with the inputs a person has (Fingers): the joystick for the
// character, taps and drags on the interface. It starts production, buys the parts it can
// afford, carries toys from the trays to the shelves of their colour, serves the cash desk and
// the gift counter while customers wait, picks up money, and walks off a zone once it has done
// what it came for. It never calls into the game to change it.
//
// The same scene, seed and inputs give the same run: its choices depend only on what it sees,
// and its own generator is seeded.
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "autopilot/Fingers.h"
#include "autopilot/ShopView.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/ui/PointerEvents.h"

namespace ts {

class AdOverlay;
class Button;
class Camera;
class GDPRWindow;
class InGameBoosters;
class RateUsWindow;
class SettingsPopup;
class ContainerZone;
class InGameBooster;
class OfferWindow;
class ConveyorZone;
class RectTransform;
class Scene;
class BuyZone;
class ToyPartButton;
class UpgradePanel;
class Zone;

class Autopilot {
public:
    enum class Goal { None, StartLine, Constructor, Desk, Gift, Stock, Take, Collect, Discard, Wait, Buy, Upgrades };

    Autopilot(Scene& scene, uint64_t seed);

    // Looks at the shop and sends this frame's input. Call once before each scene step.
    void Tick();
    // Lifts the thumb off the joystick: the character stops where it is. For handing the
    // character over (a picture of one spot) once the autopilot has played.
    void Stop();

    Goal goal() const { return goal_; }
    static const char* GoalName(Goal goal);
    const Fingers& fingers() const { return fingers_; }
    const ShopView& view() const { return view_; }
    // Part buttons it has bought, and productions it has started (tests, reports).
    int partsBought() const { return partsBought_; }
    int productionsStarted() const { return productionsStarted_; }
    // Upgrade levels it has paid for in the upgrades screen.
    int upgradesBought() const { return upgradesBought_; }
    // Advertisement buttons it tapped for a part of the constructor and for a buy zone.
    int partAdsTapped() const { return partAdsTapped_; }
    int zoneAdsTapped() const { return zoneAdsTapped_; }

private:
    struct Choice {
        Goal goal = Goal::None;
        int priority = -1;
        Ref<Zone> zone;
    };
    struct Seen {
        Ref<ToyPartButton> button;
        int cost = -1;  // -1 while its price has not been on screen
        bool owned = false;
    };
    struct Started {
        Ref<ConveyorZone> conveyor;
        Ref<ToyPartButton> head;
    };
    struct Avoid {
        Ref<Zone> zone;
        double until = 0.0;
    };

    // ---- the screen ----
    // Answers whatever the screen asks first (constructor, offers, booster buttons). True while
    // the character should stand still for it.
    bool HandleScreens();
    void ConstructorStep();
    // Taps `rt` where it shows, first dragging its strip so that it shows whole.
    void Press(const RectTransform& rt, glm::vec2 offset = glm::vec2(0.0f));
    Seen* Memory(const ToyPartButton& button);
    const Seen* Memory(const ToyPartButton& button) const;
    Seen& Remember(ToyPartButton& button);
    // Buys what the upgrades screen offers within the budget, then closes it.
    void UpgradesStep();
    // The cheapest buy zone on the floor and its price; null when none can be read.
    BuyZone* NextZone(int* price) const;
    // Whether an upgrade of this price may be bought with `money` now: without holding up the
    // next zone for long.
    bool UpgradeFits(int cost, int money) const;
    ToyPartButton* StartedHead(const ConveyorZone& conveyor) const;
    void SetStartedHead(ConveyorZone& conveyor, ToyPartButton* head);
    // A head of this colour it could buy now with the money it sees, or knows it will afford.
    bool WantsConstructor(const ConveyorZone& conveyor, int money) const;
    // Heads are bought when the wallet holds their cost; bodies and legs, which do not change
    // what a toy sells for, only with kSpareShare times their cost in it.
    static bool Affordable(const ToyPartButton& part, int cost, int money);
    static constexpr int kSpareShare = 2;
    // The dearest body or legs of `colour` for sale on the screen and affordable that way.
    ToyPartButton* DearestSpareBodyOrLegs(PortableType colour, int money);

    // ---- ads, consent and shop boosters (AutopilotAds.cpp) ----
    // Closes an ad once it may be closed, accepts the consent window, answers the rating prompt
    // and closes the settings menu. True while one of them covers the screen.
    bool HandleAdScreens();
    // The button it answers an offer with: most offers are taken, some are turned down.
    Button* OfferAnswer(const OfferWindow& offer);
    // Walks into a shop booster lying close by. True while it heads for one.
    bool DetourToShopBooster();
    // Once a visit to the constructor, now and then, the part of `colour` offered for an
    // advertisement (one it cannot afford); null when it passes.
    ToyPartButton* PartForAd(PortableType colour);
    // Standing on a zone it cannot pay off: now and then, once a visit, taps the zone's
    // advertisement button. True while the tap is on its way.
    bool BuyZoneForAd(BuyZone& zone);
    // Time for a visit to the next zone to take it for an advertisement.
    bool ZoneAdDue() const;

    // ---- the floor ----
    void Reconsider();
    Choice Best();
    void Adopt(const Choice& choice);
    void Pursue();
    bool Done();
    void Walk(const glm::vec3& target);
    glm::vec2 StickFor(glm::vec2 worldDirection);
    bool Avoided(const Zone* zone) const;
    void AvoidFor(Zone* zone, double seconds);

    ContainerZone* NearestShelfWithRoom(PortableType kind, bool emptyOnly) const;
    // Whether a usable shelf of the kind stands on the floor, and the room left on all of them.
    struct ShelfTally {
        bool any = false;
        int room = 0;
    };
    // The shelves are tallied once a frame, for every kind at once: a decision asks about them
    // for each kind carried and for each tray.
    const ShelfTally& TallyOf(PortableType kind) const;
    int ShelfRoom(PortableType kind) const { return TallyOf(kind).room; }
    bool HasShelfFor(PortableType kind) const { return TallyOf(kind).any; }
    int StackCount(PortableType kind) const;
    int StackRoom() const;
    // A toy kind on the character's back that no shelf takes.
    bool CarriesUnsellable() const;
    // The back is full of toys that no shelf has room for while another kind is wanted.
    bool IsJammed() const;
    bool CarriesOnlyPlaceable() const;
    float DistanceTo(const Zone& zone) const;
    double Now() const;

    Scene& scene_;
    ShopView view_;
    mutable std::array<ShelfTally, std::size(EnumInfo<PortableType>::names)> tally_{};
    mutable int tallyFrame_ = -1;
    Fingers fingers_;
    Random random_;
    Ref<Camera> camera_;
    int frame_ = 0;

    Goal goal_ = Goal::None;
    int priority_ = -1;
    Ref<Zone> zone_;
    double goalSince_ = 0.0;
    bool arrived_ = false;
    double arrivedAt_ = 0.0;
    double nextThink_ = 0.0;

    std::vector<glm::vec3> path_;
    size_t pathIndex_ = 0;
    double plannedAt_ = -1000.0;
    glm::vec3 plannedFor_{0.0f};
    uint32_t plannedVersion_ = 0;  // the floor's version the path was planned on
    glm::vec3 progressAt_{0.0f};
    double progressSince_ = 0.0;
    int stuckCount_ = 0;
    std::vector<Avoid> avoid_;

    // The constructor: what it has seen there and what it has started.
    double uiWaitUntil_ = 0.0;
    int terminalSettledFrames_ = 0;
    bool terminalWasOpen_ = false;
    double terminalOpenedAt_ = 0.0;
    Ref<ConveyorZone> visiting_;
    Ref<ToyPartButton> chosenThisVisit_;
    Ref<ToyPartButton> pendingBuy_;
    double lastVisitAt_ = -1000.0;
    int moneyAtLastVisit_ = 0;
    std::vector<Seen> seen_;
    std::vector<Started> started_;
    double boosterTapAt_ = -1000.0;

    // Ads and shop boosters.
    bool offerAnswered_ = false;
    bool offerTaken_ = false;
    Ref<InGameBooster> detour_;
    double detourSince_ = 0.0;
    std::vector<Ref<InGameBooster>> boostersVisited_;
    bool adScreensLooked_ = false;
    bool partAdDecided_ = false;
    Ref<ToyPartButton> partAdTarget_;
    bool zoneAdDecided_ = false;
    bool zoneAdTaken_ = false;
    int partAdsTapped_ = 0;
    int zoneAdsTapped_ = 0;
    double zoneAdTappedAt_ = -1000.0;
    double zoneAdDueAt_ = -1.0;  // < 0 until the first pause is drawn
    std::vector<RaycastResult> hits_;
    Ref<AdOverlay> adOverlay_;
    Ref<GDPRWindow> consent_;
    Ref<RateUsWindow> rateUs_;
    Ref<SettingsPopup> settings_;
    Ref<InGameBoosters> shopBoosters_;
    // The upgrades screen: the cheapest level it saw there (-1 before the first look), when it
    // last looked, and a level it pressed to buy.
    int cheapestUpgrade_ = -1;
    int upgradesSinceZone_ = 0;
    bool jammed_ = false;
    int zonesBoughtSeen_ = 0;
    double upgradesSeenAt_ = -1000.0;
    int moneyAtUpgrades_ = 0;
    bool upgradesWasOpen_ = false;
    int upgradesSettledFrames_ = 0;
    Ref<UpgradePanel> pendingUpgrade_;
    std::string pendingUpgradeText_;
    // Paying into a zone: the money shown and when it last fell.
    int payingMoney_ = -1;
    double payingSince_ = 0.0;

    int partsBought_ = 0;
    int productionsStarted_ = 0;
    int upgradesBought_ = 0;
};

}  // namespace ts
