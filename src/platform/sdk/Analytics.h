#pragma once
// The analytics sink. Events are named, with parameters in the order they were given (strings,
// 32-bit ints or bools). They wait in a buffer until the game asks to send them now, or until the
// buffer is large, and then go out as one JSON line each to the file set by the front end (the
// player's data folder, a headless run's report folder, or nowhere).
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Event.h"
#include "platform/Scene.h"

namespace ts {

using AnalyticsValue = std::variant<std::string, int32_t, bool>;
// Parameters kept as a list (built up, or held by a listener past the event).
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

// A parameter as an event is reported: its text is read while the event is reported and not
// kept, so reporting copies nothing.
struct AnalyticsParam {
    AnalyticsParam(std::string_view k, std::string_view v) : key(k), value(v) {}
    AnalyticsParam(std::string_view k, const char* v) : key(k), value(std::string_view(v)) {}
    AnalyticsParam(std::string_view k, const std::string& v) : key(k), value(std::string_view(v)) {}
    AnalyticsParam(std::string_view k, int32_t v) : key(k), value(v) {}
    AnalyticsParam(std::string_view k, bool v) : key(k), value(v) {}
    std::string_view key;
    std::variant<std::string_view, int32_t, bool> value;
};

class Analytics : public SceneSystem {
public:
    explicit Analytics(Scene& scene);
    ~Analytics() override;

    // Where sent events are appended; empty: they are counted and then dropped.
    void SetOutputFile(std::string path) { outputFile_ = std::move(path); }
    const std::string& outputFile() const { return outputFile_; }
    // More buffered events than this are sent without waiting to be asked.
    void SetBufferLimit(size_t limit) { bufferLimit_ = limit; }

    // The key is only checked for being there; it is never written anywhere.
    void Activate(std::string_view apiKey);
    bool IsActivated() const { return activated_; }

    // A parameter named twice keeps its first place and takes its last value.
    void ReportEvent(std::string_view name, std::initializer_list<AnalyticsParam> params) {
        ReportEvent(name, std::span<const AnalyticsParam>(params.begin(), params.size()));
    }
    void ReportEvent(std::string_view name, std::span<const AnalyticsParam> params);
    void ReportEvent(std::string_view name, const AnalyticsParams& params);
    void SendEventsBuffer();

    // What has been reported this run, by event name.
    const std::map<std::string, int, std::less<>>& Counts() const { return counts_; }
    size_t BufferedCount() const { return bufferedLines_; }
    // The parameters are the event's own: a listener that keeps them copies them (Keep).
    Event<const std::string&, std::span<const AnalyticsParam>> Reported;
    static AnalyticsParams Keep(std::span<const AnalyticsParam> params);

    // The line an event is written as: {"event":..., "time":..., "params":{...}}, time in
    // seconds to the millisecond.
    static std::string ToJsonLine(std::string_view name, std::span<const AnalyticsParam> params, double time);
    static void AppendJsonLine(std::string& out, std::string_view name, std::span<const AnalyticsParam> params,
                               double time);

private:
    Scene& scene_;
    std::string outputFile_;
    size_t bufferLimit_ = 256;
    bool activated_ = false;
    bool writeFailed_ = false;
    // Lines waiting to be sent, each ending in a newline; cleared, never shrunk, so a running
    // game reports without allocating.
    std::string buffer_;
    size_t bufferedLines_ = 0;
    std::map<std::string, int, std::less<>> counts_;
};

}  // namespace ts
