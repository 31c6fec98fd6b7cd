/*
 * Lends out copies of a template object, making a new one only when no idle copy is left. Idle
 * copies wait inactive in a ring buffer, the longest returned going out first; head_ marks the
 * oldest and size_ counts the occupied slots. Each copy carries a pointer to its pool and an idle
 * flag, which Return checks before queuing it. created_ lists the copies made, so that the
 * destructor can detach them.
 */
#include "world/ObjectPool.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "world/PooledObject.h"

namespace ts {

ObjectPool::ObjectPool(PooledObject* templateObject, int startCount, Transform* parent)
    : template_(templateObject), parent_(parent) {
    if (startCount < 0) {
        Log::WarnOnce("ObjectPool.startCount<0",
                      "ObjectPool: start count " + std::to_string(startCount) + " is negative; starting empty");
        startCount = 0;
    }
    for (int i = 0; i < startCount; ++i) {
        PooledObject* item = CreateItem();
        // The next attempt would most likely fail too, so filling stops here and the pool starts
        // with fewer copies.
        if (!item) break;
        Enqueue(item);
    }
}

ObjectPool::~ObjectPool() {
    for (const Ref<PooledObject>& ref : created_)
        if (PooledObject* item = ref.Get(); item && item->_pool == this) {
            // Copies can outlive the pool, and this keeps them from pointing at a dead one.
            item->_pool = nullptr;
            item->_idle = false;
        }
}

PooledObject* ObjectPool::CreateItem() {
    PooledObject* original = template_.Get();
    if (!original) {
        Log::WarnOnce("ObjectPool.noTemplate", "ObjectPool: no template object to copy; the pool stays empty");
        return nullptr;
    }
    PooledObject* item = original->scene().Instantiate(*original, parent_.Get());
    if (!item) return nullptr;
    item->_pool = this;
    // Not queued here: the constructor enqueues the copy, while Get lends it straight away.
    item->_idle = false;
    item->gameObject().SetActive(false);
    created_.emplace_back(item);
    // Room in the ring for every copy made, taken now (a frame that makes an object anyway), so
    // that returning copies in the middle of play never grows it.
    if (ring_.size() < created_.size()) GrowRing();
    return item;
}

void ObjectPool::GrowRing() {
    std::vector<Ref<PooledObject>> grown(ring_.empty() ? 8 : ring_.size() * 2);
    // Unwraps the ring while copying: with head_ 6 in a full ring of 8, slots 6, 7, 0 go to 0, 1,
    // 2, which is why head_ restarts at 0.
    for (size_t i = 0; i < size_; ++i) grown[i] = ring_[(head_ + i) % ring_.size()];
    ring_.swap(grown);
    head_ = 0;
}

PooledObject* ObjectPool::Get() {
    PooledObject* item = Dequeue();
    if (!item) {
        item = CreateItem();
        if (!item) return nullptr;
    }
    item->_idle = false;
    // Reset comes before activation, so code that runs on becoming active sees the template's
    // values. Without a template the copy keeps its own.
    if (const PooledObject* original = template_.Get()) item->ResetFromTemplate(*original);
    item->gameObject().SetActive(true);
    return item;
}

void ObjectPool::Return(PooledObject* item) {
    if (!item) return;
    if (item->_pool != this) {
        Log::WarnOnce("ObjectPool.foreign", "ObjectPool.Return: " + item->gameObject().Path() +
                                                " belongs to another pool; left alone");
        return;
    }
    if (item->_idle) {
        // Queuing it twice would hand the same copy to two holders.
        Log::WarnOnce("ObjectPool.twice", "ObjectPool.Return: " + item->gameObject().Path() +
                                              " is already back in the pool; left alone");
        return;
    }
    item->gameObject().SetActive(false);
    Enqueue(item);
}

void ObjectPool::Enqueue(PooledObject* item) {
    if (size_ == ring_.size()) GrowRing();  // only for a copy that was never counted in
    // The write position follows from head_ and size_: 6 and 3 in a ring of 8 give slot 1.
    ring_[(head_ + size_) % ring_.size()] = item;
    ++size_;
    item->_idle = true;
}

PooledObject* ObjectPool::Dequeue() {
    // A copy destroyed while idle still holds its slot, so empty references are dropped until a
    // live copy turns up.
    while (size_ > 0) {
        PooledObject* item = ring_[head_].Get();
        ring_[head_] = nullptr;
        head_ = (head_ + 1) % ring_.size();
        --size_;
        if (item) return item;
    }
    return nullptr;
}

}  // namespace ts
