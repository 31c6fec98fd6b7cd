#include "platform/sdk/Analytics.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace ts {

Analytics::~Analytics() { SendEventsBuffer(); }

void Analytics::Activate(std::string_view apiKey) {
    if (apiKey.empty()) Log::WarnOnce("Analytics.NoKey", "analytics: activated without an API key");
    activated_ = true;
}

std::string Analytics::ToJsonLine(std::string_view name, const AnalyticsParams& params, double time) {
    nlohmann::ordered_json line;
    line["event"] = name;
    line["time"] = std::round(time * 1000.0) / 1000.0;  // milliseconds are plenty
    nlohmann::ordered_json& out = line["params"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        // Named again for the capture: clang 14 cannot capture a structured binding.
        std::visit([&out, &field = key](const auto& v) { out[field] = v; }, value);
    }
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Analytics::ReportEvent(std::string_view name, const AnalyticsParams& params) {
    auto it = counts_.find(name);
    if (it == counts_.end()) it = counts_.emplace(std::string(name), 0).first;
    ++it->second;
    buffer_.push_back(ToJsonLine(name, params, scene_.clock().unscaledTime));
    Reported.Raise(it->first, params);
    if (buffer_.size() > bufferLimit_) SendEventsBuffer();
}

void Analytics::SendEventsBuffer() {
    if (buffer_.empty()) return;
    if (!outputFile_.empty() && !writeFailed_) {
        std::ofstream file(outputFile_, std::ios::app);
        for (const std::string& line : buffer_) file << line << '\n';
        file.flush();
        if (!file) {
            // Analytics never stops the game; one line says where they could not go.
            writeFailed_ = true;
            Log::Warning("analytics: cannot write to " + outputFile_ + "; events from now on are dropped");
        }
    }
    buffer_.clear();
}

}  // namespace ts
