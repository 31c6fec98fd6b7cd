#pragma once
// Every engine object (game object, transform, component) has a slot in one registry. A handle
// is the slot index plus the slot's generation, so a handle to a destroyed object reads as null
// instead of dangling.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace ts {

struct ObjectId {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Object;

namespace detail {
// The registry's slots, read inline by Resolve: every Ref reads through here, thousands of times
// a frame, so the lookup is a bounds check and a compare, not a call. The registry (Object.cpp)
// points these at its store again whenever the store grows.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
inline const ObjectSlot* gObjectSlots = nullptr;
inline uint32_t gObjectSlotCount = 0;
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }

    static Object* Resolve(ObjectId id) {
        // Slot 0 (the null handle) never holds an object, so index 0 needs no test of its own.
        if (id.index >= detail::gObjectSlotCount) return nullptr;
        const detail::ObjectSlot& s = detail::gObjectSlots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static size_t LiveCount();

private:
    ObjectId id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    Ref& operator=(T* target) {
        Set(target);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Set(other.Get());
    }

    T* Get() const {
        Object* o = Object::Resolve(id_);
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(o);
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    ObjectId Id() const { return id_; }
    // Assigns from a raw id (used by the field loader and by Instantiate's remapping).
    void SetId(ObjectId id) { id_ = id; }

    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    void Set(T* target) {
        if (!target) {
            id_ = {};
            return;
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            id_ = static_cast<Object*>(target)->Id();
        } else {
            auto* o = dynamic_cast<Object*>(target);
            id_ = o ? o->Id() : ObjectId{};
        }
    }
    ObjectId id_;
};

}  // namespace ts
