#include "app/GameStats.h"

#include <algorithm>
#include <cmath>

#include "customers/Customer.h"
#include "customers/CustomersHandler.h"
#include "platform/Scene.h"
#include "shopfloor/ConveyorZone.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/ZonesHandler.h"

namespace ts {

namespace {
bool IsToy(PortableType kind) { return kind != PortableType::Money && kind != PortableType::GiftBox && kind != PortableType::Any; }

Json Moment(const std::optional<double>& t) {
    if (!t) return nullptr;
    // Milliseconds are plenty, and keep the figure the same whatever prints it.
    return std::round(*t * 1000.0) / 1000.0;
}
}  // namespace

GameStats::GameStats(Scene& scene) : scene_(scene) {
    shoppers_.reserve(32);
    if (Player* p = scene.FindObjectOfType<Player>()) {
        player_ = p;
        money = p->GetMoney();
        moneyHandle_ = p->MoneyChanged.Add([this](int amount) { OnMoneyChanged(amount); });
    }
    if (ZonesHandler* z = scene.FindObjectOfType<ZonesHandler>()) {
        zones_ = z;
        for (const Ref<Zone>& ref : z->Zones())
            if (Zone* zone = ref.Get()) Watch(*zone);
        registeredHandle_ = z->ZoneRegistered.Add([this](Zone* zone) {
            if (zone) Watch(*zone);
        });
        boughtHandle_ = z->BuyZoneBought.Add([this](BuyZone*) { ++zonesBought; });
    }
    if (CustomersHandler* c = scene.FindObjectOfType<CustomersHandler>()) {
        customers_ = c;
        addedHandle_ = c->CustomerAdded.Add([this](Customer& customer) { OnCustomerAdded(customer); });
        paidHandle_ = c->CustomerPaid.Add([this](Customer& customer, int) { OnCustomerPaid(customer); });
        removedHandle_ = c->CustomerRemoved.Add([this](Customer& customer) { OnCustomerRemoved(customer); });
    }
}

GameStats::~GameStats() {
    if (Player* p = player_.Get()) p->MoneyChanged.Remove(moneyHandle_);
    if (ZonesHandler* z = zones_.Get()) {
        z->ZoneRegistered.Remove(registeredHandle_);
        z->BuyZoneBought.Remove(boughtHandle_);
    }
    if (CustomersHandler* c = customers_.Get()) {
        c->CustomerAdded.Remove(addedHandle_);
        c->CustomerPaid.Remove(paidHandle_);
        c->CustomerRemoved.Remove(removedHandle_);
    }
    for (Shopper& s : shoppers_)
        if (Container* basket = s.basket.Get()) basket->ItemArrived.Remove(s.arrived);
    for (Line& l : lines_)
        if (ConveyorZone* conveyor = l.conveyor.Get()) conveyor->ToyProduced.Remove(l.produced);
}

double GameStats::Now() const { return scene_.clock().unscaledTime; }

void GameStats::Watch(Zone& zone) {
    auto* conveyor = dynamic_cast<ConveyorZone*>(&zone);
    if (!conveyor) return;
    for (const Line& l : lines_)
        if (l.conveyor.Get() == conveyor) return;
    Line line{conveyor, {}};
    line.produced = conveyor->ToyProduced.Add([this](ConveyorZone&, Toy&) {
        ++toysProduced;
        if (!firstToyProduced) firstToyProduced = Now();
    });
    lines_.push_back(line);
}

void GameStats::OnMoneyChanged(int amount) {
    if (amount > money) moneyEarned += amount - money;
    money = amount;
}

GameStats::Shopper* GameStats::Find(const Customer& customer) {
    for (Shopper& s : shoppers_)
        if (s.customer.Get() == &customer) return &s;
    return nullptr;
}

void GameStats::OnCustomerAdded(Customer& customer) {
    ++customersSpawned;
    std::erase_if(shoppers_, [](const Shopper& s) { return !s.customer; });
    Shopper s{&customer, customer.CustomerInventory(), {}, 0};
    // The toys it takes off the shelves land in its basket; a gift box replacing them later is
    // not a toy.
    if (Container* basket = s.basket.Get()) {
        const Ref<Customer> who = &customer;
        s.arrived = basket->ItemArrived.Add([this, who](IPortable* item, Container*) {
            if (!item || !IsToy(item->GetPortableType())) return;
            if (const Customer* c = who.Get())
                if (Shopper* found = Find(*c)) ++found->toys;
        });
    }
    shoppers_.push_back(s);
}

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

void GameStats::OnCustomerRemoved(Customer& customer) {
    if (!customer.IsLeavingHappy()) ++customersLeftUnhappy;
    std::erase_if(shoppers_, [&customer](const Shopper& s) { return !s.customer || s.customer.Get() == &customer; });
}

Json GameStats::ToJson() const {
    return Json{
        {"money", money},
        {"money_earned", moneyEarned},
        {"customers_spawned", customersSpawned},
        {"customers_paid", customersPaid},
        {"customers_left_unhappy", customersLeftUnhappy},
        {"toys_produced", toysProduced},
        {"toys_sold", toysSold},
        {"gift_boxes_sold", giftBoxesSold},
        {"zones_bought", zonesBought},
        {"areas_opened", areasOpened},
        {"milestones",
         {{"first_toy_produced", Moment(firstToyProduced)},
          {"first_sale", Moment(firstSale)},
          {"first_gift_box", Moment(firstGiftBox)}}},
    };
}

}  // namespace ts
