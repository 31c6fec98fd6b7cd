#pragma once
// Sits next to a cash desk's money zone: numbers the desk, tells listeners when a customer is
// waiting and when the player walked off after the tray changed, shows a popup while the tray is
// full, and is the desk's cashier station.
#include <functional>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Tween.h"
#include "shopfloor/ICashier.h"

namespace ts {

class Container;
class ContainerZone;

class CashMachineMarker : public Component, public ICashier {
    TS_COMPONENT(CashMachineMarker)
public:
    Ref<Transform> _standPoint;
    Ref<Transform> _fullCashPopup;
    Ref<Container> _container;
    Ref<ContainerZone> _containerZone;
    // Fields:
    //   _standPoint     the cashier worker's place
    //   _fullCashPopup  shown while the tray is full; carries a looping tween animation
    //   _container      the tray's container
    //   _containerZone  the desk's holding zone

    void Fields(FieldSink& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // Given by the zone registry when the desk's zone registers: 1, 2, ... in that order.
    void SetCashDeskId(int id) { _cashDeskId = id; }
    int CashDeskId() const { return _cashDeskId; }
    // A waiting customer calls this every frame until it starts paying.
    void NotifyCustomerWaiting();
    EventHandle AddCustomerWaitingListener(std::function<void(CashMachineMarker*)> action) {
        return CustomerWaiting.Add(std::move(action));
    }
    void RemoveCustomerWaitingListener(EventHandle& handle) { CustomerWaiting.Remove(handle); }
    EventHandle AddPlayerLeftAfterChangeListener(std::function<void()> action) {
        return PlayerLeftAfterChange.Add(std::move(action));
    }
    void RemovePlayerLeftAfterChangeListener(EventHandle& handle) { PlayerLeftAfterChange.Remove(handle); }

    bool IsStaffed() const override { return _hasCashier; }
    void AssignCashier() override { _hasCashier = true; }
    Transform* GetStandPoint() const override { return _standPoint.Get(); }

    bool IsFullPopupShown() const { return _isFullPopupShown; }
    bool TrayChanged() const { return _trayChanged; }

private:
    void ShowFullPopup();
    void HideFullPopup();

    Event<CashMachineMarker*> CustomerWaiting;
    Event<> PlayerLeftAfterChange;
    bool _trayChanged = false;
    int _cashDeskId = 0;
    bool _hasCashier = false;
    bool _isFullPopupShown = false;

    Ref<Container> _listenedContainer;
    Ref<ContainerZone> _listenedZone;
    EventHandle _filledHandle;
    EventHandle _takenHandle;
    EventHandle _itemsChangedHandle;
    EventHandle _playerLeftHandle;
    Tween _popupTween;
};

}  // namespace ts
