#pragma once
// Floating-point values turned into integers safely. Converting a float or double that lies
// outside the integer's range (or is NaN) is undefined behaviour, so values that come from
// content, saves, input or hours of play go through here instead of a bare static_cast.
#include <concepts>
#include <limits>

namespace ts {

// The whole part of `value` (truncated toward zero, as static_cast does) held to Int's range:
// beyond it the nearest end, and NaN gives `ifNaN`.
template <std::integral Int = int, std::floating_point Float>
constexpr Int ClampedInt(Float value, Int ifNaN = 0) {
    if (value != value) return ifNaN;
    // Both ends as Float: the low end (0 or minus a power of two) is exact; the high end is
    // exact or rounds up to the next power of two, so below it everything converts.
    constexpr Float low = static_cast<Float>(std::numeric_limits<Int>::min());
    constexpr Float high = static_cast<Float>(std::numeric_limits<Int>::max());
    if (value <= low) return std::numeric_limits<Int>::min();
    if (value >= high) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

}  // namespace ts
