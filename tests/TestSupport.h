#pragma once
// What many test files and benchmarks need alike: capturing the log, building scene-file JSON,
// and the shelf and cash desk rigs most shop tests stand on.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace ts::test {

// Collects every log line written while it lives (the once-only keys are reset on both ends, so
// a warning one test provoked does not silence another's). Lines below `minimum` are dropped;
// with Only::ThisLevel, every line but those of exactly that level. Nothing reaches the console
// meanwhile, so a capture nobody reads keeps expected warnings out of the test output.
class LogCapture {
public:
    enum class Only { ThisLevelAndAbove, ThisLevel };
    explicit LogCapture(LogLevel minimum = LogLevel::Debug, Only only = Only::ThisLevelAndAbove) {
        Log::ResetOnceKeys();
        Log::SetSink([this, minimum, only](LogLevel level, std::string_view message) {
            if (only == Only::ThisLevel ? level == minimum : level >= minimum) lines.emplace_back(message);
        });
    }
    ~LogCapture() {
        Log::SetSink(nullptr);
        Log::ResetOnceKeys();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that contain `part`.
    int Count(std::string_view part) const {
        int n = 0;
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    bool Has(std::string_view part) const { return Count(part) > 0; }
    // Every line kept.
    int Total() const { return static_cast<int>(lines.size()); }

    std::vector<std::string> lines;
};

// A table case's name for gtest from readable words and numbers: "-40" -> "Minus40",
// "0.25" -> "0p25", anything else that is not a letter or digit -> "_". The same case always
// gets the same name, unlike gtest's dump of the parameter's bytes.
inline std::string CaseName(std::string_view text) {
    std::string out;
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += c;
        } else if (c == '-') {
            out += "Minus";
        } else if (c == '.') {
            out += 'p';
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? std::string("Empty") : out;
}

// A number as a name part: shortest form up to 4 decimals, "NaN" and "Inf" spelled out.
inline std::string NumberName(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "MinusInf" : "Inf";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return CaseName(text);
}

}  // namespace ts::test
