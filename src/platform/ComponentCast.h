#pragma once
// The type test behind GetComponent<T>, GetComponents<T>, FindObjectOfType<T> and
// ForEachComponent<T>. A dynamic_cast that fails walks the class's whole hierarchy comparing
// type names, and a lookup over the scene fails on nearly every component it passes. Whether a
// concrete class converts to T never changes, so the answer is kept per (class, T): a known miss
// costs a probe of a small table, a hit is still the cast itself.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace ts::detail {

template <class T>
struct CastMemo {
    // A power of two, well above the number of component classes; when half full, further
    // classes are simply not remembered.
    static constexpr std::size_t kSlots = 512;
    const std::type_info* types[kSlots] = {};
    bool converts[kSlots] = {};
    std::size_t used = 0;
};

// Per thread, so that scenes stepped on different threads never share a table.
template <class T>
CastMemo<T>& CastMemoOf() {
    thread_local CastMemo<T> memo;
    return memo;
}

// Whether the object's class converts to T, without the cast once the class is known.
template <class T, class From>
bool ComponentIs(From* object) {
    if constexpr (std::is_base_of_v<T, From>) {
        return true;
    } else {
        CastMemo<T>& memo = CastMemoOf<T>();
        constexpr std::size_t mask = CastMemo<T>::kSlots - 1;
        const std::type_info* type = &typeid(*object);
        std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) >> 4) & mask;
        while (const std::type_info* seen = memo.types[slot]) {
            if (seen == type) return memo.converts[slot];
            slot = (slot + 1) & mask;
        }
        const bool converts = dynamic_cast<T*>(object) != nullptr;
        if (memo.used < CastMemo<T>::kSlots / 2) {
            memo.types[slot] = type;
            memo.converts[slot] = converts;
            ++memo.used;
        }
        return converts;
    }
}

template <class T, class From>
T* ComponentCast(From* object) {
    if constexpr (std::is_base_of_v<T, From>) {
        return object;
    } else {
        return ComponentIs<T>(object) ? dynamic_cast<T*>(object) : nullptr;
    }
}

}  // namespace ts::detail
