/*
 * Plays a session for a set number of equal steps as fast as the machine allows, times each one
 * and writes the outcome as JSON. RunHeadless builds the session, attaches the statistics and the
 * optional bot to its scene, and drives all three from one loop. Each frame's wall time goes into
 * a histogram, whose quantiles are read once the loop has ended.
 */
#include "app/HeadlessRunner.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "app/GameSession.h"
#include "app/GameStats.h"
#include "autopilot/Autopilot.h"
#include "platform/Numbers.h"
#include "platform/Preferences.h"
#include "platform/sdk/Analytics.h"

namespace ts {
namespace {

using WallClock = std::chrono::steady_clock;

double Seconds(WallClock::duration d) { return std::chrono::duration<double>(d).count(); }

// Redraws one line in place on a terminal; otherwise writes a plain line when a new quarter is
// reached, so a log stays short.
class ProgressBar {
public:
    explicit ProgressBar(std::ostream& err) : err_(err), tty_(isatty(STDERR_FILENO) == 1), start_(WallClock::now()) {}
    // Shows itself once the run has taken a second of wall time.
    void Update(double done, double total) {
        const auto now = WallClock::now();
        if (Seconds(now - start_) < 1.0 || Seconds(now - lastDraw_) < 0.1 || total <= 0) return;
        lastDraw_ = now;
        const double f = std::clamp(done / total, 0.0, 1.0);
        if (tty_) {
            constexpr int width = 30;
            const int filled = static_cast<int>(f * width);
            char line[128];
            // The first pair prints `filled` hashes and the second pads with blanks: at half way
            // 15 of each. The hash string must hold at least `width` characters.
            std::snprintf(line, sizeof line, "\r[%.*s%*s] %3d%%  %.0f/%.0f s", filled, "##############################",
                          width - filled, "", static_cast<int>(f * 100), done, total);
            err_ << line << std::flush;
            drawn_ = true;
        } else {
            const int quarter = static_cast<int>(f * 4);
            if (quarter > lastQuarter_) {
                lastQuarter_ = quarter;
                err_ << "progress " << quarter * 25 << "% (" << static_cast<long>(done) << "/" << static_cast<long>(total)
                     << " simulated s)\n";
            }
        }
    }
    void Finish() {
        if (drawn_) err_ << "\r" << std::string(60, ' ') << "\r" << std::flush;
    }

private:
    std::ostream& err_;
    bool tty_;
    bool drawn_ = false;
    int lastQuarter_ = 0;
    WallClock::time_point start_;
    WallClock::time_point lastDraw_{};
};

}  // namespace

void FrameTimeStats::Add(double micros) {
    // The negated test also catches NaN, which as a first sample would otherwise stick in min_ and
    // max_.
    if (!(micros >= 0)) micros = 0;
    int bucket = 0;
    // The bucket is the number of 1% steps above kLowest: 10 us is ln(100) / ln(1.01), about 462.8
    // steps up. Times past the range are counted in the last bucket.
    if (micros > kLowest) bucket = std::min(kBuckets - 1, ClampedInt(std::log(micros / kLowest) / std::log(kRatio)));
    ++buckets_[static_cast<size_t>(bucket)];
    // The first sample has to replace the initial zeros, or min_ would stay 0 for good, so count_
    // goes up only afterwards.
    min_ = count_ == 0 ? micros : std::min(min_, micros);
    max_ = count_ == 0 ? micros : std::max(max_, micros);
    ++count_;
}

// Walks the buckets from the fastest until the running count reaches the rank: with 5 samples the
// median has rank ceil(2.5) = 3.
double FrameTimeStats::Quantile(double q) const {
    // Nearest rank, as for a sorted list: the value at position ceil(q * n).
    const auto rank = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += buckets_[static_cast<size_t>(b)];
        if (seen < rank) continue;
        // The geometric middle of the bucket, kept within what was seen.
        const double middle = kLowest * std::pow(kRatio, b + 0.5);
        // After a single sample min_ equals max_, so clamping gives back that exact time.
        return std::clamp(middle, min_, max_);
    }
    return max_;
}

FrameStats FrameTimeStats::Summary() const {
    FrameStats s;
    if (count_ == 0) return s;
    s.median = Quantile(0.5);
    s.p99 = Quantile(0.99);
    s.max = max_;
    return s;
}

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
    std::string error;
    auto session = StartGameSession(options, error);
    if (!session) {
        err << "toyshop: " << error << "\n";
        return 2;
    }
    Scene& scene = *session->scene;
    const std::string reportFile = options.report.empty() ? "toyshop-report.json" : options.report;
    // A headless run's analytics go next to its report (nowhere without a save).
    scene.System<Analytics>().SetOutputFile(
        options.noSave ? std::string() : (std::filesystem::path(reportFile).parent_path() / "analytics.jsonl").string());
    // Only the scene gets the step as a float; the frame count uses the double, so 60 s at 1/60
    // rounds to 3600 frames.
    const float step = static_cast<float>(options.step);
    // The options keep seconds / step well within a long.
    const long frames = static_cast<long>(std::llround(options.seconds / options.step));
    FrameTimeStats frameTimes;

    // Subscribes before the first step, so events raised in that step are counted. Declared after
    // the session, it is also destroyed before it.
    GameStats game(scene);
    std::unique_ptr<Autopilot> bot;
    if (options.bot) bot = std::make_unique<Autopilot>(scene, options.seed);

    ProgressBar progress(err);
    const auto runStart = WallClock::now();
    for (long f = 0; f < frames; ++f) {
        const auto t0 = WallClock::now();
        // The bot ticks before the step and the statistics after it; a frame's time covers all
        // three but not the progress display.
        if (bot) bot->Tick();
        scene.Step(step);
        game.Tick();
        const auto t1 = WallClock::now();
        frameTimes.Add(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if ((f & 63) == 0) progress.Update(scene.clock().time, options.seconds);
    }
    const double wall = Seconds(WallClock::now() - runStart);
    progress.Finish();
    scene.preferences().Save();

    const FrameStats stats = frameTimes.Summary();
    // Counted from whole frames, so it can differ from the time asked for: 1 s at a step of 0.3
    // runs 3 frames, or 0.9 s.
    const double simulated = static_cast<double>(frames) * options.step;
    Json report = {
        {"simulated_seconds", simulated},
        {"frames", frames},
        {"wall_seconds", wall},
        {"seed", options.seed},
        {"step", options.step},
        {"scene", session->sceneFile},
        {"realtime_factor", wall > 0 ? simulated / wall : 0.0},
        {"frame_us", {{"median", stats.median}, {"p99", stats.p99}, {"max", stats.max}}},
        {"objects", scene.ObjectCount()},
        {"bot", options.bot},
        {"game", game.ToJson()},
    };
    scene.System<Analytics>().SendEventsBuffer();
    std::ofstream file(reportFile);
    file << report.dump(2) << "\n";
    if (!file) {
        err << "toyshop: cannot write the report to " << reportFile << "\n";
        return 2;
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "toyshop: %.1f simulated s in %ld frames, %.2f s wall (%.0fx realtime); frame median %.1f us, p99 %.1f us; "
                  "seed %llu; report %s",
                  simulated, frames, wall, wall > 0 ? simulated / wall : 0.0, stats.median, stats.p99,
                  static_cast<unsigned long long>(options.seed), reportFile.c_str());
    out << line << "\n";
    return 0;
}

}  // namespace ts
