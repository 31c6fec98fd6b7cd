// Floats turned into integers: whole parts as a static_cast gives them, ends of the range held,
// NaN to the fallback. The sanitizer build (float-cast-overflow) fails here if a case slips past.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/Numbers.h"

namespace ts {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct FloatCase {
    const char* name;
    float value;
    int expected;
};

class ClampedIntOfFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ClampedIntOfFloat, GivesTheWholePartHeldToIntsRange) {
    EXPECT_EQ(ClampedInt(GetParam().value, -7), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ClampedIntOfFloat,
    ::testing::Values(FloatCase{"ZeroIsZero", 0.0f, 0}, FloatCase{"APositiveFractionTruncatesDown", 14.9f, 14},
                      FloatCase{"ANegativeFractionTruncatesTowardZero", -14.9f, -14},
                      // The largest float below 2^31, and 2^31 itself (one past int's maximum).
                      FloatCase{"TheLargestFloatInsideTheRangeConverts", 2147483520.0f, 2147483520},
                      FloatCase{"TwoToTheThirtyFirstIsHeldAtTheMaximum", 2147483648.0f, kMax},
                      FloatCase{"MinusTwoToTheThirtyFirstIsTheMinimum", -2147483648.0f, kMin},
                      FloatCase{"AHugeValueIsHeldAtTheMaximum", 1e30f, kMax},
                      FloatCase{"AHugeNegativeValueIsHeldAtTheMinimum", -1e30f, kMin},
                      FloatCase{"InfinityIsHeldAtTheMaximum", kInf, kMax},
                      FloatCase{"MinusInfinityIsHeldAtTheMinimum", -kInf, kMin},
                      FloatCase{"NaNGivesTheFallback", std::numeric_limits<float>::quiet_NaN(), -7}),
    [](const ::testing::TestParamInfo<FloatCase>& info) { return std::string(info.param.name); });

TEST(ClampedInt, DoublesAndOtherIntegerTypesKeepTheirOwnEnds) {
    // int's maximum is exact in a double: it converts, and the next double up is held.
    EXPECT_EQ(ClampedInt(2147483647.0), kMax);
    EXPECT_EQ(ClampedInt(2147483646.5), 2147483646);
    EXPECT_EQ(ClampedInt(2147483648.0), kMax);
    EXPECT_EQ(ClampedInt<int64_t>(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ClampedInt<int64_t>(-1e300), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ClampedInt<uint32_t>(-3.5f), 0u);
    EXPECT_EQ(ClampedInt<uint32_t>(5e9f), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(ClampedInt<int32_t>(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace ts
