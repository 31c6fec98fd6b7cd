#include "platform/Object.h"

namespace ts {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Registry {
    std::vector<Slot> slots{1};  // slot 0 is the null handle
    std::vector<uint32_t> free;
    size_t live = 0;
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
    }
    r.slots[index].object = this;
    id_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = Reg();
    Slot& s = r.slots[id_.index];
    s.object = nullptr;
    ++s.generation;
    r.free.push_back(id_.index);
    --r.live;
}

Object* Object::Resolve(ObjectId id) {
    const Registry& r = Reg();
    if (id.index == 0 || id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return Reg().live; }

}  // namespace ts
