#pragma once
// Time spans in the constant text form the play time is stored in: [-][d.]hh:mm:ss[.fffffff],
// a day count only when there are whole days, a seven-digit fraction only when there is one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ts {

// Time spans count ticks of 100 ns.
inline constexpr int64_t kTicksPerSecond = 10'000'000;

std::string FormatTimeSpan(int64_t ticks);
// The same text in a buffer of its own, for callers that must not allocate (the longest span
// takes 26 characters).
struct TimeSpanChars {
    char text[40];
    size_t size = 0;
    std::string_view view() const { return {text, size}; }
};
TimeSpanChars FormatTimeSpanChars(int64_t ticks);
// Reads [-][d.]h[h]:mm[:ss[.f...]] (up to seven fraction digits); nullopt on anything else.
std::optional<int64_t> ParseTimeSpan(std::string_view text);

}  // namespace ts
