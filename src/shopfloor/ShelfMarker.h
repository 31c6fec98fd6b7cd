#pragma once
// Marks a customer shelf: carries the shelf's number and announces when the player walked off
// it after its stock grew.
#include <functional>

#include "platform/Component.h"
#include "platform/Event.h"

namespace ts {

class ContainerZone;

class ShelfMarker : public Component {
    TS_COMPONENT(ShelfMarker)
public:
    // _containerZone: the shelf zone on this object.
    Ref<ContainerZone> _containerZone;

    void Fields(FieldSink& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // Given by the zone registry when the shelf's zone registers: 1, 2, 3 ... in that order.
    void SetShelfId(int id) { _shelfId = id; }
    int ShelfId() const { return _shelfId; }
    EventHandle AddRefilledListener(std::function<void()> action) { return Refilled.Add(std::move(action)); }
    void RemoveRefilledListener(EventHandle& handle) { Refilled.Remove(handle); }

    bool WasRefilled() const { return _wasRefilled; }

private:
    int _lastCount = 0;
    bool _wasRefilled = false;
    int _shelfId = 0;
    Event<> Refilled;
    Ref<ContainerZone> _listened;
    EventHandle _itemsChangedHandle;
    EventHandle _playerLeftHandle;
};

}  // namespace ts
