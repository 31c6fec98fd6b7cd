/*
 * Checks a web address, counts it and hands it to the current launcher. Launcher and count live in
 * function-local statics, so the whole process shares them and they exist from first use. The
 * count rises before the launcher runs, so a failed launch is counted too.
 */
#include "platform/sdk/Browser.h"

#include <utility>

#include "platform/Log.h"

namespace ts::Browser {
namespace {

Launcher& CurrentLauncher() {
    static Launcher launcher;
    return launcher;
}

int& Opened() {
    static int count = 0;
    return count;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

void SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }

bool IsWebAddress(std::string_view url) {
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() <= rest) return false;
    const char first = url[rest];
    if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;
    for (const char c : url) {
        // Where char is signed, UTF-8 bytes would be negative and fail the next test as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool OpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warning("browser: refused to open an address that is not an http or https web address");
        return false;
    }
    ++Opened();
    const Launcher& launcher = CurrentLauncher();
    if (!launcher) return true;
    const bool ok = launcher(std::string(url));
    if (!ok) Log::Warning("browser: the system could not open the web page");
    return ok;
}

int OpenedCount() { return Opened(); }

}  // namespace ts::Browser
