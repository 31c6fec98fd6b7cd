#include "platform/Log.h"

#include <cstdio>
#include <string>
#include <unordered_set>

namespace ts::Log {
namespace {
Sink& CurrentSink() {
    static Sink sink;
    return sink;
}
LogLevel& MinimumLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
std::unordered_set<std::string>& OnceKeys() {
    static std::unordered_set<std::string> keys;
    return keys;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Write(LogLevel level, std::string_view message) {
    if (level < MinimumLevel()) return;
    if (CurrentSink()) {
        CurrentSink()(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void Once(LogLevel level, std::string_view key, std::string_view message) {
    if (!OnceKeys().emplace(key).second) return;
    Write(level, message);
}

void SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }
void ResetOnceKeys() { OnceKeys().clear(); }

}  // namespace ts::Log
