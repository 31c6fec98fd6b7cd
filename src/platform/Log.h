#pragma once
// One place for diagnostics. Lines go to stderr (or a capture sink in tests); LogOnce keeps
// bad data from flooding the output when it is hit every frame.
#include <functional>
#include <string>
#include <string_view>

namespace ts {

enum class LogLevel { Debug, Info, Warning, Error };

namespace Log {
void Write(LogLevel level, std::string_view message);
inline void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
inline void Info(std::string_view m) { Write(LogLevel::Info, m); }
inline void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
inline void Error(std::string_view m) { Write(LogLevel::Error, m); }

// Writes the message the first time `key` is seen; later calls with the same key are silent.
void Once(LogLevel level, std::string_view key, std::string_view message);
// Notes `key`; true only the first time it is seen (a later look-up does not allocate). For
// callers that put their message together only when it will be written.
bool FirstTime(std::string_view key);
inline void WarnOnce(std::string_view key, std::string_view m) { Once(LogLevel::Warning, key, m); }

// Replaces the output (nullptr restores stderr). Tests capture lines with it.
using Sink = std::function<void(LogLevel, std::string_view)>;
void SetSink(Sink sink);
void SetMinimumLevel(LogLevel level);
void ResetOnceKeys();
}  // namespace Log

}  // namespace ts
