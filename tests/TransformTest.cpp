// World poses worked out by the transforms' short products against the full matrix products, and
// object handles while the registry's store grows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace ts::test {
namespace {

struct Pose {
    glm::vec3 position;
    glm::vec3 eulerDegrees;
    glm::vec3 scale;
};

// The full products: translate * rotate * scale for each level, composed from the root down.
glm::mat4 FullLocal(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.0f), t.localScale());
}
glm::mat4 FullWorld(const Transform& t) { return t.parent() ? FullWorld(*t.parent()) * FullLocal(t) : FullLocal(t); }

struct ChainCase {
    std::string name;
    std::vector<Pose> levels;  // root first
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

// The case's levels as objects, each the child of the one before; root first.
std::vector<Transform*> MakeChain(Scene& scene, const ChainCase& c) {
    std::vector<Transform*> chain;
    for (const Pose& pose : c.levels) {
        GameObject& o = scene.CreateObject("level", chain.empty() ? nullptr : chain.back());
        o.transform().SetLocalPosition(pose.position);
        o.transform().SetLocalEulerAngles(pose.eulerDegrees);
        o.transform().SetLocalScale(pose.scale);
        chain.push_back(&o.transform());
    }
    return chain;
}

class WorldPose : public ::testing::TestWithParam<ChainCase> {};

// Every entry must equal the full product's as a number (a zero may differ in sign only), at
// every level, and points carried through must land on the full product's points.
TEST_P(WorldPose, EqualsTheFullMatrixProductsAtEveryLevel) {
    Scene scene;
    const std::vector<Transform*> chain = MakeChain(scene, GetParam());
    const glm::vec3 point{0.7f, -1.3f, 2.9f};
    for (size_t level = 0; level < chain.size(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Transform& t = *chain[level];
        const glm::mat4 expected = FullWorld(t);
        const glm::mat4 got = t.localToWorldMatrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_EQ(got[c][r], expected[c][r]) << "column " << c << " row " << r;
        const glm::vec3 full = glm::vec3(expected * glm::vec4(point, 1.0f));
        const glm::vec3 carried = t.TransformPoint(point);
        EXPECT_EQ(carried.x, full.x);
        EXPECT_EQ(carried.y, full.y);
        EXPECT_EQ(carried.z, full.z);
        const glm::vec3 placed = t.position();
        // Placed as the parent's matrix times the local position (not the world matrix's last
        // column, whose sums are grouped otherwise).
        const glm::vec3 fullPlaced = t.parent()
                                         ? glm::vec3(FullWorld(*t.parent()) * glm::vec4(t.localPosition(), 1.0f))
                                         : t.localPosition();
        EXPECT_EQ(placed.x, fullPlaced.x);
        EXPECT_EQ(placed.y, fullPlaced.y);
        EXPECT_EQ(placed.z, fullPlaced.z);
        const glm::vec3 back = glm::vec3(glm::inverse(expected) * glm::vec4(carried, 1.0f));
        const glm::vec3 gotBack = t.InverseTransformPoint(carried);
        EXPECT_EQ(gotBack.x, back.x);
        EXPECT_EQ(gotBack.y, back.y);
        EXPECT_EQ(gotBack.z, back.z);
    }
}

// A rotation read while the transform is stale (worked out without its matrix) is the very
// rotation the transform keeps once its world pose is refreshed.
TEST_P(WorldPose, RotationReadWhileStaleIsTheRefreshedOne) {
    Scene scene;
    const std::vector<Transform*> chain = MakeChain(scene, GetParam());
    chain.front()->SetLocalEulerAngles({3, 141, -7});  // everything below goes stale
    std::vector<glm::quat> lazy;
    for (const Transform* t : chain) lazy.push_back(t->rotation());
    for (size_t level = 0; level < chain.size(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        chain[level]->localToWorldMatrix();  // refreshes
        const glm::quat kept = chain[level]->rotation();
        EXPECT_EQ(lazy[level].w, kept.w);
        EXPECT_EQ(lazy[level].x, kept.x);
        EXPECT_EQ(lazy[level].y, kept.y);
        EXPECT_EQ(lazy[level].z, kept.z);
    }
}

// The world rotation as the chain's local rotations compose it, from the root down.
glm::quat ComposedRotation(const Transform& t) {
    return t.parent() ? ComposedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// Rotations read and kept stay right through moves (which keep them), and a turn, a scale or a
// new parent at any level reaches every kept rotation below it, whichever levels were read.
TEST_P(WorldPose, KeptRotationsFollowEveryTurnAboveAndOutliveMoves) {
    Scene scene;
    const std::vector<Transform*> chain = MakeChain(scene, GetParam());
    GameObject& other = scene.CreateObject("other");
    other.transform().SetLocalEulerAngles({0, -33, 12});
    auto expectComposed = [&](const char* after) {
        for (size_t level = 0; level < chain.size(); ++level) {
            SCOPED_TRACE(std::string(after) + ", level " + std::to_string(level));
            const glm::quat got = chain[level]->rotation();
            const glm::quat want = ComposedRotation(*chain[level]);
            EXPECT_EQ(got.w, want.w);
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.z, want.z);
        }
    };
    // Only the deepest level read: the levels above were never asked for their own.
    chain.back()->rotation();
    chain.front()->SetLocalEulerAngles({0, 77, 0});
    expectComposed("the root turned after only the deepest level was read");
    for (size_t level = 0; level < chain.size(); ++level) {
        chain[level]->SetLocalPosition(chain[level]->localPosition() + glm::vec3(0.5f, 0, -0.25f));
        expectComposed("a move");
        chain[level]->SetLocalEulerAngles({5.0f * static_cast<float>(level), 20, -3});
        expectComposed("a turn");
        chain[level]->SetLocalPosition(chain[level]->localPosition() + glm::vec3(-1, 0, 1));
        chain[level]->SetLocalRotation(glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 3))));
        expectComposed("a move, then a turn");
        chain[level]->SetLocalScale({1, 2, 1});
        expectComposed("a scale");
    }
    chain.front()->SetParent(&other.transform(), false);
    expectComposed("the root under a turned parent");
}

// Where the full products place a transform: its parent's matrix times its local position.
glm::vec3 FullPlaced(const Transform& t) {
    return t.parent() ? glm::vec3(FullWorld(*t.parent()) * glm::vec4(t.localPosition(), 1.0f)) : t.localPosition();
}

// Positions read and kept are dropped by any move, turn, scale or new parent above them or of
// their own, however many changes come between two reads and whichever levels were read.
TEST_P(WorldPose, KeptPositionsFollowEveryChangeAboveOrOfTheirOwn) {
    Scene scene;
    const std::vector<Transform*> chain = MakeChain(scene, GetParam());
    GameObject& other = scene.CreateObject("other");
    other.transform().SetLocalPosition({4, -1, 2});
    other.transform().SetLocalEulerAngles({0, -33, 12});
    auto expectPlaced = [&](const std::string& after) {
        for (size_t level = 0; level < chain.size(); ++level) {
            SCOPED_TRACE(after + ", level " + std::to_string(level));
            const glm::vec3 got = chain[level]->position();
            const glm::vec3 want = FullPlaced(*chain[level]);
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.z, want.z);
        }
    };
    chain.back()->position();  // only the deepest level read
    chain.front()->SetLocalPosition({1, 2, 3});
    expectPlaced("the root moved after only the deepest level was read");
    for (size_t level = 0; level < chain.size(); ++level) {
        const std::string at = "level " + std::to_string(level);
        Transform& t = *chain[level];
        t.SetLocalPosition(t.localPosition() + glm::vec3(0.5f, 0, -0.25f));
        t.SetLocalPosition(t.localPosition() + glm::vec3(-2, 1, 0));  // a second move before any read
        expectPlaced(at + " moved twice");
        chain.back()->position();
        t.SetLocalPosition(t.localPosition() + glm::vec3(0.125f, 0, 0));
        chain.back()->SetLocalPosition(chain.back()->localPosition() + glm::vec3(0, 0, 0.75f));
        expectPlaced(at + " and the deepest level moved");
        t.SetLocalEulerAngles({5.0f * static_cast<float>(level), 20, -3});
        expectPlaced(at + " turned");
        t.SetLocalPosition(t.localPosition() + glm::vec3(-1, 0, 1));
        t.SetLocalRotation(glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 3))));
        expectPlaced(at + " moved, then turned");
        t.SetLocalScale({1, 2, 0.5f});
        expectPlaced(at + " scaled");
        t.worldVersion();  // refreshed in between
        t.SetPosition({7, -3, 2});
        expectPlaced(at + " placed in the world");
    }
    chain.front()->SetParent(&other.transform(), true);
    expectPlaced("the root under another parent");
    other.transform().SetLocalPosition({-6, 0, 1});
    expectPlaced("that parent moved");
}

INSTANTIATE_TEST_SUITE_P(
    Chains, WorldPose,
    ::testing::Values(
        ChainCase{"AnUnmovedRoot", {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}}},
        ChainCase{"ARootMovedTurnedAndScaled", {{{3.5f, -2.25f, 11.0f}, {10, 37, -5}, {2, 0.5f, 3}}}},
        ChainCase{"AWalkerUnderAStaticEntrance",
                  {{{-12.0f, 0, 4.0f}, {0, 180, 0}, {1, 1, 1}},
                   {{1.37f, 0, -8.91f}, {0, 123.4f, 0}, {1, 1, 1}},
                   {{0, 2.5f, 0}, {0, -71.0f, 0}, {1, 1, 1}}}},
        ChainCase{"ZerosOfBothSignsInThePositions",
                  {{{-0.0f, 0.0f, -0.0f}, {0, 90, 0}, {1, 1, 1}}, {{0.0f, -0.0f, 1.0f}, {0, 0, 0}, {1, 1, 1}}}},
        ChainCase{"AMirroredParentWithATiltedChild",
                  {{{1, 2, 3}, {0, 45, 0}, {-1, 1, 1}}, {{0.3f, 0.2f, -0.1f}, {30, 60, 90}, {0.25f, 4, 1}}}},
        ChainCase{"FourLevelsEachTurnedAboutEveryAxis",
                  {{{5, 0, 5}, {15, 25, 35}, {1.5f, 1.5f, 1.5f}},
                   {{-1, 1, -1}, {-40, 10, 70}, {1, 2, 1}},
                   {{0.125f, -0.5f, 3}, {89, -179, 1}, {0.5f, 0.5f, 2}},
                   {{7, 7, -7}, {0, 0, 0}, {1, 1, 1}}}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

// A watched transform hears of each move after any read of its pose, a read of its rotation too
// (which an unwatched transform answers without refreshing).
TEST(WatchedTransform, AMoveAfterARotationReadIsStillCounted) {
    Scene scene;
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.transform());
    child.transform().WatchMoves();
    child.transform().worldVersion();
    const uint64_t before = scene.watchedMoves();
    parent.transform().SetLocalEulerAngles({0, 30, 0});
    EXPECT_EQ(scene.watchedMoves(), before + 1);
    child.transform().rotation();
    parent.transform().SetLocalEulerAngles({0, 60, 0});
    EXPECT_EQ(scene.watchedMoves(), before + 2);
    parent.transform().SetLocalEulerAngles({0, 90, 0});  // not read since: no news
    EXPECT_EQ(scene.watchedMoves(), before + 2);
}

// Handles are read straight from the registry's store; they must stay good while that store grows
// under them, and go null when their object goes, even after its slot is reused.
TEST(ObjectHandles, StayGoodWhileTheRegistryGrowsAndGoNullWhenTheirObjectGoes) {
    Scene scene;
    GameObject& first = scene.CreateObject("first");
    const Ref<GameObject> firstRef(&first);
    std::vector<Ref<GameObject>> refs;
    for (int i = 0; i < 5000; ++i) refs.emplace_back(&scene.CreateObject("many"));
    EXPECT_EQ(firstRef.Get(), &first);
    EXPECT_EQ(refs.front()->name, "many");
    GameObject* middle = refs[2500].Get();
    ASSERT_NE(middle, nullptr);
    scene.Destroy(*middle);
    scene.FlushDestroyed();
    EXPECT_EQ(refs[2500].Get(), nullptr);
    GameObject& reused = scene.CreateObject("reused");
    EXPECT_EQ(refs[2500].Get(), nullptr);
    EXPECT_EQ(Ref<GameObject>(&reused).Get(), &reused);
    EXPECT_EQ(Ref<GameObject>(nullptr).Get(), nullptr);
    EXPECT_EQ(Object::Resolve(ObjectId{0, 1}), nullptr);  // the null slot never resolves
    EXPECT_EQ(Object::Resolve(ObjectId{0xFFFFFFF0u, 1}), nullptr);
}

}  // namespace
}  // namespace ts::test
