#include "customers/Customer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "boosters/Boosters.h"
#include "customers/ClothesChooser.h"
#include "customers/CustomerIndicators.h"
#include "customers/CustomersHandler.h"
#include "customers/GiftBoxesZone.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/ui/Image.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "world/AnimatorStates.h"
#include "world/Container.h"
#include "world/FillTimer.h"
#include "world/IPriced.h"
#include "world/Money.h"
#include "world/PoolStorage.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(Customer)

namespace {

// A multiplier or price that would ask for more stacks than this is bad data.
constexpr double kMaxStacks = 10000.0;

// Where a customer stands to use a zone: its pick-up point, or the zone itself without one.
glm::vec3 PickupOf(const ContainerZone& zone) {
    const Transform* point = zone._pickupPoint.Get();
    return point ? point->position() : zone.transform().position();
}
glm::vec3 PickupOf(const GiftBoxesZone& zone) {
    const Transform* point = zone.PickUpPoint();
    return point ? point->position() : zone.transform().position();
}

}  // namespace

void Customer::Fields(FieldSink& f) {
    f("CustomerInventory", _customerInventory);
    f("_navMeshAgent", _navMeshAgent);
    f("_animatorStates", _animatorStates);
    f("_maxWaitingTime", _maxWaitingTime);
    f("_moneyPrefab", _moneyPrefab);
    f("_timeToPay", _timeToPay);
    f("_customerIndicators", _customerIndicators);
    f("_clothesChooser", _clothesChooser);
    f("_filledPayImage", _filledPayImage);
    f("_shelfReach", _shelfReach);
    f("_arriveMargin", _arriveMargin);
    f("_checkOtherShelvesTime", _checkOtherShelvesTime);
    f("_cashDeskChance", _cashDeskChance);
    f("_shelvesPerExtraItem", _shelvesPerExtraItem);
}

void Customer::Awake() { ShowPayImage(false); }

Container* Customer::CustomerInventory() const { return _customerInventory.Get(); }

ContainerZone* Customer::TargetShelf() const { return _targetShelf.Get(); }

void Customer::Warn(const char* key, const std::string& what) const {
    WarnOnce(key, what);
}

// ---- initialisation ----

void Customer::RefuseBadTuning() {
    KeepTuning(_arriveMargin >= 0.0f && std::isfinite(_arriveMargin), "_arriveMargin", _arriveMargin,
               kDefaultArriveMargin, "a distance from 0 up");
    KeepTuning(_checkOtherShelvesTime >= 0.0f && std::isfinite(_checkOtherShelvesTime), "_checkOtherShelvesTime",
               _checkOtherShelvesTime, kDefaultCheckOtherShelvesTime, "a number of seconds from 0 up");
    KeepTuning(_cashDeskChance >= 0.0f && _cashDeskChance <= 100.0f, "_cashDeskChance", _cashDeskChance,
               kDefaultCashDeskChance, "a chance in percent from 0 to 100");
    KeepTuning(_shelvesPerExtraItem >= 1, "_shelvesPerExtraItem", _shelvesPerExtraItem, kDefaultShelvesPerExtraItem,
               "a number of shelves from 1 up");
}

void Customer::Init(CustomersHandler* customersHandler, bool isGuided, int maxItems) {
    // 1. Find the handlers, dress up, look up the boosters.
    RefuseBadTuning();
    _customersHandler = customersHandler;
    _zonesHandler = customersHandler && customersHandler->_zonesHandler ? customersHandler->_zonesHandler.Get()
                                                                       : scene().FindObjectOfType<ZonesHandler>();
    if (ClothesChooser* clothes = _clothesChooser.Get()) clothes->Dress();
    _boosters = scene().FindObjectOfType<Boosters>();
    if (!_navMeshAgent) Warn("NoAgent", "Customer has no _navMeshAgent; it cannot walk");

    Container* inventory = _customerInventory.Get();
    ZonesHandler* zones = _zonesHandler.Get();
    if (!inventory || !zones) {
        Warn("NoInventory", !inventory ? "Customer has no CustomerInventory; it leaves at once"
                                       : "Customer found no ZonesHandler; it leaves at once");
        Go(Leaving(false));
        return;
    }
    // 2. A bigger shop gives a bigger basket.
    const int shelves = static_cast<int>(zones->GetContainerZones(PortableType::Any, true).size());
    inventory->SetMaxItems(inventory->_maxItems + shelves / _shelvesPerExtraItem);
    // 3. A guided list longer than the basket would leave the customer waiting for good with a
    // full basket, so it is held to the capacity too.
    const int capacity = std::max(1, inventory->_maxItems);
    maxItems = isGuided ? std::clamp(maxItems, 1, capacity) : capacity;
    // 4. The list: 1..maxItems kinds drawn from the produced ones, sorted so kinds sit together.
    const int length = Random::Global().Range(1, maxItems + 1);
    _shopList.clear();
    _shopList.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) _shopList.push_back(zones->GetRandomUnlockedToyType());
    std::sort(_shopList.begin(), _shopList.end());
    _fullShopList = _shopList;
    Go(Shopping());
}

void Customer::Go(Routine next) {
    // The state that calls this ends right after; only one runs at a time.
    StopRoutine(_stateRoutine);
    const RoutineHandle started = StartRoutine(std::move(next));
    // A state that handed over within its first step has already recorded its successor.
    if (IsRunning(started)) _stateRoutine = started;
}

// ---- walking ----

float Customer::StoppingDistance() const {
    const NavMeshAgent* agent = _navMeshAgent.Get();
    return agent ? agent->stoppingDistance() : 0.0f;
}

void Customer::WalkTo(const glm::vec3& point) {
    if (NavMeshAgent* agent = _navMeshAgent.Get(); agent && agent->isActiveAndEnabled()) agent->SetDestination(point);
}

bool Customer::Arrived(const glm::vec3& point) const {
    return glm::distance(transform().position(), point) < StoppingDistance() + _arriveMargin;
}

// ---- shopping ----

ContainerZone* Customer::FindShelf(PortableType wish, bool nearestWithItems) const {
    const ZonesHandler* zones = _zonesHandler.Get();
    if (!zones) return nullptr;
    return nearestWithItems ? zones->GetNearestUsableZone(transform(), wish, true)
                            : zones->GetRandomUsableZone(wish, transform().position(), _shelfReach);
}

bool Customer::ChooseShelf(bool nearest) {
    if (_shopList.empty()) return false;
    const PortableType wish = _shopList.front();
    // 1. and 2. The nearest shelf of the wish, else any that has it.
    ContainerZone* shelf = nearest ? FindShelf(wish, true) : nullptr;
    if (!shelf) shelf = FindShelf(wish, false);
    // 3. Walk to it; no shelf means no shopping.
    _targetShelf = shelf;
    if (!shelf) return false;
    WalkTo(PickupOf(*shelf));
    if (CustomerIndicators* bubble = _customerIndicators.Get())
        if (const Container* inventory = _customerInventory.Get()) bubble->ShowShopping(*inventory, _shopList, _fullShopList);
    return true;
}

void Customer::StopShopping() {
    const Container* inventory = _customerInventory.Get();
    Warn("NoShelf", std::string("no customer shelf of the wished kind ") +
                        (_shopList.empty() ? std::string("-") : EnumName(_shopList.front())) +
                        "; the customer stops shopping");
    _shopList.clear();
    if (inventory && inventory->Count() > 0)
        CheckoutChoice();
    else
        Go(Leaving(false));
}

Routine Customer::Shopping() {
    _state = State::Shopping;
    float waitingTimer = 0.0f;
    float checkOtherShelfsTimer = 0.0f;
    if (!ChooseShelf(false)) {
        StopShopping();
        co_return;
    }
    while (!_shopList.empty()) {
        Container* inventory = _customerInventory.Get();
        ContainerZone* shelf = _targetShelf.Get();
        if (!inventory) {
            Go(Leaving(false));
            co_return;
        }
        // A shelf destroyed or switched off on the way is replaced.
        if (!ZonesHandler::IsUsable(shelf)) {
            if (!ChooseShelf(true)) {
                StopShopping();
                co_return;
            }
            shelf = _targetShelf.Get();
        }
        // 1. Timers run only while standing at the shelf.
        if (Arrived(PickupOf(*shelf))) {
            if (CustomersHandler* handler = _customersHandler.Get()) handler->ClaimShelf(shelf, this);
            if (shelf->GiveTo(inventory)) {
                waitingTimer = 0.0f;
                if (AnimatorStates* animation = _animatorStates.Get()) animation->SetHold(true);
                _shopList.erase(_shopList.begin());
                if (!_shopList.empty() && !ChooseShelf(false)) {
                    StopShopping();
                    co_return;
                }
            } else {
                const float dt = time().deltaTime;
                waitingTimer += dt;
                checkOtherShelfsTimer += dt;
            }
            if (checkOtherShelfsTimer > _checkOtherShelvesTime && !_shopList.empty()) {
                checkOtherShelfsTimer = 0.0f;
                if (!ChooseShelf(true)) {
                    StopShopping();
                    co_return;
                }
            }
        }
        // 2. Only a customer still empty-handed gives up.
        if (waitingTimer > _maxWaitingTime && inventory->Count() == 0) {
            Go(Leaving(false));
            co_return;
        }
        // 3. While items remain on the list, try again next frame.
        if (!_shopList.empty()) co_await NextFrame();
    }
    CheckoutChoice();
}

// ---- checkout ----

GiftBoxesZone* Customer::FindGiftZone() const {
    const ZonesHandler* zones = _zonesHandler.Get();
    if (!zones) return nullptr;
    return zones->GetNearestZoneOfType<GiftBoxesZone>(transform(), true);
}

void Customer::CheckoutChoice() {
    GiftBoxesZone* giftZone = FindGiftZone();
    if (!giftZone || Random::Global().Range(0.0f, 100.0f) < _cashDeskChance)
        Go(CashDesk());
    else
        Go(GiftWrapping(giftZone));
}

Routine Customer::GiftWrapping(Ref<GiftBoxesZone> giftZone) {
    _state = State::GiftWrapping;
    IsSuccessTakeBox = false;
    if (CustomerIndicators* bubble = _customerIndicators.Get()) bubble->ShowGift();
    WalkTo(PickupOf(*giftZone));
    while (true) {
        if (IsSuccessTakeBox) {
            Go(CashDesk());
            co_return;
        }
        GiftBoxesZone* g = giftZone.Get();
        const Container* inventory = _customerInventory.Get();
        // A counter that is packing this customer finishes even if it is switched off meanwhile.
        const bool beingPacked = g && inventory && g->CurrentCustomerInventory() == inventory;
        if (!beingPacked && !ZonesHandler::IsUsable(g)) {
            // Toys already packed went with a destroyed counter.
            if (!inventory || inventory->Count() == 0) {
                Go(Leaving(false));
                co_return;
            }
            g = FindGiftZone();
            if (!g) {
                Go(CashDesk());
                co_return;
            }
            giftZone = g;
            WalkTo(PickupOf(*g));
        }
        if (Arrived(PickupOf(*g))) {
            g->NotifyCustomerWaiting();
            if ((g->HasPlayer() || g->IsStaffed()) && g->IsFree()) {
                if (g->HasPlayer()) g->ScheduleWorkerHint();
                g->StartPacking(this);
            }
        }
        co_await NextFrame();
    }
}

ContainerZone* Customer::FindDesk() const {
    const ZonesHandler* zones = _zonesHandler.Get();
    if (!zones) return nullptr;
    return zones->GetNearestUsableZone(transform(), PortableType::Money, false);
}

Routine Customer::CashDesk() {
    _state = State::CashDesk;
    Ref<ContainerZone> desk = FindDesk();
    if (!desk) {
        // Nowhere to pay: it goes, content if it found what it wanted.
        const Container* inventory = _customerInventory.Get();
        Warn("NoDesk", "no customer cash desk in the shop; the customer leaves without paying");
        Go(Leaving(inventory && inventory->Count() > 0));
        co_return;
    }
    Ref<CashMachineMarker> marker = desk->GetComponent<CashMachineMarker>();
    WalkTo(PickupOf(*desk));
    if (CustomerIndicators* bubble = _customerIndicators.Get()) bubble->ShowCashOut();
    while (true) {
        ContainerZone* d = desk.Get();
        if (!ZonesHandler::IsUsable(d)) {
            Go(CashDesk());
            co_return;
        }
        if (Arrived(PickupOf(*d))) {
            CashMachineMarker* m = marker.Get();
            if (m) m->NotifyCustomerWaiting();
            const ICashier* cashier = m;
            if (d->HasPlayer() || (cashier && cashier->IsStaffed())) {
                Go(Paying(d));
                co_return;
            }
        }
        co_await NextFrame();
    }
}

float Customer::MoneyMultiplier() const {
    const Boosters* boosters = _boosters.Get();
    return boosters ? boosters->MoneyMultiplier() : 1.0f;
}

int Customer::MoneyStacksFor(int totalCost) const {
    const Money* money = _moneyPrefab.Get();
    if (!money || money->_cost <= 0) {
        Warn("NoMoneyValue", "Customer has no _moneyPrefab worth more than 0; it pays no stacks");
        return 0;
    }
    if (totalCost <= 0) return 0;
    const double multiplier = MoneyMultiplier();
    const double stacks = std::ceil(multiplier * (static_cast<double>(totalCost) / static_cast<double>(money->_cost)));
    if (!(stacks >= 0.0) || stacks > kMaxStacks) {
        Warn("BadStacks", "a payment of " + std::to_string(totalCost) + " with multiplier " + std::to_string(multiplier) +
                              " asks for an impossible number of stacks; it pays none");
        return 0;
    }
    return static_cast<int>(stacks);
}

void Customer::ShowPayImage(bool shown) {
    if (Image* image = _filledPayImage.Get()) image->gameObject().SetActive(shown);
}

int Customer::PayStacks(ContainerZone& desk, int count) {
    PoolStorage* pool = PoolStorage::Instance.Get();
    if (!pool) {
        if (count > 0) Warn("NoPool", "no PoolStorage in the scene; the payment makes no money stacks");
        return 0;
    }
    const glm::vec3 here = transform().position();
    int accepted = 0;
    for (int i = 0; i < count; ++i) {
        Money* money = pool->GetMoney();
        if (!money) break;
        money->transform().SetPosition(here);
        // A tray that refuses it gets it back into the pool rather than left lying here.
        if (desk.TryPut(money))
            ++accepted;
        else
            money->Release();
    }
    const Money* prefab = _moneyPrefab.Get();
    if (accepted > 0 && prefab)
        if (CustomersHandler* handler = _customersHandler.Get()) handler->MoneyPaid.Raise(*this, accepted * prefab->_cost);
    return accepted;
}

int Customer::StacksDue(float t, float timeToPay, int total) {
    if (total <= 0) return 0;
    if (!(t < timeToPay)) return total;
    // Stack k leaves once more than k intervals have passed; a long frame owes all it skipped.
    const double intervals = static_cast<double>(t) * total / static_cast<double>(timeToPay);
    return std::clamp(static_cast<int>(std::ceil(intervals)), 0, total);
}

Routine Customer::Paying(Ref<ContainerZone> desk) {
    _state = State::Paying;
    // 1. Add up the basket's price.
    float timerToPay = 0.0f;
    int totalCost = 0;
    if (const Container* inventory = _customerInventory.Get())
        inventory->ForEachItem([&totalCost](IPortable* item) {
            if (const auto* priced = dynamic_cast<const IPriced*>(item)) totalCost += priced->GetPrice();
        });
    const int moneyStacksCount = MoneyStacksFor(totalCost);
    int moneyStacksPaid = 0;
    ShowPayImage(true);
    StopRoutine(_payFill);
    if (_filledPayImage) _payFill = StartRoutine(FillTimer::Fill(_filledPayImage, _timeToPay));
    if (!(_timeToPay > 0.0f)) {
        // No time to spread the stacks over: all of them go at once.
        Warn("NoPayTime", "_timeToPay is not above 0; customers pay all at once");
        PayStacks(*desk, moneyStacksCount);
        moneyStacksPaid = moneyStacksCount;
    }
    while (true) {
        ContainerZone* d = desk.Get();
        if (!ZonesHandler::IsUsable(d)) {
            // The desk went away mid-payment: pay again at another one.
            StopRoutine(_payFill);
            ShowPayImage(false);
            Go(CashDesk());
            co_return;
        }
        // 2. Once the pay time is over, whatever a frame's rounding left unpaid goes now, so the
        // customer pays its price to the stack whatever the frame rate; then it leaves.
        if (!(timerToPay < _timeToPay)) {
            if (moneyStacksPaid < moneyStacksCount) PayStacks(*d, moneyStacksCount - moneyStacksPaid);
            ShowPayImage(false);
            d->NotifyPaymentCompleted();
            if (CustomersHandler* handler = _customersHandler.Get()) handler->CustomerPaid.Raise(*this, totalCost);
            Go(Leaving(true));
            co_return;
        }
        // 3. One stack per interval; a long frame owes every stack whose moment it passed.
        timerToPay += time().deltaTime;
        const int due = StacksDue(timerToPay, _timeToPay, moneyStacksCount);
        if (due > moneyStacksPaid) {
            PayStacks(*d, due - moneyStacksPaid);
            moneyStacksPaid = due;
        }
        co_await NextFrame();
    }
}

// ---- leaving ----

void Customer::RemoveSelf() {
    if (CustomersHandler* handler = _customersHandler.Get())
        handler->RemoveCustomer(this);
    else
        scene().Destroy(gameObject());
}

Routine Customer::Leaving(bool isSuccess) {
    _state = State::Leaving;
    _leavingHappy = isSuccess;
    CustomersHandler* handler = _customersHandler.Get();
    Ref<Transform> exitPoint = handler ? handler->GetExitPoint(transform()) : nullptr;
    if (exitPoint) WalkTo(exitPoint->position());
    if (CustomerIndicators* bubble = _customerIndicators.Get()) bubble->Hide(isSuccess);
    while (true) {
        Transform* exit = exitPoint.Get();
        // An exit closed on the way is swapped for the nearest open one; with none, it just goes.
        if (!exit || !exit->gameObject().activeInHierarchy()) {
            handler = _customersHandler.Get();
            exit = handler ? handler->GetExitPoint(transform()) : nullptr;
            exitPoint = exit;
            if (!exit) {
                RemoveSelf();
                co_return;
            }
            WalkTo(exit->position());
        }
        if (glm::distance(transform().position(), exit->position()) <= StoppingDistance() + _arriveMargin) {
            RemoveSelf();
            co_return;
        }
        co_await NextFrame();
    }
}

}  // namespace ts
