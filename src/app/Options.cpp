/*
 * Turns command-line words into an Options value and finds the save and scene files to use when
 * none is named. ParseOptions checks each value as it reads it, but tests combinations only after
 * the last word, so the options may come in any order. A failure there gives an empty result and
 * one message in `error`. The two default lookups go by the environment, the binary's place and
 * the build, not by the parsed options.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace ts {
namespace {
// Bounds that keep the frame count (seconds / step) a sane whole number: up to a simulated
// fortnight, at steps from a tenth of a millisecond to a second.
constexpr double kMaxSeconds = 14 * 24 * 3600.0;
// At the extremes, 1209600 s in steps of 0.0001 s make 12,096,000,000 frames, which needs a 64-bit
// count. The --step message spells out both step limits, so change it with them.
constexpr double kMinStep = 1e-4;
constexpr double kMaxStep = 1.0;

// Takes the whole string or nothing: strtod stops at the first character it cannot use, so "5s"
// leaves `end` short. Infinity, NaN and overflows such as "1e999" are turned down by isfinite.
// `out` is written even on failure.
bool ParseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}
// For an unsigned type from_chars takes no sign, so "-1" fails instead of wrapping to a huge
// number, and a value past 64 bits is an error. "12x" fails too, though `out` then already holds
// 12.
bool ParseU64(const std::string& s, uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}
}  // namespace

// The colours and windows listed here are plain text, not taken from what ParseOptions accepts, so
// a new one has to be added here as well.
std::string UsageText() {
    return "usage: toyshop [options]\n"
           "\n"
           "  --headless        run without a window at a fixed step and write a report\n"
           "  --bot             the autopilot plays through the joystick and taps (headless, or in the window)\n"
           "  --seconds S       simulated seconds to run (default 60); a window closes after them when given\n"
           "  --step DT         fixed frame time in seconds (default 1/60)\n"
           "  --seed N          random seed; the same seed gives the same run (default 1)\n"
           "  --scene FILE      scene file to load (default: the game's own scene)\n"
           "  --save FILE       keep progress in FILE (default: the user's data folder)\n"
           "  --no-save         keep progress in memory only\n"
           "  --report FILE     where the JSON report goes (default toyshop-report.json)\n"
           "  --screenshot FILE step the game --seconds S (default 0), draw one frame, write it as PNG\n"
           "  --render-frames N with --screenshot: draw N frames first and report render times\n"
           "  --terminal COLOUR with --screenshot: then stand on the blue, red, yellow, green or purple\n"
           "                    conveyor's terminal, so the picture shows its constructor\n"
           "  --owned-parts N   with --terminal: the first N heads, bodies and legs of that colour are\n"
           "                    owned and the last of each chosen, as a restored save leaves them\n"
           "  --open WINDOW     with --screenshot: then bring up a window and let it settle: consent,\n"
           "                    rating, settings, upgrades, offer, ad, debugger or pause\n"
           "  --fresh           start over: the old save is moved aside first\n"
           "  --help            show this text\n";
}

// ParseOptions checks --open against this list. It is built on the first call and lives until the
// program exits, so the reference can be kept.
const std::vector<std::string>& OpenableWindows() {
    static const std::vector<std::string> names = {"consent", "rating", "settings", "upgrades", "offer", "ad", "debugger", "pause"};
    return names;
}

// A repeated option overrides the earlier one, and --help does not end the parse, so a mistake
// after it is still reported.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the value, so the loop's own increment moves past it: for "--seed 7" at
        // index 0, `i` becomes 1 here and 2 in the loop. The next word is taken whatever it looks
        // like, so "--scene --bot" names a scene "--bot".
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--seconds") {
            const std::string* v = value("a number of seconds");
            if (!v) return std::nullopt;
            if (!ParseDouble(*v, o.seconds) || o.seconds < 0 || o.seconds > kMaxSeconds) {
                error = "--seconds wants a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxSeconds)) +
                        ", got \"" + *v + "\"";
                return std::nullopt;
            }
            // Marks an explicit --seconds, which the value alone cannot show when it equals the
            // default.
            o.secondsGiven = true;
        } else if (a == "--step") {
            const std::string* v = value("a frame time in seconds");
            if (!v) return std::nullopt;
            if (!ParseDouble(*v, o.step) || o.step < kMinStep || o.step > kMaxStep) {
                error = "--step wants a frame time in seconds from 0.0001 to 1, got \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            if (!v) return std::nullopt;
            if (!ParseU64(*v, o.seed)) {
                error = "--seed wants a whole number >= 0, got \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            const std::string* v = value("a file name");
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--save") {
            const std::string* v = value("a file name");
            if (!v) return std::nullopt;
            // After the loop an empty `save` stands for no --save at all, so an empty name would
            // slip past the check against --no-save.
            if (v->empty()) {
                error = "--save wants a file name, got an empty one (use --no-save to play without saving)";
                return std::nullopt;
            }
            o.save = *v;
        } else if (a == "--no-save") {
            o.noSave = true;
        } else if (a == "--report") {
            const std::string* v = value("a file name");
            if (!v) return std::nullopt;
            // An empty name is let through; RunHeadless then falls back to its default file.
            o.report = *v;
        } else if (a == "--screenshot") {
            const std::string* v = value("a PNG file name");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--render-frames") {
            const std::string* v = value("a number of frames");
            if (!v) return std::nullopt;
            uint64_t n = 0;
            // The range is checked on the 64-bit number before it is narrowed to int, so
            // 4294967297 is refused and cannot turn into 1.
            if (!ParseU64(*v, n) || n < 1 || n > 100000) {
                error = "--render-frames wants a number of frames from 1 to 100000, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.renderFrames = static_cast<int>(n);
        } else if (a == "--terminal") {
            const std::string* v = value("a colour");
            if (!v) return std::nullopt;
            if (*v != "blue" && *v != "red" && *v != "yellow" && *v != "green" && *v != "purple") {
                error = "--terminal wants blue, red, yellow, green or purple, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.terminal = *v;
        } else if (a == "--owned-parts") {
            const std::string* v = value("a number of parts");
            if (!v) return std::nullopt;
            uint64_t n = 0;
            // 0 passes and counts as not given in the check after the loop, so it needs no
            // --terminal.
            if (!ParseU64(*v, n) || n > 100) {
                error = "--owned-parts wants a number of parts from 0 to 100, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.ownedParts = static_cast<int>(n);
        } else if (a == "--open") {
            const std::string* v = value("a window");
            if (!v) return std::nullopt;
            const auto& names = OpenableWindows();
            if (std::find(names.begin(), names.end(), *v) == names.end()) {
                error = "--open wants consent, rating, settings, upgrades, offer, ad, debugger or pause, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.open = *v;
        } else if (a == "--fresh") {
            o.fresh = true;
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    // The two conditions form a chain: owned parts need a terminal, and a terminal needs a
    // screenshot. "--owned-parts 2 --screenshot a.png" therefore fails for want of --terminal.
    if ((!o.terminal.empty() && o.screenshot.empty()) || (o.ownedParts > 0 && o.terminal.empty())) {
        error = "--terminal goes with --screenshot, and --owned-parts with --terminal";
        return std::nullopt;
    }
    if (!o.open.empty() && o.screenshot.empty()) {
        error = "--open goes with --screenshot";
        return std::nullopt;
    }
    if (o.noSave && !o.save.empty()) {
        error = "--save and --no-save cannot be used together";
        return std::nullopt;
    }
    return o;
}

// Only works out the path; it creates no folder. An empty variable counts as unset. With
// XDG_DATA_HOME unset and HOME=/home/u the result is /home/u/.local/share/toyshop/save.db.
std::optional<std::string> DefaultSaveFile(std::string& error) {
    namespace fs = std::filesystem;
    fs::path base;
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute()) {
        base = fs::path(home) / ".local" / "share";
    } else {
        // A shared temporary folder is no place for progress: anyone could read or replace it.
        error = "no folder to keep progress in: neither XDG_DATA_HOME nor HOME is set to an absolute path "
                "(use --save FILE, or --no-save to play without saving)";
        return std::nullopt;
    }
    return (base / "toyshop" / "save.db").string();
}

std::string DefaultSceneFile() {
    namespace fs = std::filesystem;
    // Next to an installed binary first, then the source tree it was built from.
    std::error_code ec;
    // On Linux this link leads to the running binary, so the search does not depend on the working
    // directory. If it cannot be read, `ec` is set and the search is skipped.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // The second candidate starts two folders above the binary's own: /src/build/bin/toyshop
        // looks for /src/content/scene.json. An error while testing a candidate counts as not
        // found.
        for (const fs::path& candidate : {exe.parent_path() / "content" / "scene.json",
                                          exe.parent_path().parent_path().parent_path() / "content" / "scene.json"})
            if (fs::exists(candidate, ec)) return candidate.string();
    }
#ifdef TOYSHOP_CONTENT_DIR
    return std::string(TOYSHOP_CONTENT_DIR) + "/scene.json";
#else
    return "content/scene.json";
#endif
}

}  // namespace ts
