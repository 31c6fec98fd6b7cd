#pragma once
// What many test files and benchmarks need alike: capturing the log, building scene-file JSON,
// and the shelf and cash desk rigs most shop tests stand on.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace ts::test {

// Collects every log line written while it lives (the once-only keys are reset on both ends, so
// a warning one test provoked does not silence another's). Lines below `minimum` are dropped.
class LogCapture {
public:
    explicit LogCapture(LogLevel minimum = LogLevel::Debug) {
        Log::ResetOnceKeys();
        Log::SetSink([this, minimum](LogLevel level, std::string_view message) {
            if (level >= minimum) lines.emplace_back(message);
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

    std::vector<std::string> lines;
};

}  // namespace ts::test
