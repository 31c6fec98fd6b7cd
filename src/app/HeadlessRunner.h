#pragma once
// Runs a game without a window at a fixed step and reports how it went.
#include <iosfwd>

#include "app/Options.h"
#include "platform/Fields.h"

namespace ts {

// Returns the process exit code: 0 done, 2 bad input (scene, save).
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

// Median, 99th percentile and maximum of a list of frame times in microseconds.
struct FrameStats {
    double median = 0, p99 = 0, max = 0;
};
FrameStats ComputeFrameStats(std::vector<float> frameMicros);

}  // namespace ts
