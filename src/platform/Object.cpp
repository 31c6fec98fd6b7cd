/*
 * Gives each object a slot in one table when it is constructed and takes the slot back when it is
 * destroyed. Freed slots are reused first; when the table has to grow, its new address and size
 * are published for the inline lookup in Object::Resolve.
 */
#include "platform/Object.h"

namespace ts {
namespace {
using Slot = detail::ObjectSlot;
struct Registry {
    Registry() { Publish(); }
    ~Registry() {
        detail::gObjectSlots = nullptr;
        detail::gObjectSlotCount = 0;
    }
    // Slot 0 is the null handle: generation 1 with no object, which no handle ever matches
    // (handles of index 0 have generation 0).
    std::vector<Slot> slots{1};
    std::vector<uint32_t> free;
    size_t live = 0;
    void Publish() {
        detail::gObjectSlots = slots.data();
        detail::gObjectSlotCount = static_cast<uint32_t>(slots.size());
    }
};
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

Object::Object() {
    Registry& r = Reg();
    uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.emplace_back();
        r.Publish();
    }
    r.slots[index].object = this;
    id_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = Reg();
    Slot& s = r.slots[id_.index];
    s.object = nullptr;
    // Ids still held stop matching here: after id {5, 1} dies, the next object in slot 5 gets {5,
    // 2}.
    ++s.generation;
    r.free.push_back(id_.index);
    --r.live;
}

size_t Object::LiveCount() { return Reg().live; }

}  // namespace ts
