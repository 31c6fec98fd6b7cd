// The ad cover's countdown: whole seconds rounded up while the ad runs, the closable text once
// it may be closed, and a countdown from content of any length without an undefined conversion.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/sdk/AdOverlay.h"

namespace ts {
namespace {

struct CountdownCase {
    const char* name;
    float secondsLeft;
    const char* expected;
};

class AdCountdown : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(AdCountdown, ReadsTheWholeSecondsLeftOrThatTheAdMayBeClosed) {
    Scene scene;
    auto* overlay = scene.CreateObject("AdOverlay").AddComponent<AdOverlay>();
    overlay->_countdownFormat = "Closes in {0} s";
    overlay->_closableText = "You can close it now";
    EXPECT_EQ(overlay->CountdownText(GetParam().secondsLeft), GetParam().expected);
    std::string kept = "left over from the last frame";
    EXPECT_EQ(overlay->CountdownText(GetParam().secondsLeft, kept), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, AdCountdown,
    ::testing::Values(CountdownCase{"AWholeNumberReadsAsItIs", 15.0f, "Closes in 15 s"},
                      CountdownCase{"APartSecondRoundsUp", 14.2f, "Closes in 15 s"},
                      CountdownCase{"TheLastFractionStillCounts", 0.01f, "Closes in 1 s"},
                      CountdownCase{"ZeroMayBeClosed", 0.0f, "You can close it now"},
                      CountdownCase{"NegativeMayBeClosed", -3.0f, "You can close it now"},
                      CountdownCase{"NaNMayBeClosed", std::numeric_limits<float>::quiet_NaN(), "You can close it now"},
                      CountdownCase{"AnAbsurdLengthIsHeldAtTheLargestInt", 1e30f, "Closes in 2147483647 s"}),
    [](const ::testing::TestParamInfo<CountdownCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts
