#pragma once
// Runs a game without a window at a fixed step and reports how it went.
#include <array>
#include <cstdint>
#include <iosfwd>

#include "app/Options.h"
#include "platform/Fields.h"

namespace ts {

// Returns the process exit code: 0 done, 2 bad input (scene, save).
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

// Median, 99th percentile and maximum of frame times in microseconds.
struct FrameStats {
    double median = 0, p99 = 0, max = 0;
};

// Frame times gathered in fixed memory however long the run: a histogram with buckets 1% apart
// from 0.1 us to 100 s, so a quantile is within 0.5% of the exact one; the maximum is exact.
class FrameTimeStats {
public:
    void Add(double micros);
    FrameStats Summary() const;
    std::uint64_t count() const { return count_; }

private:
    static constexpr double kLowest = 0.1;   // us; anything faster lands in the first bucket
    static constexpr double kRatio = 1.01;
    static constexpr int kBuckets = 2100;    // 0.1 us * 1.01^2100 is past 100 s
    double Quantile(double q) const;

    std::array<std::uint64_t, kBuckets> buckets_{};
    std::uint64_t count_ = 0;
    double min_ = 0, max_ = 0;
};

}  // namespace ts
