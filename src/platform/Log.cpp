/*
 * Drops messages below a minimum level, sends the others to the installed sink or else to stderr,
 * and remembers keys so that a repeated message is written once. The sink, level and key set are
 * function-local statics, built at first use, so logging also works during static initialisation.
 */
#include "platform/Log.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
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
// Looked up by view, so a key already seen is never copied into a string.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
std::unordered_set<std::string, KeyHash, std::equal_to<>>& OnceKeys() {
    static std::unordered_set<std::string, KeyHash, std::equal_to<>> keys;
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
    // Relies on LogLevel being declared from least to most severe; at the default of Info, only
    // Debug is dropped.
    if (level < MinimumLevel()) return;
    if (CurrentSink()) {
        CurrentSink()(level, message);
        return;
    }
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

bool FirstTime(std::string_view key) {
    auto& keys = OnceKeys();
    if (keys.find(key) != keys.end()) return false;
    keys.emplace(key);
    return true;
}

void Once(LogLevel level, std::string_view key, std::string_view message) {
    // The key is used up even if Write then drops the message for its level, so lowering the
    // minimum later does not bring it back.
    if (FirstTime(key)) Write(level, message);
}

void SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }
void ResetOnceKeys() { OnceKeys().clear(); }

}  // namespace ts::Log
