#pragma once
// The analytics sink. Events are named, with parameters in the order they were given (strings,
// 32-bit ints or bools). They wait in a buffer until the game asks to send them now, or until the
// buffer is large, and then go out as one JSON line each to the file set by the front end (the
// player's data folder, a headless run's report folder, or nowhere).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Event.h"
#include "platform/Scene.h"

namespace ts {

using AnalyticsValue = std::variant<std::string, int32_t, bool>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class Analytics : public SceneSystem {
public:
    explicit Analytics(Scene& scene) : scene_(scene) {}
    ~Analytics() override;

    // Where sent events are appended; empty: they are counted and then dropped.
    void SetOutputFile(std::string path) { outputFile_ = std::move(path); }
    const std::string& outputFile() const { return outputFile_; }
    // More buffered events than this are sent without waiting to be asked.
    void SetBufferLimit(size_t limit) { bufferLimit_ = limit; }

    // The key is only checked for being there; it is never written anywhere.
    void Activate(std::string_view apiKey);
    bool IsActivated() const { return activated_; }

    void ReportEvent(std::string_view name, const AnalyticsParams& params);
    void SendEventsBuffer();

    // What has been reported this run, by event name.
    const std::map<std::string, int, std::less<>>& Counts() const { return counts_; }
    size_t BufferedCount() const { return buffer_.size(); }
    Event<const std::string&, const AnalyticsParams&> Reported;

    // The line an event is written as: {"event":..., "time":..., "params":{...}}.
    static std::string ToJsonLine(std::string_view name, const AnalyticsParams& params, double time);

private:
    Scene& scene_;
    std::string outputFile_;
    size_t bufferLimit_ = 256;
    bool activated_ = false;
    bool writeFailed_ = false;
    std::vector<std::string> buffer_;
    std::map<std::string, int, std::less<>> counts_;
};

}  // namespace ts
