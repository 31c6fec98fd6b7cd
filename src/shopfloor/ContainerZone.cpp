/*
 * Moves items one way or the other between the zone's container and the player's stack, or hands
 * money to the player directly, depending on the take and put flags. DoAction chooses the route;
 * GiveTo and TakeFrom check for room, take one item, and pass it back through ReturnTo if the
 * receiver refuses it. Stock changes are heard from the container's own events and passed on as
 * ItemsChanged with the current count. For visual collection, entering shortens the action delay
 * by pile size and the player's exit restores the value saved in Awake.
 */
#include "shopfloor/ContainerZone.h"

#include <algorithm>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "world/Container.h"
#include "world/Player.h"

namespace ts {

TS_REGISTER_COMPONENT(ContainerZone)

void ContainerZone::Fields(FieldSink& f) {
    Zone::Fields(f);
    f("_zoneContainer", _zoneContainer);
    f("_canTakeItems", _canTakeItems);
    f("_onlyVisualTakeItems", _onlyVisualTakeItems);
    f("_canPutItems", _canPutItems);
    f("_portableType", _portableType);
    f("_transferType", _transferType);
    f("_pickupPoint", _pickupPoint);
    f("_itemsPerCollectStep", _itemsPerCollectStep);
    f("IsAbleToCustomers", _isAbleToCustomers);
}

void ContainerZone::Awake() {
    _startDelay = _delayBetweenAction;
    // OnZoneEnter divides by this value, so zero must not get through.
    KeepTuning(_itemsPerCollectStep >= 1, "_itemsPerCollectStep", _itemsPerCollectStep, kDefaultItemsPerCollectStep,
               "at least 1");
    if (!_zoneContainer)
        WarnOnce("NoContainer", "no _zoneContainer; it holds nothing");
    Zone::Awake();
}

void ContainerZone::OnEnable() {
    Zone::OnEnable();
    // Listens from the first enable until destroyed, so stock changes while disabled still count.
    if (_listenedContainer) return;
    Container* container = _zoneContainer.Get();
    if (!container) return;
    // OnDestroy removes the handles from this remembered container, so they match even if
    // _zoneContainer is pointed elsewhere later.
    _listenedContainer = container;
    _arrivedHandle = container->ItemArrived.Add([this](IPortable*, Container*) { RaiseItemsChanged(); });
    _removedHandle = container->ItemRemoved.Add([this](IPortable*, Container*) { RaiseItemsChanged(); });
}

void ContainerZone::OnDestroy() {
    if (Container* container = _listenedContainer.Get()) {
        container->ItemArrived.Remove(_arrivedHandle);
        container->ItemRemoved.Remove(_removedHandle);
    }
    Zone::OnDestroy();
}

void ContainerZone::OnZoneEnter(Collider& collider) {
    if (_onlyVisualTakeItems) {
        const int count = GetCount();
        // Whole-number division: with a step of 75, 74 items give 0, raised to 1, so the delay
        // stays; 230 items give 3, so a third of the delay. It shrinks the live delay, so without
        // the reset on exit the speed-up would compound from visit to visit.
        if (count > 0) _delayBetweenAction /= static_cast<float>(std::max(1, count / _itemsPerCollectStep));
    }
    Zone::OnZoneEnter(collider);
}

void ContainerZone::OnPlayerExit(Player* player) {
    Zone::OnPlayerExit(player);
    if (_onlyVisualTakeItems) _delayBetweenAction = _startDelay;
    // Raised after the delay is restored, with the count left at that moment.
    PlayerLeft.Raise(this, GetCount());
}

void ContainerZone::DoAction(int times) {
    Player* player = CurrentPlayer();
    // Without a player the stack is null, and GiveTo and TakeFrom then do nothing.
    Container* stack = player ? player->PlayerInventory.Get() : nullptr;
    if (_canTakeItems) {
        if (!_onlyVisualTakeItems) {
            GiveTo(stack);
        } else if (player) {
            Container* own = _zoneContainer.Get();
            // Only this branch uses `times`; the stack transfers move at most one item per action.
            for (int i = 0; i < times && own && own->Count() > 0; ++i) {
                IPortable* item = own->Take(_portableType);
                if (!item) break;
                if (item->GetPortableType() != PortableType::Money) {
                    // The character collects money only; anything else stays on the pile.
                    ReturnTo(*own, item);
                    break;
                }
                player->CollectMoney(item);
            }
        }
    }
    if (_canPutItems) TakeFrom(stack);
}

bool ContainerZone::GiveTo(Container* container) {
    Container* own = _zoneContainer.Get();
    if (!own || !container) return false;
    // Both checks come before Take, so a full receiver never disturbs the pile.
    if (!container->HasFreeSpace() || !own->Contains(_portableType)) return false;
    IPortable* item = own->Take(_portableType);
    if (!item) return false;
    if (container->TryAdd(item, _transferType)) return true;
    ReturnTo(*own, item);
    return false;
}

bool ContainerZone::TakeFrom(Container* container) {
    Container* own = _zoneContainer.Get();
    if (!own || !container) return false;
    if (!own->HasFreeSpace()) return false;
    IPortable* item = container->Take(_portableType);
    if (!item) return false;
    // TryAdd may still refuse after the free-space check, so its result decides whether the item
    // goes back.
    if (!own->TryAdd(item, _transferType)) {
        ReturnTo(*container, item);
        return false;
    }
    container->ReplaceAll();
    return true;
}

void ContainerZone::ReturnTo(Container& giver, IPortable* item) {
    // The giver had the item a moment ago, so it has room and accepts the kind; re-seat it
    // without checks should it refuse anyway.
    if (!giver.TryAdd(item, TransferType::MoveTo)) giver.PlaceImmediately(item);
    giver.ReplaceAll();
}

bool ContainerZone::TryPut(IPortable* item) {
    Container* own = _zoneContainer.Get();
    return own && own->TryAdd(item, _transferType);
}

void ContainerZone::AddInstant(IPortable* item) {
    // Bypasses TryAdd, so nothing here reports failure; a null item or missing container is
    // silently ignored.
    if (Container* own = _zoneContainer.Get(); own && item) own->PlaceImmediately(item);
}

bool ContainerZone::HasFreeSpace() const {
    const Container* own = _zoneContainer.Get();
    return own && own->HasFreeSpace();
}

int ContainerZone::GetCount() const {
    const Container* own = _zoneContainer.Get();
    return own ? own->Count() : 0;
}

int ContainerZone::GetCapacity() const {
    const Container* own = _zoneContainer.Get();
    return own ? own->_maxItems : 0;
}

float ContainerZone::GetFillRatio() const {
    const int capacity = GetCapacity();
    // The casts keep the fraction: 30 of 120 gives 0.25, not 0. No container or zero capacity
    // reads as empty.
    return capacity > 0 ? static_cast<float>(GetCount()) / static_cast<float>(capacity) : 0.0f;
}

void ContainerZone::NotifyPaymentCompleted() { PaymentCompleted.Raise(this, GetCount()); }

Container* ContainerZone::ZoneContainer() const { return _zoneContainer.Get(); }

void ContainerZone::RaiseItemsChanged() { ItemsChanged.Raise(this, GetCount()); }

}  // namespace ts
