#pragma once
// A handle to an item held through its interface. Items are components, so the handle keeps the
// component's object id next to the interface pointer: once the item is destroyed the id no
// longer resolves and the handle reads null instead of dangling.
#include "platform/Object.h"
#include "world/IPortable.h"

namespace ts {

class PortableRef {
public:
    PortableRef() = default;
    PortableRef(std::nullptr_t) {}
    // An item that is not an engine object cannot be tracked and gives a null handle.
    explicit PortableRef(IPortable* item) {
        if (auto* o = dynamic_cast<Object*>(item)) {
            id_ = o->Id();
            item_ = item;
        }
    }

    IPortable* Get() const { return Object::Resolve(id_) ? item_ : nullptr; }
    IPortable* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Same id: the same item, alive or not.
    ObjectId Id() const { return id_; }

private:
    ObjectId id_;
    IPortable* item_ = nullptr;
};

}  // namespace ts
