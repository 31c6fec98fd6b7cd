#pragma once
// The "game" section of a run's report: what happened in the shop, counted from the game's own
// events as they are raised (money changes, customers arriving, paying and leaving, toys the
// conveyors deliver, zones bought), never from a model of the game kept on the side.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Fields.h"
#include "platform/Object.h"

namespace ts {

class AdsWatch;
class Boosters;
class BuyZone;
class CarriersHandler;
class Container;
class ConveyorZone;
class Customer;
class CustomersHandler;
class NewArea;
class PassiveEarningZone;
class Player;
class ToyPartButton;
class Scene;
class Transform;
class TutorialHandler;
class UpgradePanel;
class UpgradesPopup;
class Zone;
class ZonesBoughtAtStart;
class ZonesHandler;

class GameStats {
public:
    // Subscribes to what the loaded scene holds; zones registered later are picked up too.
    explicit GameStats(Scene& scene);
    ~GameStats();
    GameStats(const GameStats&) = delete;
    GameStats& operator=(const GameStats&) = delete;

    int money = 0;
    // What the shop earned as priced: the stacks customers handed over and the passive income
    // the piles took, each at its payer's stack value.
    int moneyEarned = 0;
    // Every wallet credit (collected stacks, rewards), and every successful spend.
    int moneyCredited = 0;
    int moneySpent = 0;
    // Money given as an offer's reward: credited, but not earned.
    int moneyRewarded = 0;
    int customersSpawned = 0;
    int customersPaid = 0;
    int customersLeftUnhappy = 0;
    int toysProduced = 0;
    int toysSold = 0;
    int giftBoxesSold = 0;
    int zonesBought = 0;
    int areasOpened = 0;
    int carriersHired = 0;
    int workersHired = 0;
    int upgradesBought = 0;
    // Toy parts unlocked in play (with money, for nothing, or for an advertisement).
    int partsBought = 0;
    // Taps felt, by strength, and sounds started, by clip (the feedback the player got).
    int hapticsLight = 0;
    int hapticsMedium = 0;
    std::map<std::string, int, std::less<>> soundsStarted;
    // Simulated seconds since the start.
    std::optional<double> firstToyProduced, firstSale, firstGiftBox, allZonesBought;
    struct AreaOpened {
        int area = 0;
        std::optional<double> at;
    };
    // Every area of the shop, in area order; `at` stays empty until the area is opened in play.
    std::vector<AreaOpened> areas;
    struct Sample {
        double at = 0;
        int money = 0;
        int moneyEarned = 0;
    };
    // Money and money earned every kSampleSeconds, from the start.
    std::vector<Sample> moneyCurve;
    static constexpr double kSampleSeconds = 60.0;

    // Takes the money curve's samples that are due. Call once a frame, after the scene's step.
    void Tick();
    // When each tutorial stage (1..7) was first announced; index 0 is unused.
    std::array<std::optional<double>, 8> tutorialStages{};

    Json ToJson() const;

private:
    struct Shopper {
        Ref<Customer> customer;
        Ref<Container> basket;
        EventHandle arrived;
        int toys = 0;
    };
    struct Line {
        Ref<ConveyorZone> conveyor;
        EventHandle produced;
    };
    struct Purchase {
        Ref<BuyZone> zone;
        EventHandle bought;
    };
    struct Marker {
        Ref<NewArea> area;
        EventHandle opened;
    };
    struct Earner {
        Ref<PassiveEarningZone> zone;
        EventHandle paid;
    };
    struct Upgrade {
        Ref<UpgradePanel> panel;
        EventHandle bought;
    };
    struct BoughtAtStart {
        Ref<ZonesBoughtAtStart> component;
        EventHandle bought;
    };

    double Now() const;
    // The ad units' counts with what the ads watch saw.
    Json AdsSection() const;
    void Watch(Zone& zone);
    void WatchBuyZone(BuyZone& zone);
    void WatchPanel(UpgradePanel& panel);
    void OnAreaOpened(int area);
    void OnBuyZoneBought();
    // No buy zone is left anywhere in the shop (switched on or not yet).
    bool EveryZoneBought() const;
    void WatchIncome(PassiveEarningZone& zone);
    void OnMoneyChanged(int amount);
    void OnCustomerAdded(Customer& customer);
    void OnCustomerPaid(Customer& customer);
    void OnCustomerRemoved(Customer& customer);
    Shopper* Find(const Customer& customer);

    Scene& scene_;
    Ref<Transform> prefabRoot_;
    std::unique_ptr<AdsWatch> ads_;
    Ref<Player> player_;
    Ref<ZonesHandler> zones_;
    Ref<CustomersHandler> customers_;
    Ref<CarriersHandler> carriers_;
    Ref<Boosters> boosters_;
    EventHandle rewardedHandle_;
    Ref<TutorialHandler> tutorial_;
    EventHandle stageHandle_;
    EventHandle moneyHandle_, creditedHandle_, spentHandle_, registeredHandle_, boughtHandle_;
    EventHandle addedHandle_, paidHandle_, removedHandle_, moneyPaidHandle_;
    EventHandle carrierHandle_;
    std::vector<BoughtAtStart> boughtAtStart_;
    EventHandle tappedHandle_, soundHandle_;
    Ref<UpgradesPopup> upgradesPopup_;
    EventHandle panelAddedHandle_;
    std::vector<Shopper> shoppers_;
    std::vector<Line> lines_;
    std::vector<Earner> earners_;
    std::vector<Purchase> purchases_;
    std::vector<Marker> markers_;
    std::vector<Upgrade> upgrades_;
    struct Part {
        Ref<ToyPartButton> button;
        EventHandle bought;
    };
    std::vector<Part> parts_;
    double nextSampleAt_ = 0.0;
};

}  // namespace ts
