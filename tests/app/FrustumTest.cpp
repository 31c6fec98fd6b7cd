// The renderer's view test: what lies wholly outside the camera's view is dropped, and anything
// that may still show a pixel is kept.
#include "app/desktop/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <string>
#include <vector>

namespace {

using ts::gfx::BoundingSphere;
using ts::gfx::Frustum;
using ts::gfx::RectInFront;
using ts::gfx::ScreenRadius;
using ts::gfx::WorldSphere;

// A camera at the origin looking down -Z, 90 degrees of view up and down, square picture,
// near plane 1 and far plane 100: at depth d the view spans -d..d on both axes.
glm::mat4 Camera() {
    return glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) *
           glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
}

struct ViewCase {
    const char* name;
    glm::vec3 center;
    float radius;
    bool seen;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class FrustumSees : public ::testing::TestWithParam<ViewCase> {};

TEST_P(FrustumSees, OnlyWhatMayShow) {
    const ViewCase& c = GetParam();
    EXPECT_EQ(Frustum(Camera()).Sees({c.center, c.radius}), c.seen);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Spheres, FrustumSees,
    ::testing::Values(ViewCase{"StraightAheadIsSeen", {0, 0, -10}, 0.5f, true},
                      ViewCase{"BehindTheCameraIsCulled", {0, 0, 10}, 0.5f, false},
                      ViewCase{"BeyondTheFarPlaneIsCulled", {0, 0, -102}, 1.0f, false},
                      ViewCase{"ReachingBackOverTheFarPlaneIsSeen", {0, 0, -102}, 3.0f, true},
                      ViewCase{"NearerThanTheNearPlaneIsCulled", {0, 0, -0.2f}, 0.5f, false},
                      ViewCase{"ReachingPastTheNearPlaneIsSeen", {0, 0, -0.2f}, 0.9f, true},
                      // At depth 10 the left edge is x = -10; the plane is 45 degrees, so a centre
                      // at x = -12 lies 2 / sqrt(2) = 1.41 outside it.
                      ViewCase{"JustOffTheLeftEdgeIsCulled", {-12, 0, -10}, 1.3f, false},
                      ViewCase{"OffTheLeftEdgeButReachingInIsSeen", {-12, 0, -10}, 1.5f, true},
                      ViewCase{"JustOffTheRightEdgeIsCulled", {12, 0, -10}, 1.3f, false},
                      ViewCase{"AboveTheTopEdgeIsCulled", {0, 12, -10}, 1.3f, false},
                      ViewCase{"BelowTheBottomEdgeButReachingInIsSeen", {0, -12, -10}, 1.5f, true},
                      ViewCase{"AroundTheCameraIsSeen", {0, 0, 0}, 5.0f, true},
                      ViewCase{"WithABrokenCentreIsSeenRatherThanLost", {kNaN, 0, -10}, 0.5f, true}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// The sphere a model carries must hold every point of the unit-radius ball it came from,
// whatever the scale, rotation or shear.
TEST(WorldSphere, HoldsTheWholeMeshUnderScaleRotationAndShear) {
    glm::mat4 sheared(1.0f);
    sheared[1][0] = 0.7f;  // x grows with y
    const glm::mat4 models[] = {
        glm::translate(glm::mat4(1.0f), glm::vec3(3, -2, 5)),
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)), glm::vec3(4.0f, 0.5f, 1.0f)),
        glm::rotate(glm::scale(glm::mat4(1.0f), glm::vec3(0.2f, 3.0f, 1.5f)), 0.9f, glm::normalize(glm::vec3(1, 2, 3))),
        glm::translate(glm::mat4(1.0f), glm::vec3(-4, 0, 1)) * sheared * glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)),
    };
    for (const glm::mat4& model : models) {
        const BoundingSphere s = WorldSphere(model, 1.0f);
        for (int i = 0; i < 26; ++i) {
            // Points on the unit sphere: the cube's corners, edge middles and face centres, normalised.
            const glm::vec3 dir = glm::normalize(glm::vec3(i % 3 - 1, (i / 3) % 3 - 1, (i / 9) % 3 - 1) +
                                                 (i == 13 ? glm::vec3(0, 0, 1) : glm::vec3(0.0f)));
            const glm::vec3 p = glm::vec3(model * glm::vec4(dir, 1.0f));
            EXPECT_LE(glm::length(p - s.center), s.radius * 1.0001f);
        }
    }
}

// What lies wholly behind rows of opaque interface is left out: the view squeezed to those rows
// holds a sphere only when all of it falls there.
TEST(FrustumOfRows, HoldsOnlySpheresWhollyInsideTheRows) {
    // Camera(): at depth 10 the view spans y = -10..10; on a 100 row picture row r is at
    // y = 10 - r / 5, so rows [25, 75) span y = -5..5.
    const Frustum rows = Frustum::OfRows(Camera(), 25, 75, 100);
    EXPECT_TRUE(rows.Holds({{0, 0, -10}, 1.0f}));
    EXPECT_TRUE(rows.Holds({{0, 3.5f, -10}, 1.0f})) << "1.5 under the top of the rows at that depth: 1.34 from the tilted plane";
    EXPECT_FALSE(rows.Holds({{0, 4.5f, -10}, 1.0f})) << "reaches above the rows";
    EXPECT_FALSE(rows.Holds({{0, -4.5f, -10}, 1.0f})) << "reaches below the rows";
    EXPECT_FALSE(rows.Holds({{12, 0, -10}, 1.0f})) << "off the side of the picture";
    EXPECT_FALSE(rows.Holds({{0, 0, 10}, 1.0f})) << "behind the camera";
    EXPECT_FALSE(rows.Holds({{kNaN, 0, -10}, 1.0f})) << "a broken centre is never taken as hidden";
}

// What picks a round mesh's level of detail: the size on screen shrinks with depth, and a
// sphere reaching the camera counts as unboundedly big, never as small.
TEST(ScreenRadius, IsTheRadiusInPixelsAtTheSpheresDepth) {
    // 90 degrees up and down on a 100 pixel tall picture: 50 pixels per unit at depth 1.
    const glm::mat4 camera = Camera();
    const float pixelsPerUnit = 50.0f;
    EXPECT_NEAR(ScreenRadius(camera, pixelsPerUnit, {{0, 0, -10}, 1.0f}), 5.0f, 1e-4f);
    EXPECT_NEAR(ScreenRadius(camera, pixelsPerUnit, {{3, -4, -20}, 2.0f}), 5.0f, 1e-4f) << "off the axis the depth still counts";
    EXPECT_NEAR(ScreenRadius(camera, pixelsPerUnit, {{0, 0, -2}, 0.5f}), 12.5f, 1e-4f);
    // Moved sideways in clip space (the desktop's nudge), depth is unchanged.
    const glm::mat4 nudged = glm::translate(glm::mat4(1.0f), glm::vec3(0.1f, -0.05f, 0.0f)) * camera;
    EXPECT_NEAR(ScreenRadius(nudged, pixelsPerUnit, {{0, 0, -10}, 1.0f}), 5.0f, 1e-4f);
    EXPECT_TRUE(std::isinf(ScreenRadius(camera, pixelsPerUnit, {{0, 0, -0.5f}, 1.0f})));
    EXPECT_TRUE(std::isinf(ScreenRadius(camera, pixelsPerUnit, {{0, 0, 5}, 1.0f}))) << "behind the camera";
}

// A world-space sign is drawn only while all of it lies before the near plane: one under or
// behind the camera would project mirrored or stretched across the screen.
struct SignCase {
    const char* name;
    glm::vec3 position;  // of the sign's canvas, 1 world unit per canvas unit
    glm::vec3 tiltAxis;  // the canvas turned about this axis by tiltDegrees, so its corners lie at different depths
    float tiltDegrees;
    glm::vec2 min, max;
    bool inFront;
};

void PrintTo(const SignCase& c, std::ostream* os) { *os << c.name; }

class RectInFrontOfTheCamera : public ::testing::TestWithParam<SignCase> {};

TEST_P(RectInFrontOfTheCamera, OnlyWhenEveryCornerIs) {
    const SignCase& c = GetParam();
    // The camera at the origin looking down -Z.
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    const glm::mat4 canvas =
        glm::rotate(glm::translate(glm::mat4(1.0f), c.position), glm::radians(c.tiltDegrees), glm::normalize(c.tiltAxis));
    EXPECT_EQ(RectInFront(view * canvas, 0.1f, c.min, c.max), c.inFront);
}

const glm::vec3 kAcross(1, 0, 0), kDiagonal(1, 1, 0);

INSTANTIATE_TEST_SUITE_P(
    Signs, RectInFrontOfTheCamera,
    ::testing::Values(SignCase{"AheadOfTheCameraIsInFront", {0, -2, -10}, kAcross, -80.0f, {-1, -1}, {1, 1}, true},
                      SignCase{"BehindTheCameraIsNot", {0, -2, 10}, kAcross, -80.0f, {-1, -1}, {1, 1}, false},
                      // Tipped back 80 degrees, y = -12 comes 11.8 units nearer: from depth 5, behind.
                      SignCase{"ReachingBackPastTheCameraIsNot", {0, -2, -5}, kAcross, -80.0f, {-1, -12}, {1, 3}, false},
                      // Turned about the diagonal, the min and max corners stay at depth 5, the
                      // corner (min x, max y) goes to 18.9 and (max x, min y) to -8.9: only the
                      // corner that is never projected lies behind.
                      SignCase{"WithOnlyItsFourthCornerBehindIsNot", {0, 0, -5}, kDiagonal, -80.0f, {-10, -10}, {10, 10}, false},
                      SignCase{"TurnedTheOtherWayWithAllCornersAheadIsInFront", {0, 0, -20}, kDiagonal, -80.0f, {-10, -10}, {10, 10}, true},
                      SignCase{"CloserThanTheNearPlaneIsNot", {0, -2, -0.05f}, kAcross, 0.0f, {-0.01f, -0.01f}, {0.01f, 0.01f}, false}),
    [](const ::testing::TestParamInfo<SignCase>& info) { return std::string(info.param.name); });

// Rows where a floor lies over every pixel centre with a pixel to spare: the ground under it is
// then not drawn there, so a row counted that is not wholly covered would show a hole.
namespace floors {

using ts::gfx::CoveredRowSpan;

// Looking straight down from 10 units up, 90 degrees of view, 100 x 100 pixels: the floor
// plane y = 0 spans x, z = -10..10, 5 pixels a unit; GL row (from the bottom) = 5 z + 50.
glm::mat4 LookingDown() {
    return glm::perspective(glm::radians(90.0f), 1.0f, 0.5f, 100.0f) *
           glm::lookAt(glm::vec3(0, 10, 0), glm::vec3(0.0f), glm::vec3(0, 0, 1));
}

struct FloorCase {
    const char* name;
    float height;        // of the level rectangle
    glm::vec2 min, max;  // its x and z extent
    int first, last;     // the rows covered, -1 for none
};

void PrintTo(const FloorCase& c, std::ostream* os) { *os << c.name; }

class RowsUnderAFloor : public ::testing::TestWithParam<FloorCase> {};

TEST_P(RowsUnderAFloor, AreThoseItCoversWithAPixelToSpare) {
    const FloorCase& c = GetParam();
    int first = -1, last = -1;
    const bool any = CoveredRowSpan(LookingDown(), c.height, c.min, c.max, 100, 100, first, last);
    ASSERT_EQ(any, c.first >= 0);
    if (any) {
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Floors, RowsUnderAFloor,
    ::testing::Values(
        // z = -4..4 spans rows 30..70: a row counts when a pixel above and below its centre are in.
        FloorCase{"WiderThanThePictureCoversTheRowsBetweenItsEdges", 0.0f, {-20, -4}, {20, 4}, 31, 68},
        FloorCase{"HalfAPixelShortOfEachSideCoversNothing", 0.0f, {-9.9f, -4}, {9.9f, 4}, -1, -1},
        FloorCase{"APixelAndAHalfPastEachSideCovers", 0.0f, {-10.3f, -4}, {10.3f, 4}, 31, 68},
        FloorCase{"ReachingPastTheTopAndBottomCoversEveryRow", 0.0f, {-20, -20}, {20, 20}, 0, 99},
        FloorCase{"ABandAtTheBottomEdge", 0.0f, {-20, -20}, {20, -6}, 0, 18},
        FloorCase{"ABandAtTheTopEdge", 0.0f, {-20, 7}, {20, 20}, 86, 99},
        // Nearer, the picture shows less of it: at height 5 (depth 5) a unit is 10 pixels.
        FloorCase{"NearerItSpansMoreRows", 5.0f, {-20, -2}, {20, 2}, 31, 68},
        // z = -0.55..0.55 spans rows 47.25..52.75: four rows, as many as the search steps over.
        FloorCase{"ANarrowBandOfFourRowsIsFound", 0.0f, {-20, -0.55f}, {20, 0.55f}, 48, 51},
        FloorCase{"AboveTheCameraCoversNothing", 20.0f, {-20, -20}, {20, 20}, -1, -1},
        FloorCase{"BeyondTheFarPlaneCoversNothing", -200.0f, {-2000, -2000}, {2000, 2000}, -1, -1},
        FloorCase{"CutByTheNearPlaneCoversNothing", 9.8f, {-20, -20}, {20, 20}, -1, -1}),
    [](const ::testing::TestParamInfo<FloorCase>& info) { return std::string(info.param.name); });

// Seen at a slant, the floor is a trapezoid: every pixel centre of a covered row, and a pixel
// round it, must land on the floor when traced back from the camera; the rows just outside the
// run must not all do so (the run is not cut short).
TEST(RowsUnderFloors, SeenAtASlantHoldOnlyPixelsOnTheFloor) {
    const glm::vec3 eye(1, 9, -12);
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * glm::lookAt(eye, glm::vec3(0, 0, 2), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(55.0f), 54.0f / 96.0f, 0.3f, 120.0f);
    const int width = 54, height = 96;
    const glm::vec2 min(-10.2f, -10.2f), max(10.2f, 14.2f);
    int first = -1, last = -1;
    ASSERT_TRUE(CoveredRowSpan(projection * view, 0.0f, min, max, width, height, first, last));
    const glm::vec4 viewport(0, 0, width, height);
    // Whether row r's pixel centres, a pixel round each, all trace back onto the floor.
    auto onTheFloor = [&](int r, bool report) {
        bool all = true;
        for (int x = -1; x <= width; ++x)
            for (float dy : {-1.0f, 0.0f, 1.0f}) {
                const glm::vec3 win(static_cast<float>(x) + 0.5f, static_cast<float>(r) + 0.5f + dy, 0.0f);
                const glm::vec3 a = glm::unProject(win, view, projection, viewport);
                const glm::vec3 b = glm::unProject(win + glm::vec3(0, 0, 1), view, projection, viewport);
                const glm::vec3 hit = a + (b - a) * (a.y / (a.y - b.y));
                const bool on = b.y < a.y && hit.x > min.x && hit.x < max.x && hit.z > min.y && hit.z < max.y;
                if (!on && report) ADD_FAILURE() << "row " << r << ", x " << x << " lands off the floor at " << hit.x << ", " << hit.z;
                all = all && on;
            }
        return all;
    };
    for (int r = first; r <= last; ++r) onTheFloor(r, true);
    EXPECT_GT(last - first, 10) << "a floor filling the lower picture should cover many rows";
    EXPECT_LT(last, height - 1) << "the far edge of the floor shows";
    EXPECT_FALSE(onTheFloor(last + 2, false)) << "the run stops well short of where the floor ends";
}

}  // namespace floors

}  // namespace
