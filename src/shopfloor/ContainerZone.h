#pragma once
// A floor zone that owns a container of one item kind: a conveyor's output tray, a customer
// shelf, a cash desk's money tray, a passive-income pile, the waste bin's intake. While the
// player stands on it, each zone action moves one item between its container and the player's
// stack; customers, carriers and other zones use the operations below directly.
#include <functional>

#include "platform/Event.h"
#include "world/GameTypes.h"
#include "world/Zone.h"

namespace ts {

class Container;
class IPortable;

class ContainerZone : public Zone {
    TS_COMPONENT(ContainerZone)
public:
    Ref<Container> _zoneContainer;
    bool _canTakeItems = false;
    bool _onlyVisualTakeItems = false;
    bool _canPutItems = false;
    PortableType _portableType = PortableType::Any;
    TransferType _transferType = TransferType::MoveTo;
    Ref<Transform> _pickupPoint;
    static constexpr int kDefaultItemsPerCollectStep = 75;
    int _itemsPerCollectStep = kDefaultItemsPerCollectStep;
    // Fields:
    //   _zoneContainer        the items the zone holds
    //   _canTakeItems         the player takes items from the zone
    //   _onlyVisualTakeItems  taking hands items to the character one by one (money collection)
    //                         instead of moving them into the player's stack
    //   _canPutItems          the player puts items from the stack into the zone
    //   _portableType         the kind the zone deals in (Any: every kind)
    //   _transferType         how items fly into the zone's container
    //   _pickupPoint          where customers and carriers stand to use the zone
    //   _itemsPerCollectStep  with _onlyVisualTakeItems: a pile of N times this many items is
    //                         collected N times faster (at least 1)
    //   IsAbleToCustomers     a customer shelf (for money zones: a cash desk's tray)

    // (zone, item count after the change)
    using CountListener = std::function<void(ContainerZone*, int)>;

    void Fields(FieldSink& f) override;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnZoneEnter(Collider& collider) override;
    void OnPlayerExit(Player* player) override;
    void DoAction(int times) override;

    // Hands one item of the zone's kind to `container`; true if one went over.
    bool GiveTo(Container* container);
    // Takes one item of the zone's kind from `container`; true if one came over.
    bool TakeFrom(Container* container);
    bool TryPut(IPortable* item);
    // No flight, no arrival event (restoring a saved game).
    void AddInstant(IPortable* item);
    bool HasFreeSpace() const;
    int GetCount() const;
    int GetCapacity() const;
    float GetFillRatio() const;
    void NotifyPaymentCompleted();

    bool IsAbleToCustomers() const { return _isAbleToCustomers; }
    Container* ZoneContainer() const;

    EventHandle AddItemsChangedListener(CountListener action) { return ItemsChanged.Add(std::move(action)); }
    void RemoveItemsChangedListener(EventHandle& handle) { ItemsChanged.Remove(handle); }
    EventHandle AddPlayerLeftListener(CountListener action) { return PlayerLeft.Add(std::move(action)); }
    void RemovePlayerLeftListener(EventHandle& handle) { PlayerLeft.Remove(handle); }
    EventHandle AddPaymentCompletedListener(CountListener action) { return PaymentCompleted.Add(std::move(action)); }
    void RemovePaymentCompletedListener(EventHandle& handle) { PaymentCompleted.Remove(handle); }

private:
    // An item taken from `giver` that the receiver refused goes back rather than being lost.
    static void ReturnTo(Container& giver, IPortable* item);
    void RaiseItemsChanged();

    bool _isAbleToCustomers = false;
    float _startDelay = 0.0f;
    Event<ContainerZone*, int> ItemsChanged;
    Event<ContainerZone*, int> PlayerLeft;
    Event<ContainerZone*, int> PaymentCompleted;
    Ref<Container> _listenedContainer;
    EventHandle _arrivedHandle;
    EventHandle _removedHandle;
};

}  // namespace ts
