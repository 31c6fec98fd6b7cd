// The report's frame statistics come from a fixed-size histogram: its quantiles must stay within
// half a percent of the exact ones from the sorted list, whatever the spread of frame times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/HeadlessRunner.h"

namespace ts {
namespace {

double ExactRank(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
    return v[std::max<size_t>(rank, 1) - 1];
}

struct Spread {
    const char* name;
    double low, high;  // frame times are drawn log-uniformly between these (us)
    int count;
};

class FrameTimeStatsAccuracy : public ::testing::TestWithParam<Spread> {};

TEST_P(FrameTimeStatsAccuracy, QuantilesAreWithinHalfAPercentAndTheMaximumIsExact) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> exponent(std::log(GetParam().low), std::log(GetParam().high));
    std::vector<double> times;
    FrameTimeStats stats;
    for (int i = 0; i < GetParam().count; ++i) {
        times.push_back(std::exp(exponent(random)));
        stats.Add(times.back());
    }
    const FrameStats s = stats.Summary();
    EXPECT_NEAR(s.median, ExactRank(times, 0.5), ExactRank(times, 0.5) * 0.005);
    EXPECT_NEAR(s.p99, ExactRank(times, 0.99), ExactRank(times, 0.99) * 0.005);
    EXPECT_EQ(s.max, *std::max_element(times.begin(), times.end()));
    EXPECT_EQ(stats.count(), static_cast<uint64_t>(GetParam().count));
}

INSTANTIATE_TEST_SUITE_P(Spreads, FrameTimeStatsAccuracy,
                         ::testing::Values(Spread{"TypicalFrames", 50, 400, 20000},
                                           Spread{"FromSubMicrosecondToSeconds", 0.2, 3e6, 50000},
                                           Spread{"AFewFrames", 100, 120, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameTimeStats, EdgeValuesStayWithinWhatWasSeen) {
    FrameTimeStats none;
    EXPECT_EQ(none.Summary().median, 0);
    FrameTimeStats one;
    one.Add(123.0);
    EXPECT_EQ(one.Summary().median, 123.0) << "a single frame is reported as it was";
    EXPECT_EQ(one.Summary().p99, 123.0);
    FrameTimeStats odd;
    for (double t : {0.0, 0.01, 1e12, -5.0}) odd.Add(t);  // below the first bucket, past the last, nonsense
    EXPECT_EQ(odd.Summary().max, 1e12);
    EXPECT_GE(odd.Summary().median, 0.0);
    EXPECT_LE(odd.Summary().p99, 1e12);
}

}  // namespace
}  // namespace ts
