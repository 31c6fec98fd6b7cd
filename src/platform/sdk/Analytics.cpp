#include "platform/sdk/Analytics.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace ts {

namespace {

// Room for a full buffer of typical lines, so the buffer does not grow during play.
constexpr size_t kTypicalLineLength = 192;

// Plain ASCII goes out as it stands; anything the JSON library would escape or check (quotes,
// backslashes, control characters, bytes past ASCII, invalid UTF-8) is written by the library,
// so the lines stay exactly what they have always been.
void AppendString(std::string& out, std::string_view s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') {
            out += nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
    }
    out += '"';
    out.append(s);
    out += '"';
}

void AppendInt(std::string& out, int64_t v) {
    char text[24];
    const auto r = std::to_chars(text, text + sizeof(text), v);
    out.append(text, static_cast<size_t>(r.ptr - text));
}

// Seconds to the millisecond: the number JSON writes for round(t * 1000) / 1000, which is the
// millisecond count with its decimal point put back (and at least one fraction digit).
void AppendSeconds(std::string& out, double seconds) {
    const double ms = std::round(seconds * 1000.0);
    if (!std::isfinite(ms) || std::abs(ms) >= 1e15) {
        out += nlohmann::json(ms / 1000.0).dump();
        return;
    }
    auto whole = static_cast<int64_t>(ms);
    if (whole < 0) out += '-';
    whole = whole < 0 ? -whole : whole;
    AppendInt(out, whole / 1000);
    int fraction = static_cast<int>(whole % 1000);
    out += '.';
    if (fraction == 0) {
        out += '0';
        return;
    }
    char digits[3] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                      static_cast<char>('0' + fraction % 10)};
    size_t n = 3;
    while (digits[n - 1] == '0') --n;
    out.append(digits, n);
}

void AppendValue(std::string& out, const std::variant<std::string_view, int32_t, bool>& value) {
    if (const auto* text = std::get_if<std::string_view>(&value)) {
        AppendString(out, *text);
    } else if (const auto* number = std::get_if<int32_t>(&value)) {
        AppendInt(out, *number);
    } else {
        out += std::get<bool>(value) ? "true" : "false";
    }
}

}  // namespace

Analytics::Analytics(Scene& scene) : scene_(scene) { buffer_.reserve((bufferLimit_ + 1) * kTypicalLineLength); }

Analytics::~Analytics() { SendEventsBuffer(); }

void Analytics::Activate(std::string_view apiKey) {
    if (apiKey.empty()) Log::WarnOnce("Analytics.NoKey", "analytics: activated without an API key");
    activated_ = true;
}

void Analytics::AppendJsonLine(std::string& out, std::string_view name, std::span<const AnalyticsParam> params,
                               double time) {
    out += "{\"event\":";
    AppendString(out, name);
    out += ",\"time\":";
    AppendSeconds(out, time);
    out += ",\"params\":{";
    bool first = true;
    for (size_t i = 0; i < params.size(); ++i) {
        // A name given twice is one field: in its first place, with its last value.
        bool earlier = false;
        for (size_t j = 0; j < i && !earlier; ++j) earlier = params[j].key == params[i].key;
        if (earlier) continue;
        size_t last = i;
        for (size_t j = i + 1; j < params.size(); ++j)
            if (params[j].key == params[i].key) last = j;
        if (!first) out += ',';
        first = false;
        AppendString(out, params[i].key);
        out += ':';
        AppendValue(out, params[last].value);
    }
    out += "}}";
}

std::string Analytics::ToJsonLine(std::string_view name, std::span<const AnalyticsParam> params, double time) {
    std::string line;
    AppendJsonLine(line, name, params, time);
    return line;
}

AnalyticsParams Analytics::Keep(std::span<const AnalyticsParam> params) {
    AnalyticsParams kept;
    kept.reserve(params.size());
    for (const AnalyticsParam& p : params) {
        if (const auto* text = std::get_if<std::string_view>(&p.value)) {
            kept.emplace_back(std::string(p.key), std::string(*text));
        } else if (const auto* number = std::get_if<int32_t>(&p.value)) {
            kept.emplace_back(std::string(p.key), *number);
        } else {
            kept.emplace_back(std::string(p.key), std::get<bool>(p.value));
        }
    }
    return kept;
}

void Analytics::ReportEvent(std::string_view name, const AnalyticsParams& params) {
    std::vector<AnalyticsParam> views;
    views.reserve(params.size());
    for (const auto& p : params) {
        if (const auto* text = std::get_if<std::string>(&p.second)) {
            views.emplace_back(p.first, *text);
        } else if (const auto* number = std::get_if<int32_t>(&p.second)) {
            views.emplace_back(p.first, *number);
        } else {
            views.emplace_back(p.first, std::get<bool>(p.second));
        }
    }
    ReportEvent(name, std::span<const AnalyticsParam>(views));
}

void Analytics::ReportEvent(std::string_view name, std::span<const AnalyticsParam> params) {
    auto it = counts_.find(name);
    if (it == counts_.end()) it = counts_.emplace(std::string(name), 0).first;
    ++it->second;
    AppendJsonLine(buffer_, name, params, scene_.clock().unscaledTime);
    buffer_ += '\n';
    ++bufferedLines_;
    Reported.Raise(it->first, params);
    if (bufferedLines_ > bufferLimit_) SendEventsBuffer();
}

void Analytics::SendEventsBuffer() {
    if (bufferedLines_ == 0) return;
    if (!outputFile_.empty() && !writeFailed_) {
        std::ofstream file(outputFile_, std::ios::app);
        file << buffer_;
        file.flush();
        if (!file) {
            // Analytics never stops the game; one line says where they could not go.
            writeFailed_ = true;
            Log::Warning("analytics: cannot write to " + outputFile_ + "; events from now on are dropped");
        }
    }
    buffer_.clear();
    bufferedLines_ = 0;
}

}  // namespace ts
