#pragma once
// Enumerations whose member names are written to saves, analytics and scene files.
// Specialise EnumInfo<E> with `static constexpr std::string_view names[]` listing the members
// in value order (0, 1, 2, ...).
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace ts {

template <class E>
struct EnumInfo;  // no names: not a named enumeration

template <class E, class = void>
struct HasEnumInfo : std::false_type {};
template <class E>
struct HasEnumInfo<E, std::void_t<decltype(EnumInfo<E>::names)>> : std::true_type {};

template <class E>
constexpr int EnumCount() {
    return static_cast<int>(std::size(EnumInfo<E>::names));
}

// Member name, or the number as text for a value outside the enumeration.
template <class E>
std::string EnumName(E value) {
    const int v = static_cast<int>(value);
    if (v >= 0 && v < EnumCount<E>()) return std::string(EnumInfo<E>::names[v]);
    return std::to_string(v);
}

template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    for (int i = 0; i < EnumCount<E>(); ++i)
        if (EnumInfo<E>::names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

template <class E>
std::optional<E> EnumFromInt(int v) {
    if (v >= 0 && v < EnumCount<E>()) return static_cast<E>(v);
    return std::nullopt;
}

}  // namespace ts
