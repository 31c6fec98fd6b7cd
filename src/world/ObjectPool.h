#pragma once
// Copies of one template object, recycled: Get hands out an idle copy (making one when none is
// idle), Return takes it back. Idle copies are inactive and wait in first-in first-out order.
#include <cstddef>
#include <vector>

#include "platform/Object.h"

namespace ts {

class PooledObject;
class Transform;

class ObjectPool {
public:
    // Makes `startCount` idle copies of `templateObject` under `parent` (scene root when null).
    ObjectPool(PooledObject* templateObject, int startCount, Transform* parent);
    // Copies still alive forget this pool, so a late ReturnToPool cannot reach a dead pool.
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A new inactive copy that belongs to this pool, not yet queued. Null without a template.
    PooledObject* CreateItem();
    // An active copy, reset to the template's values, or null when there is no template to copy.
    PooledObject* Get();
    // Deactivates and queues the item. Items of another pool, or already queued, are left alone.
    void Return(PooledObject* item);

    size_t IdleCount() const { return size_; }

private:
    void Enqueue(PooledObject* item);
    void GrowRing();
    PooledObject* Dequeue();  // null entries (copies destroyed by others) are skipped

    Ref<PooledObject> template_;
    Ref<Transform> parent_;
    // A ring over a vector: it grows only when more copies are idle than ever before, so a
    // steady Get/Return cycle does not allocate.
    std::vector<Ref<PooledObject>> ring_;
    size_t head_ = 0;
    size_t size_ = 0;
    std::vector<Ref<PooledObject>> created_;
};

}  // namespace ts
