/*
 * Joins two zone events into one: a rise in the item count sets a flag, and the player's leaving
 * spends it and raises Refilled, so several items put down in one visit are announced once.
 */
#include "shopfloor/ShelfMarker.h"

#include "platform/Fields.h"
#include "platform/Log.h"
#include "shopfloor/ContainerZone.h"

namespace ts {

TS_REGISTER_COMPONENT(ShelfMarker)

void ShelfMarker::Fields(FieldSink& f) { f("_containerZone", _containerZone); }

void ShelfMarker::OnEnable() {
    ContainerZone* zone = _containerZone.Get();
    if (!zone) {
        WarnOnce("NoZone", "no _containerZone; it never reports a refill");
        return;
    }
    _listened = zone;
    _itemsChangedHandle = zone->AddItemsChangedListener([this](ContainerZone*, int count) {
        // With counts of 0, 2 and 1 the flag stays set, as a fall never clears it.
        if (_lastCount < count) _wasRefilled = true;
        _lastCount = count;
    });
    _playerLeftHandle = zone->AddPlayerLeftListener([this](ContainerZone*, int) {
        if (!_wasRefilled) return;
        _wasRefilled = false;
        Refilled.Raise();
    });
}

void ShelfMarker::OnDisable() {
    if (ContainerZone* zone = _listened.Get()) {
        zone->RemoveItemsChangedListener(_itemsChangedHandle);
        zone->RemovePlayerLeftListener(_playerLeftHandle);
    }
    _listened = nullptr;
}

}  // namespace ts
