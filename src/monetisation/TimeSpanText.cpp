/*
 * Converts between a signed tick count and its text. Formatting splits the magnitude into days,
 * time of day and leftover ticks. Parsing goes through the text once, with an index that
 * ReadNumber moves past the digits it accepts, and checks the clock fields and trailing characters
 * at the end.
 */
#include "monetisation/TimeSpanText.h"

#include <cstdio>
#include <limits>

namespace ts {

// For example, 900615000000 ticks are 90061 seconds and 5000000 ticks, written as
// 1.01:01:01.5000000.
TimeSpanChars FormatTimeSpanChars(int64_t ticks) {
    TimeSpanChars out;
    char* at = out.text;
    char* const end = out.text + sizeof(out.text);
    uint64_t t;
    if (ticks < 0) {
        *at++ = '-';
        t = static_cast<uint64_t>(-(ticks + 1)) + 1;  // also right for the most negative value
    } else {
        t = static_cast<uint64_t>(ticks);
    }
    const uint64_t perSecond = kTicksPerSecond;
    const uint64_t fraction = t % perSecond;
    uint64_t seconds = t / perSecond;
    const uint64_t days = seconds / 86400;
    seconds %= 86400;
    // snprintf returns the length it needed, which is what it wrote as long as the text fits; the
    // 40-character buffer holds the longest span, so `at` stays inside it.
    if (days > 0) at += std::snprintf(at, static_cast<size_t>(end - at), "%llu.", static_cast<unsigned long long>(days));
    at += std::snprintf(at, static_cast<size_t>(end - at), "%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                        static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    if (fraction > 0) at += std::snprintf(at, static_cast<size_t>(end - at), ".%07llu", static_cast<unsigned long long>(fraction));
    out.size = static_cast<size_t>(at - out.text);
    return out;
}

std::string FormatTimeSpan(int64_t ticks) { return std::string(FormatTimeSpanChars(ticks).view()); }

namespace {

// Reads digits at `i`; false when there are none or the number is too large.
bool ReadNumber(std::string_view s, size_t& i, uint64_t& value, size_t maxDigits) {
    const size_t start = i;
    value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // Tested before the digit is taken, so an overlong number fails instead of being cut
        // short.
        if (i - start >= maxDigits) return false;
        value = value * 10 + static_cast<uint64_t>(s[i] - '0');
        ++i;
    }
    return i > start;
}

}  // namespace

std::optional<int64_t> ParseTimeSpan(std::string_view s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    uint64_t first = 0;
    // Days or hours: the character after it decides. It may have eight digits for the sake of
    // days; as hours, a value above 23 fails the range check below.
    if (!ReadNumber(s, i, first, 8)) return std::nullopt;
    uint64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    if (i < s.size() && s[i] == '.') {
        days = first;
        ++i;
        if (!ReadNumber(s, i, hours, 2)) return std::nullopt;
    } else {
        hours = first;
    }
    if (i >= s.size() || s[i] != ':') return std::nullopt;
    ++i;
    if (!ReadNumber(s, i, minutes, 2)) return std::nullopt;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!ReadNumber(s, i, seconds, 2)) return std::nullopt;
        if (i < s.size() && s[i] == '.') {
            ++i;
            const size_t start = i;
            if (!ReadNumber(s, i, fraction, 7)) return std::nullopt;
            // Pads the fraction to seven digits, so that it counts ticks: ".5" reads as 5 and six
            // rounds make it 5000000, half a second.
            for (size_t d = i - start; d < 7; ++d) fraction *= 10;
        }
    }
    // Whole days must stand in the day part: "24:00" is refused, while "1.0:00" is one day.
    if (i != s.size() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    const uint64_t total = (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * static_cast<uint64_t>(kTicksPerSecond) + fraction;
    if (total > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return negative ? -static_cast<int64_t>(total) : static_cast<int64_t>(total);
}

}  // namespace ts
