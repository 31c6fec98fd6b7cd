#pragma once
// A walking shopper. It gets a shopping list of toy kinds, walks from shelf to shelf taking one
// toy at a time into its own container, then has its toys gift-wrapped or goes straight to a
// cash desk, pays in money stacks that fly into the desk's tray, and walks out through the
// nearest entrance. One that waits too long at a shelf without having bought anything leaves
// unhappy.
//
// Its states are routines run one after another: Shopping -> (Gift wrapping ->) Cash desk ->
// Paying -> Leaving. A shelf, desk or counter that is destroyed or switched off while the
// customer heads for it is replaced by another one; with none left the customer leaves.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "world/GameTypes.h"

namespace ts {

class AnimatorStates;
class Boosters;
class CashMachineMarker;
class ClothesChooser;
class Container;
class ContainerZone;
class CustomerIndicators;
class CustomersHandler;
class GiftBoxesZone;
class Image;
class Money;
class NavMeshAgent;
class ZonesHandler;

class Customer : public Component {
    TS_COMPONENT(Customer)
public:
    Ref<NavMeshAgent> _navMeshAgent;
    Ref<AnimatorStates> _animatorStates;
    float _maxWaitingTime = 10.0f;
    Ref<Money> _moneyPrefab;
    float _timeToPay = 1.0f;
    Ref<CustomerIndicators> _customerIndicators;
    Ref<ClothesChooser> _clothesChooser;
    Ref<Image> _filledPayImage;
    float _shelfReach = 50.0f;
    float _arriveMargin = kDefaultArriveMargin;
    float _checkOtherShelvesTime = kDefaultCheckOtherShelvesTime;
    float _cashDeskChance = kDefaultCashDeskChance;
    int _shelvesPerExtraItem = kDefaultShelvesPerExtraItem;
    // Fields:
    //   CustomerInventory     the toys (later the gift box) it carries; raised at Init
    //   _navMeshAgent         moves it; its stopping distance defines arriving
    //   _animatorStates       animation flags; walking follows the agent
    //   _maxWaitingTime       seconds of patience at a shelf while it still holds nothing
    //   _moneyPrefab          its _cost is the value of one money stack
    //   _timeToPay            seconds paying at the desk takes
    //   _customerIndicators   overhead bubble
    //   _clothesChooser       outfit
    //   _filledPayImage       payment progress, shown only while paying
    //   _shelfReach           metres: a shelf picked at random stands at most this far away
    //                         when any of the wished kind does (negative: no limit)
    //   _arriveMargin         metres beyond the stopping distance within which a point is reached
    //   _checkOtherShelvesTime  seconds at a shelf between two looks for the nearest stocked one
    //   _cashDeskChance       chance in percent, 0 to 100, that a customer with a gift counter
    //                         in the shop skips it and goes straight to a cash desk
    //   _shelvesPerExtraItem  customer shelves in the shop per extra toy the basket holds

    // What the four fields above fall back to when a file gives a value out of their range.
    static constexpr float kDefaultArriveMargin = 0.1f;
    static constexpr float kDefaultCheckOtherShelvesTime = 3.0f;
    static constexpr float kDefaultCashDeskChance = 33.0f;
    static constexpr int kDefaultShelvesPerExtraItem = 2;

    // Set by the gift counter once the packed box has been handed over.
    bool IsSuccessTakeBox = false;

    enum class State { Idle, Shopping, GiftWrapping, CashDesk, Paying, Leaving };

    void Fields(FieldSink& f) override;
    void Awake() override;

    // Called by the spawner: dresses the customer, raises its capacity with the number of
    // shelves, draws its shopping list and starts shopping. Unless guided, the list may be as
    // long as the raised capacity.
    void Init(CustomersHandler* customersHandler, bool isGuided, int maxItems);

    Container* CustomerInventory() const;
    // Kinds still to take (the first is the current wish), and the list as drawn.
    const std::vector<PortableType>& ShopList() const { return _shopList; }
    const std::vector<PortableType>& FullShopList() const { return _fullShopList; }
    ContainerZone* TargetShelf() const;
    State CurrentState() const { return _state; }
    // Whether the customer leaves having bought something; meaningful once leaving.
    bool IsLeavingHappy() const { return _leavingHappy; }
    // Stacks paid for items worth `totalCost`: the money multiplier times the cost, in whole
    // stacks of _moneyPrefab's value, rounded up.
    int MoneyStacksFor(int totalCost) const;
    // Stacks handed over by `t` seconds into a payment of `total` stacks over `timeToPay`: one
    // per interval, each as soon as its interval has begun, and all of them once the time is up.
    static int StacksDue(float t, float timeToPay, int total);

private:
    Routine Shopping();
    void CheckoutChoice();
    Routine GiftWrapping(Ref<GiftBoxesZone> giftZone);
    Routine CashDesk();
    Routine Paying(Ref<ContainerZone> desk);
    Routine Leaving(bool isSuccess);
    void Go(Routine next);

    // False when no shelf of the wish can be found at all.
    bool ChooseShelf(bool nearest);
    // No shelf serves the wish: pay for what it holds, or leave unhappy with nothing.
    void StopShopping();
    ContainerZone* FindShelf(PortableType wish, bool nearestWithItems) const;
    ContainerZone* FindDesk() const;
    GiftBoxesZone* FindGiftZone() const;
    // Hands `count` stacks from the pool to the desk; returns how many it took.
    int PayStacks(ContainerZone& desk, int count);
    float MoneyMultiplier() const;
    void ShowPayImage(bool shown);

    void WalkTo(const glm::vec3& point);
    bool Arrived(const glm::vec3& point) const;
    float StoppingDistance() const;
    void RemoveSelf();
    void Warn(const char* key, const std::string& what) const;
    // Puts a tuning field out of its range back to its default, with a warning naming it.
    void RefuseBadTuning();

    Ref<Container> _customerInventory;
    Ref<ZonesHandler> _zonesHandler;
    Ref<CustomersHandler> _customersHandler;
    std::vector<PortableType> _shopList;
    std::vector<PortableType> _fullShopList;
    Ref<ContainerZone> _targetShelf;
    Ref<Boosters> _boosters;

    State _state = State::Idle;
    bool _leavingHappy = false;
    RoutineHandle _stateRoutine;
    RoutineHandle _payFill;
};

}  // namespace ts
