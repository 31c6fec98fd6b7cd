#pragma once
// The "game" section of a run's report: what happened in the shop, counted from the game's own
// events as they are raised (money changes, customers arriving, paying and leaving, toys the
// conveyors deliver, zones bought), never from a model of the game kept on the side.
#include <optional>
#include <vector>

#include "platform/Event.h"
#include "platform/Fields.h"
#include "platform/Object.h"

namespace ts {

class Container;
class ConveyorZone;
class Customer;
class CustomersHandler;
class Player;
class Scene;
class Zone;
class ZonesHandler;

class GameStats {
public:
    // Subscribes to what the loaded scene holds; zones registered later are picked up too.
    explicit GameStats(Scene& scene);
    ~GameStats();
    GameStats(const GameStats&) = delete;
    GameStats& operator=(const GameStats&) = delete;

    int money = 0;
    int moneyEarned = 0;
    int customersSpawned = 0;
    int customersPaid = 0;
    int customersLeftUnhappy = 0;
    int toysProduced = 0;
    int toysSold = 0;
    int giftBoxesSold = 0;
    int zonesBought = 0;
    int areasOpened = 0;
    // Simulated seconds since the start.
    std::optional<double> firstToyProduced, firstSale, firstGiftBox;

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

    double Now() const;
    void Watch(Zone& zone);
    void OnMoneyChanged(int amount);
    void OnCustomerAdded(Customer& customer);
    void OnCustomerPaid(Customer& customer);
    void OnCustomerRemoved(Customer& customer);
    Shopper* Find(const Customer& customer);

    Scene& scene_;
    Ref<Player> player_;
    Ref<ZonesHandler> zones_;
    Ref<CustomersHandler> customers_;
    EventHandle moneyHandle_, registeredHandle_, boughtHandle_;
    EventHandle addedHandle_, paidHandle_, removedHandle_;
    std::vector<Shopper> shoppers_;
    std::vector<Line> lines_;
};

}  // namespace ts
