// The renderer's round meshes: closed surfaces facing one way, with no triangle of no area (a
// software rasteriser sets each one up, seen or not) and no index outside the vertices.
#include "app/desktop/Meshes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <utility>

namespace {

using ts::gfx::MeshData;

struct RoundMeshCase {
    const char* name;
    std::function<MeshData()> make;
};

void PrintTo(const RoundMeshCase& c, std::ostream* os) { *os << c.name; }

glm::vec3 Position(const MeshData& m, unsigned i) { return {m.vertices[i * 6], m.vertices[i * 6 + 1], m.vertices[i * 6 + 2]}; }
glm::vec3 Normal(const MeshData& m, unsigned i) { return {m.vertices[i * 6 + 3], m.vertices[i * 6 + 4], m.vertices[i * 6 + 5]}; }

class RoundMeshes : public ::testing::TestWithParam<RoundMeshCase> {};

TEST_P(RoundMeshes, AreClosedFacingOutwardWithNoEmptyTriangles) {
    const MeshData m = GetParam().make();
    ASSERT_EQ(m.vertices.size() % 6, 0u);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_FALSE(m.indices.empty());
    const auto count = static_cast<unsigned>(m.vertices.size() / 6);
    for (unsigned i : m.indices) ASSERT_LT(i, count) << "an index past the last vertex";
    // Welded by position: seams repeat a vertex at the same place (up to rounding: sin(2 pi)
    // is not quite 0 in floats), so edges are compared between places, not vertex numbers.
    std::map<std::array<long, 3>, int> place;
    auto at = [&](unsigned i) {
        const glm::vec3 p = Position(m, i) * 1e4f;
        const std::array<long, 3> key{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
        return place.emplace(key, static_cast<int>(place.size())).first->second;
    };
    std::map<std::pair<int, int>, int> directed;
    size_t empty = 0, inward = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const unsigned a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const glm::vec3 pa = Position(m, a), pb = Position(m, b), pc = Position(m, c);
        const glm::vec3 face = glm::cross(pb - pa, pc - pa);
        if (glm::length(face) < 1e-7f) {
            ++empty;
            continue;
        }
        // Wound counter-clockwise round the outward normal, which the mirrored view (see
        // Camera::ViewMatrix) turns into the clockwise front faces the renderer keeps.
        if (glm::dot(face, Normal(m, a) + Normal(m, b) + Normal(m, c)) < 0.0f) ++inward;
        const int ia = at(a), ib = at(b), ic = at(c);
        ++directed[{ia, ib}];
        ++directed[{ib, ic}];
        ++directed[{ic, ia}];
    }
    EXPECT_EQ(empty, 0u) << "triangles of no area";
    EXPECT_EQ(inward, 0u) << "triangles facing into the mesh";
    size_t open = 0, doubled = 0;
    for (const auto& [edge, uses] : directed) {
        if (uses > 1) ++doubled;
        const auto back = directed.find({edge.second, edge.first});
        if (back == directed.end() || back->second != uses) ++open;
    }
    EXPECT_EQ(doubled, 0u) << "an edge run the same way by two triangles: a fold or a flipped face";
    EXPECT_EQ(open, 0u) << "edges with a triangle on one side only: a hole";
}

INSTANTIATE_TEST_SUITE_P(
    Detail, RoundMeshes,
    ::testing::Values(RoundMeshCase{"FullSphere", [] { return ts::gfx::MakeSphere(); }},
                      RoundMeshCase{"MiddleSphere", [] { return ts::gfx::MakeSphere(6, 12); }},
                      RoundMeshCase{"LowSphere", [] { return ts::gfx::MakeSphere(4, 8); }},
                      RoundMeshCase{"FullCapsule", [] { return ts::gfx::MakeCapsule(); }},
                      RoundMeshCase{"MiddleCapsule", [] { return ts::gfx::MakeCapsule(3, 12); }},
                      RoundMeshCase{"LowCapsule", [] { return ts::gfx::MakeCapsule(2, 8); }},
                      RoundMeshCase{"Cylinder", [] { return ts::gfx::MakeCylinder(); }}),
    [](const ::testing::TestParamInfo<RoundMeshCase>& info) { return std::string(info.param.name); });

}  // namespace
