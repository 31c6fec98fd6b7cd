#pragma once
// Floating-point values turned into integers safely. Converting a float or double that lies
// outside the integer's range (or is NaN) is undefined behaviour, so values that come from
// content, saves, input or hours of play go through here instead of a bare static_cast.
#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <limits>
#include <string_view>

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

// An integer's decimal digits written on the stack: labels, keys and log lines made in the
// middle of play put numbers together without a heap allocation.
class IntText {
public:
    explicit IntText(long long value)
        : size_(static_cast<size_t>(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr - digits_)) {}
    std::string_view view() const { return {digits_, size_}; }
    operator std::string_view() const { return view(); }

private:
    char digits_[24];
    size_t size_;
};

// A prefix and a number put together on the stack, as numbered save keys are ("Paid3"). A
// prefix longer than the room left for the number is cut short.
class NumberedKey {
public:
    NumberedKey(std::string_view prefix, long long number) {
        const IntText digits(number);
        const std::string_view d = digits;
        const size_t n = std::min(prefix.size(), sizeof text_ - d.size());
        std::copy_n(prefix.data(), n, text_);
        std::copy_n(d.data(), d.size(), text_ + n);
        size_ = n + d.size();
    }
    std::string_view view() const { return {text_, size_}; }
    operator std::string_view() const { return view(); }

private:
    char text_[64];
    size_t size_ = 0;
};

}  // namespace ts
