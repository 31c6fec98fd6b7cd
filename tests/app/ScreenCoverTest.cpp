// Which rows opaque interface hides from the world drawn under it: only rows covered from edge
// to edge, whole rows only, the tallest band.
#include "app/desktop/ScreenCover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CoverCase {
    const char* name;
    std::vector<glm::vec4> rects;  // min x, min y, max x, max y
    bool covered;
    int top, bottom;
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class CoveredRows : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoveredRows, AreTheTallestBandCoveredEdgeToEdge) {
    const CoverCase& c = GetParam();
    int top = -1, bottom = -1;
    ASSERT_EQ(ts::gfx::CoveredRows(c.rects.data(), c.rects.size(), 540, 960, top, bottom), c.covered);
    if (!c.covered) return;
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(bottom, c.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, CoveredRows,
    ::testing::Values(
        CoverCase{"AFullScreenCoverHidesEveryRow", {{0, 0, 540, 960}}, true, 0, 960},
        // A rounded panel is drawn as a middle column and two side strips short by the corner
        // radius at both ends: the rows of the rounded corners still show what is under them.
        CoverCase{"ARoundedPanelHidesTheRowsBetweenItsCorners",
                  {{12, 380, 528, 960}, {0, 392, 12, 948}, {528, 392, 540, 948}}, true, 392, 948},
        CoverCase{"RectanglesThatOnlyTouchLeaveNoGap", {{0, 100, 200, 300}, {200, 100, 540, 300}}, true, 100, 300},
        CoverCase{"AGapBetweenRectanglesHidesNothing", {{0, 100, 200, 300}, {201, 100, 540, 300}}, false, 0, 0},
        CoverCase{"ARectangleShortOfTheRightEdgeHidesNothing", {{0, 0, 539, 960}}, false, 0, 0},
        CoverCase{"OnlyWholeRowsInsideTheBandCount", {{0, 10.4f, 540, 20.6f}}, true, 11, 20},
        CoverCase{"OfTwoBandsTheTallerIsTaken", {{0, 0, 540, 100}, {0, 500, 540, 900}}, true, 500, 900},
        CoverCase{"StackedRectanglesMakeOneBand", {{0, 0, 540, 100}, {-5, 100, 545, 400}}, true, 0, 400},
        CoverCase{"OverlappingRectanglesOfUnevenHeightsCoverOnlyWhereBothReach",
                  {{0, 0, 300, 500}, {250, 200, 540, 960}}, true, 200, 500},
        CoverCase{"NoRectanglesHideNothing", {}, false, 0, 0}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

}  // namespace
