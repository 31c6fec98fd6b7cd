// Navigation: grid paths around obstacles, smoothing, carving, agents walking, and bad data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "TestSupport.h"

namespace ts::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

Bounds Box(float x0, float z0, float x1, float z1, float height = 2.0f) { return {{x0, 0, z0}, {x1, height, z1}}; }

// Planar distance from p to the box's footprint (0 inside).
float FootprintDistance(const glm::vec3& p, const Bounds& b) {
    const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    const float dz = std::max({b.min.z - p.z, 0.0f, p.z - b.max.z});
    return std::sqrt(dx * dx + dz * dz);
}

// Smallest clearance from any box along the polyline start -> path, sampled every centimetre.
float PathClearance(const glm::vec3& start, const std::vector<glm::vec3>& path, const std::vector<Bounds>& boxes) {
    float worst = INFINITY;
    glm::vec3 a = start;
    for (const glm::vec3& b : path) {
        const float len = glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
        const int samples = std::max(1, static_cast<int>(len / 0.01f));
        for (int i = 0; i <= samples; ++i) {
            const glm::vec3 p = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(samples));
            for (const Bounds& box : boxes) worst = std::min(worst, FootprintDistance(p, box));
        }
        a = b;
    }
    return worst;
}

float PathLength(const glm::vec3& start, const std::vector<glm::vec3>& path) {
    float total = 0;
    glm::vec3 a = start;
    for (const glm::vec3& b : path) {
        total += glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
        a = b;
    }
    return total;
}

float Planar(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

class Navigation : public ::testing::Test {
protected:

    // A floor centred on `centre` with static boxes taken from `boxes`.
    NavMesh& Floor(glm::vec3 centre, glm::vec3 size, float agentRadius = 0.3f, float cellSize = 0.25f) {
        GameObject& o = scene().CreateObject("Floor");
        o.transform().SetPosition(centre);
        auto* s = o.AddComponent<NavMeshSurface>();
        s->_size = size;
        s->_agentRadius = agentRadius;
        s->_cellSize = cellSize;
        return Mesh();
    }
    NavMesh& Mesh() {
        NavMesh& mesh = scene().System<NavMesh>();
        mesh.SetStaticObstacleSource([this](std::vector<Bounds>& out) { out.insert(out.end(), boxes.begin(), boxes.end()); });
        return mesh;
    }
    NavMeshAgent* Agent(glm::vec3 at, const char* name = "Agent") {
        GameObject& o = scene().CreateObject(name);
        o.transform().SetPosition(at);
        return o.AddComponent<NavMeshAgent>();
    }
    NavMeshObstacle* Obstacle(glm::vec3 at, glm::vec3 size, bool carving) {
        GameObject& o = scene().CreateObject("Obstacle");
        o.transform().SetPosition(at);
        auto* ob = o.AddComponent<NavMeshObstacle>();
        ob->_size = size;
        ob->SetCarving(carving);
        return ob;
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) scene().Step(kDt);
    }
    int WarningsContaining(std::string_view text) const {
        return static_cast<int>(std::count_if(warnings.begin(), warnings.end(),
                                              [&](const std::string& w) { return w.find(text) != std::string::npos; }));
    }

    // Table cases each start from an empty scene().
    void Fresh() { world = std::make_unique<Scene>(); }

    Scene& scene() { return *world; }
    std::unique_ptr<Scene> world = std::make_unique<Scene>();
    std::vector<Bounds> boxes;
    LogCapture logged{LogLevel::Warning};
    std::vector<std::string>& warnings = logged.lines;
};

// ---------------------------------------------------------------- paths

struct DetourCase {
    const char* name;
    std::vector<Bounds> boxes;
    glm::vec3 from, to;
    size_t maxWaypoints;
    float maxLength;
};

TEST_F(Navigation, PathGoesAroundObstaclesWithClearanceAndFewWaypoints) {
    const std::vector<DetourCase> cases = {
        // Around the end of a wall: about 2 * hypot(3.3, 4).
        {"wall", {Box(-3, -0.25f, 3, 0.25f)}, {0, 0, -4}, {0, 0, 4}, 3, 11.0f},
        // Out of a cup whose only opening faces away from the goal.
        {"cup",
         {Box(-2, -2, 2, -1.6f), Box(-2, -2, -1.6f, 2), Box(1.6f, -2, 2, 2)},
         {0, 0, 0},
         {0, 0, -5},
         5,
         14.0f},
        // Slalom between two staggered walls.
        {"slalom", {Box(-6, -2.2f, 2, -1.8f), Box(-2, 1.8f, 6, 2.2f)}, {0, 0, -5}, {0, 0, 5}, 5, 20.0f},
        // Around one corner of a large block: 2 * hypot(1.7, 6.3) by its inflated corner.
        {"corner", {Box(-1, -1, 9, 9)}, {-3, 0, 5}, {5, 0, -3}, 2, 13.4f},
    };
    for (const DetourCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        boxes = c.boxes;
        NavMesh& mesh = Floor({0, 0, 0}, {20, 2, 20});
        std::vector<glm::vec3> path;
        NavPathResult r;
        ASSERT_TRUE(mesh.CalculatePath(c.from, c.to, path, &r));
        EXPECT_TRUE(r.complete);
        ASSERT_FALSE(path.empty());
        EXPECT_LT(Planar(path.back(), c.to), 1e-4f);
        EXPECT_GE(path.size(), 2u) << "a straight line would cross an obstacle";
        EXPECT_LE(path.size(), c.maxWaypoints);
        EXPECT_LE(PathLength(c.from, path), c.maxLength);
        // The grid keeps agents about their radius away; half of it is the least a path may keep.
        EXPECT_GE(PathClearance(c.from, path, c.boxes), 0.15f);
    }
}

TEST_F(Navigation, OpenFloorGivesOneStraightWaypoint) {
    boxes = {Box(8, 8, 9, 9)};  // far from every line below
    NavMesh& mesh = Floor({0, 0, 0}, {20, 2, 20});
    const std::vector<std::pair<glm::vec3, glm::vec3>> pairs = {
        {{-5, 0, 0}, {5, 0, 0}},      {{0, 0, -6}, {0, 0, 6}},          {{-6, 0, -6}, {5, 0, 5}},
        {{1.1f, 0, 2.3f}, {-4.7f, 0, -3.9f}}, {{0.3f, 0, 0.3f}, {0.35f, 0, 0.31f}}, {{-3, 0.5f, 2}, {4, 0.5f, -1}},
    };
    for (const auto& [from, to] : pairs) {
        std::vector<glm::vec3> path;
        ASSERT_TRUE(mesh.CalculatePath(from, to, path));
        ASSERT_EQ(path.size(), 1u) << from.x << "," << from.z << " -> " << to.x << "," << to.z;
        EXPECT_FLOAT_EQ(path[0].x, to.x);
        EXPECT_FLOAT_EQ(path[0].z, to.z);
        EXPECT_FLOAT_EQ(path[0].y, from.y);
    }
}

TEST_F(Navigation, NoCuttingThroughCornersThatTouch) {
    // Two blocks meeting only at the point (1, 1); with no radius the cells beside that corner
    // are free, but the straight line squeezes through a gap of zero width.
    boxes = {Box(0, 0, 1, 1), Box(1, 1, 2, 2)};
    NavMesh& mesh = Floor({1, 0, 1}, {8, 2, 8}, 0.0f);
    const glm::vec3 from{0.6f, 0, 1.4f}, to{1.4f, 0, 0.6f};
    ASSERT_TRUE(mesh.IsWalkable(from));
    ASSERT_TRUE(mesh.IsWalkable(to));
    std::vector<glm::vec3> path;
    ASSERT_TRUE(mesh.CalculatePath(from, to, path));
    EXPECT_GT(PathLength(from, path), 2.0f) << "must go round one of the blocks";
    EXPECT_GE(PathClearance(from, path, boxes), 0.0f);
    EXPECT_FALSE(mesh.SegmentClear(from, to));
}

TEST_F(Navigation, LowAndOverheadObstaclesDoNotBlock) {
    boxes = {
        {{-10, -0.2f, -10}, {10, 0.0f, 10}},  // the floor slab itself
        {{-1, 0, -1}, {1, 0.3f, 1}},          // a step-high mat
        {{3, 2.5f, -1}, {5, 3.0f, 1}},        // a sign overhead
        {{-5, 0, -1}, {-3, 1.0f, 1}},         // a counter
    };
    NavMesh& mesh = Floor({0, 0, 0}, {20, 2, 20});
    EXPECT_TRUE(mesh.IsWalkable({0, 0, 0}));
    EXPECT_TRUE(mesh.IsWalkable({4, 0, 0}));
    EXPECT_FALSE(mesh.IsWalkable({-4, 0, 0}));
}

TEST_F(Navigation, BoundsComeFromObstaclesWhenThereIsNoSurface) {
    boxes = {Box(0, 0, 4, 1), Box(10, 5, 12, 6)};
    NavMesh& mesh = Mesh();
    EXPECT_TRUE(mesh.IsWalkable({6, 0, 3}));
    EXPECT_FALSE(mesh.IsWalkable({2, 0, 0.5f}));
    // The margin is walkable; far beyond it is off the grid.
    EXPECT_TRUE(mesh.IsWalkable({-1.5f, 0, -1.5f}));
    EXPECT_FALSE(mesh.IsWalkable({-30, 0, 0}));
    EXPECT_FALSE(mesh.isOpen());
}

TEST_F(Navigation, StaticSolidCollidersAreBakedAndOthersAreNot) {
    auto box = [](const char* id, glm::vec3 at, bool isStatic, bool isTrigger) {
        return Json{{"id", id},
                    {"name", id},
                    {"position", {at.x, at.y, at.z}},
                    {"components",
                     {{{"type", "BoxCollider"}, {"_size", {2, 2, 2}}, {"_center", {0, 1, 0}}, {"_isStatic", isStatic},
                       {"_isTrigger", isTrigger}}}}};
    };
    const Json doc = {{"objects",
                       {{{"id", "floor"}, {"name", "Floor"}, {"components", {{{"type", "NavMeshSurface"}, {"_size", {20, 2, 20}}}}}},
                        box("shelf", {-4, 0, 0}, true, false),
                        box("zone", {0, 0, 0}, true, true),
                        box("crate", {4, 0, 0}, false, false)}}};
    LoadSceneJson(scene(), doc, "colliders.json");
    NavMesh& mesh = scene().System<NavMesh>();
    EXPECT_FALSE(mesh.IsWalkable({-4, 0, 0}));
    EXPECT_FALSE(mesh.IsWalkable({-2.8f, 0, 0})) << "inflated by the agent radius";
    EXPECT_TRUE(mesh.IsWalkable({0, 0, 0})) << "triggers are not walls";
    EXPECT_TRUE(mesh.IsWalkable({4, 0, 0})) << "only static colliders are baked";
    // Colliders that come and go during play (a bought shelf, a removed wall) reach the grid
    // within a few frames, and agents re-check their paths.
    NavMeshAgent* agent = Agent({-8, 0, 0});
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    ASSERT_GT(agent->path().size(), 1u) << "goes round the shelf";
    scene().FindObjectByStableId("shelf")->SetActive(false);
    GameObject& bought = scene().CreateObject("Bought");
    bought.transform().SetPosition({6, 0, 0});
    auto* collider = bought.AddComponent<BoxCollider>();
    collider->SetSize({1, 2, 1});
    collider->SetCenter({0, 1, 0});
    collider->SetStatic(true);
    Run(NavMesh::kCheckEveryFrames * kDt);
    EXPECT_TRUE(mesh.IsWalkable({-4, 0, 0}));
    EXPECT_FALSE(mesh.IsWalkable({6, 0, 0}));
    scene().Step(kDt);
    ASSERT_FALSE(agent->path().empty());
    EXPECT_GE(PathClearance(agent->transform().position(), agent->path(), {Box(5.5f, -0.5f, 6.5f, 0.5f)}), 0.15f);
}

TEST_F(Navigation, NothingToBakeMeansOpenFloor) {
    NavMesh& mesh = Mesh();
    std::vector<glm::vec3> path;
    ASSERT_TRUE(mesh.CalculatePath({-100, 0, 3}, {250, 0, -7}, path));
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0], glm::vec3(250, 0, -7));
    EXPECT_TRUE(mesh.IsWalkable({1e4f, 0, 1e4f}));
    EXPECT_TRUE(mesh.isOpen());
}

TEST_F(Navigation, SamplePositionFindsTheNearestFreePointWithinRange) {
    boxes = {Box(-1, -1, 1, 1)};
    NavMesh& mesh = Floor({0, 0, 0}, {20, 2, 20});
    glm::vec3 hit;
    ASSERT_TRUE(mesh.SamplePosition({0.9f, 0, 0}, 2.0f, hit));
    EXPECT_TRUE(mesh.IsWalkable(hit));
    EXPECT_NEAR(hit.x, 1.3f, 0.26f);  // just past the inflated face nearest the query
    EXPECT_NEAR(hit.z, 0.0f, 1e-3f);
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 0.5f, hit)) << "the free floor is over 1.3 m away";
    ASSERT_TRUE(mesh.SamplePosition({5, 0, 5}, 0.0f, hit));
    EXPECT_EQ(hit, glm::vec3(5, 0, 5));
}

// ---------------------------------------------------------------- carving

TEST_F(Navigation, CarvingBlocksWhileOnAndEnabledAndUnblocksOtherwise) {
    NavMesh& mesh = Floor({0, 0, 0}, {20, 2, 20});
    NavMeshObstacle* ob = Obstacle({0, 0, 0}, {2, 1, 2}, false);
    const glm::vec3 from{-4, 0, 0}, to{4, 0, 0};
    const std::vector<Bounds> carved = {Box(-1, -1, 1, 1)};
    auto blocked = [&] {
        std::vector<glm::vec3> path;
        EXPECT_TRUE(mesh.CalculatePath(from, to, path));
        const bool detour = path.size() > 1;
        if (detour) {
            EXPECT_GE(PathClearance(from, path, carved), 0.15f);
        }
        EXPECT_EQ(mesh.IsWalkable({0, 0, 0}), !detour);
        return detour;
    };
    EXPECT_FALSE(blocked());
    ob->SetCarving(true);
    EXPECT_TRUE(blocked());
    ob->SetCarving(false);
    EXPECT_FALSE(blocked());
    ob->SetCarving(true);
    ob->SetEnabled(false);
    EXPECT_FALSE(blocked());
    ob->SetEnabled(true);
    EXPECT_TRUE(blocked());
    ob->gameObject().SetActive(false);
    EXPECT_FALSE(blocked());
    ob->gameObject().SetActive(true);
    EXPECT_TRUE(blocked());
    // Moving carries the footprint along.
    ob->transform().SetPosition({0, 0, 6});
    scene().Step(kDt);
    EXPECT_FALSE(blocked());
    EXPECT_FALSE(mesh.IsWalkable({0, 0, 6}));
    scene().Destroy(ob->gameObject());
    scene().Step(kDt);
    EXPECT_TRUE(mesh.IsWalkable({0, 0, 6}));
}

TEST_F(Navigation, OverlappingCarvesUnblockOnlyWhenBothAreOff) {
    NavMesh& mesh = Floor({0, 0, 0}, {20, 2, 20});
    NavMeshObstacle* a = Obstacle({0, 0, 0}, {2, 1, 2}, true);
    NavMeshObstacle* b = Obstacle({0.5f, 0, 0}, {2, 1, 2}, true);
    EXPECT_FALSE(mesh.IsWalkable({0.2f, 0, 0}));
    a->SetCarving(false);
    EXPECT_FALSE(mesh.IsWalkable({0.2f, 0, 0}));
    EXPECT_TRUE(mesh.IsWalkable({-1.2f, 0, 0})) << "a's own part is free again";
    b->SetCarving(false);
    EXPECT_TRUE(mesh.IsWalkable({0.2f, 0, 0}));
}

TEST_F(Navigation, AgentReplansWhenCarvingAppearsOnItsPath) {
    Floor({0, 0, 0}, {20, 2, 20});
    NavMeshAgent* agent = Agent({-6, 0, 0});
    NavMeshObstacle* ob = Obstacle({0, 0, 0}, {2, 1, 4}, false);
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    ASSERT_EQ(agent->path().size(), 1u);
    Run(0.5f);
    ob->SetCarving(true);
    const std::vector<Bounds> carved = {Box(-1, -2, 1, 2)};
    float closest = INFINITY;
    for (int i = 0; i < 600; ++i) {
        scene().Step(kDt);
        closest = std::min(closest, FootprintDistance(agent->transform().position(), carved[0]));
    }
    EXPECT_GE(closest, 0.15f) << "walked into the carved box";
    EXPECT_LT(Planar(agent->transform().position(), {6, 0, 0}), 1e-3f);
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
}

// ---------------------------------------------------------------- agents

TEST_F(Navigation, AgentGoesOnToItsGoalOnceTheCarveOverItLifts) {
    Floor({0, 0, 0}, {20, 2, 20});
    NavMeshObstacle* player = Obstacle({4, 0, 0}, {0.6f, 2, 0.6f}, true);  // standing on the goal
    NavMeshAgent* agent = Agent({-4, 0, 0});
    ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
    Run(4.0f);
    EXPECT_GT(Planar(agent->transform().position(), {4, 0, 0}), 0.5f);
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    player->SetCarving(false);
    Run(1.0f);
    EXPECT_LT(Planar(agent->transform().position(), {4, 0, 0}), 1e-3f);
    EXPECT_TRUE(agent->pathComplete());
}

TEST_F(Navigation, AgentOffTheFloorSnapsOntoItAndLogsOncePerAgent) {
    boxes = {Box(-1, -1, 1, 1)};
    NavMesh& mesh = Floor({0, 0, 0}, {20, 2, 20});
    NavMeshAgent* a = Agent({0.1f, 0, 0.2f}, "A");
    NavMeshAgent* b = Agent({-0.1f, 0, 0}, "B");
    const glm::vec3 goal{6, 0, 0};
    ASSERT_TRUE(a->SetDestination(goal));
    EXPECT_TRUE(mesh.IsWalkable(a->transform().position()));
    EXPECT_LT(FootprintDistance(a->transform().position(), boxes[0]), 0.6f) << "snapped to the nearest free cell";
    // Pushed back in, it snaps again but stays quiet.
    a->transform().SetPosition({0.1f, 0, 0.2f});
    ASSERT_TRUE(a->SetDestination({6, 0, 1}));
    ASSERT_TRUE(b->SetDestination(goal));
    EXPECT_EQ(WarningsContaining("off the walkable floor"), 2) << "one line per agent";
    EXPECT_EQ(WarningsContaining("on A:"), 1);
    EXPECT_EQ(WarningsContaining("on B:"), 1);
    Run(4);
    EXPECT_LT(Planar(b->transform().position(), goal), 1e-3f);
}

struct UnreachableCase {
    const char* name;
    std::vector<Bounds> boxes;
    glm::vec3 goal;
    float minStop, maxStop;  // expected distance from the goal where the agent gives up
};

TEST_F(Navigation, UnreachableGoalStopsAtTheNearestReachablePoint) {
    const std::vector<UnreachableCase> cases = {
        // Inside a solid block: stops at its inflated face (1 + 0.3, within a cell).
        {"solid", {Box(3, -1, 5, 1)}, {4, 0, 0}, 1.15f, 1.4f},
        // Inside a closed room: stops outside its nearest wall (2 + 0.3, within a cell), not
        // by the farther side walls (2.5).
        {"room",
         {Box(2, -2.2f, 6, -2), Box(2, 2, 6, 2.2f), Box(2, -2.2f, 2.2f, 2.2f), Box(5.8f, -2.2f, 6, 2.2f)},
         {4, 0, 0},
         2.15f,
         2.4f},
        // Off the floor altogether: stops at its edge.
        {"outside", {}, {25, 0, 0}, 15.0f, 15.05f},
    };
    for (const UnreachableCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        boxes = c.boxes;
        NavMesh& mesh = Floor({0, 0, 0}, {20, 2, 20});
        NavMeshAgent* agent = Agent({-5, 0, 0.3f});
        ASSERT_TRUE(agent->SetDestination(c.goal));
        EXPECT_FALSE(agent->pathComplete());
        // Re-sent every frame, as a walker that checks its own arrival does.
        for (int i = 0; i < 600; ++i) {
            agent->SetDestination(c.goal);
            scene().Step(kDt);
        }
        const glm::vec3 stop = agent->transform().position();
        EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
        EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
        EXPECT_TRUE(mesh.IsWalkable(stop));
        EXPECT_GE(Planar(stop, c.goal), c.minStop);
        EXPECT_LE(Planar(stop, c.goal), c.maxStop);
        Run(0.5f);
        EXPECT_EQ(agent->transform().position(), stop) << "keeps still once there";
    }
}

struct StopCase {
    float stoppingDistance;
    bool autoBraking;
};

TEST_F(Navigation, AgentStopsAtItsStoppingDistanceWithZeroVelocity) {
    const std::vector<StopCase> cases = {{0, true}, {0, false}, {0.5f, true}, {0.5f, false}, {2.0f, true}};
    const glm::vec3 goal{4, 0, 0};
    for (const StopCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stopping " << c.stoppingDistance << " braking " << c.autoBraking);
        Fresh();
        Floor({0, 0, 0}, {20, 2, 20});
        NavMeshAgent* agent = Agent({-4, 0, 0});
        agent->_autoBraking = c.autoBraking;
        agent->SetStoppingDistance(c.stoppingDistance);
        ASSERT_TRUE(agent->SetDestination(goal));
        bool moving = false;
        for (int i = 0; i < 300; ++i) {
            scene().Step(kDt);
            if (glm::length(agent->velocity()) > 0.1f) moving = true;
            if (agent->remainingDistance() <= c.stoppingDistance + 1e-4f) {
                ASSERT_EQ(agent->velocity(), glm::vec3(0.0f)) << "arrived on frame " << i;
            }
        }
        EXPECT_TRUE(moving);
        EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
        const float left = Planar(agent->transform().position(), goal);
        EXPECT_LE(left, c.stoppingDistance + 1e-3f);
        EXPECT_GE(left, c.stoppingDistance - 1e-3f) << "no overshoot into the stopping zone";
    }
}

TEST_F(Navigation, AgentWalksAtItsSpeedAndFollowsSpeedChanges) {
    Floor({0, 0, 0}, {60, 2, 10});
    NavMeshAgent* agent = Agent({-28, 0, 0});
    ASSERT_TRUE(agent->SetDestination({28, 0, 0}));
    for (float speed : {2.0f, 5.0f, 1.0f}) {
        SCOPED_TRACE(speed);
        agent->SetSpeed(speed);
        Run(1.0f);  // settle: acceleration 8 covers any of these changes in under a second
        const float x0 = agent->transform().position().x;
        Run(0.5f);
        EXPECT_NEAR((agent->transform().position().x - x0) / 0.5f, speed, 1e-3f);
        EXPECT_NEAR(glm::length(agent->velocity()), speed, 1e-3f);
        EXPECT_GT(agent->velocity().x, 0.0f);
        EXPECT_GT(agent->transform().forward().x, 0.999f) << "faces its motion";
    }
    agent->SetStopped(true);
    const glm::vec3 held = agent->transform().position();
    Run(0.5f);
    EXPECT_EQ(agent->transform().position(), held);
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    agent->SetStopped(false);
    Run(0.5f);
    EXPECT_GT(agent->transform().position().x, held.x);
}

// Yaw in degrees of a world rotation's forward, as a compass of the floor (+Z is 0, +X is 90).
float YawOf(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}
float AngleBetween(float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); }

struct TurnCase {
    const char* name;
    float parentYaw;    // the agent's parent, turned about +Y
    glm::vec3 euler;    // the agent's own rotation before it walks (degrees)
    float walkYaw;      // the way it walks
    float rate;         // angular speed, degrees/s
    float expectedYaw;  // world yaw after one frame
};

// One frame of walking turns the agent toward its way by at most its angular speed allows, the
// shorter way round, keeping only the yaw; frames later it faces its way.
TEST_F(Navigation, AgentTurnsTowardItsWayAtItsAngularSpeedTheShorterWayRound) {
    const float step = 720.0f / 60.0f;  // one frame at 720 degrees/s
    const std::vector<TurnCase> cases = {
        {"FacingItsWayItKeepsFacingIt", 0, {0, 0, 0}, 0, 720, 0},
        {"ASmallTurnIsMadeInFull", 0, {0, 0, 0}, 5, 720, 5},
        {"ATurnJustWithinTheLimitIsMadeInFull", 0, {0, 0, 0}, -11.5f, 720, -11.5f},
        {"ATurnToTheLeftIsHeldToTheAngularSpeed", 0, {0, 0, 0}, 90, 720, step},
        {"ATurnToTheRightIsHeldToTheAngularSpeed", 0, {0, 0, 0}, -90, 720, -step},
        {"AHalfTurnBeyondTheSeamGoesTheShortWay", 0, {0, 170, 0}, -170, 720, 170 + step},
        {"AHeldTurnWellPastAQuarterKeepsItsSide", 0, {0, 0, 0}, -160, 720, -step},
        {"ASlowTurnerTurnsLittle", 0, {0, 0, 0}, 45, 60, 1},
        {"AFastTurnerFacesBehindAtOnce", 0, {0, 0, 0}, 180, 100000, 180},
        {"UnderATurnedParentTheWorldFacingTurns", 90, {0, 0, 0}, 95, 720, 95},
        {"UnderATurnedParentTheLimitHoldsInTheWorld", 90, {0, 0, 0}, -60, 720, 90 - step},
        {"APitchedAgentKeepsOnlyItsYaw", 0, {30, 20, 10}, 25, 720, 25},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Floor({0, 0, 0}, {30, 2, 30});
        GameObject& holder = scene().CreateObject("Holder");
        holder.transform().SetLocalRotation(glm::angleAxis(glm::radians(c.parentYaw), glm::vec3(0, 1, 0)));
        NavMeshAgent* agent = Agent({0, 0, 0});
        agent->transform().SetParent(&holder.transform());
        agent->transform().SetLocalRotation(QuatFromEuler(c.euler));
        agent->_angularSpeed = c.rate;
        const float w = glm::radians(c.walkYaw);
        ASSERT_TRUE(agent->SetDestination({8.0f * std::sin(w), 0, 8.0f * std::cos(w)}));
        scene().Step(kDt);
        const glm::quat r = agent->transform().rotation();
        EXPECT_LT(AngleBetween(YawOf(r), c.expectedYaw), 1e-3f) << "yaw " << YawOf(r);
        EXPECT_NEAR(glm::length(r), 1.0f, 1e-5f);
        EXPECT_GT((r * glm::vec3(0, 1, 0)).y, 0.99999f) << "stands upright";
        Run(2.0f);
        EXPECT_LT(AngleBetween(YawOf(agent->transform().rotation()), c.walkYaw), 0.01f) << "faces its way in the end";
    }
}

// Along a straight leg the direction to the waypoint wobbles by float rounding from frame to
// frame; the agent facing its way keeps its rotation to the bit, so nothing above it is turned.
TEST_F(Navigation, AgentWalkingAStraightLegKeepsItsRotationToTheBit) {
    Floor({0, 0, 0}, {30, 2, 30});
    GameObject& holder = scene().CreateObject("Holder");
    holder.transform().SetLocalRotation(glm::angleAxis(glm::radians(-63.0f), glm::vec3(0, 1, 0)));
    NavMeshAgent* agent = Agent({-3.1f, 0, -2.7f});
    agent->transform().SetParent(&holder.transform());
    const glm::vec3 goal{9.3f, 0, 7.9f};
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(0.5f);  // turned toward the goal
    const glm::quat settled = agent->transform().localRotation();
    int frames = 0;
    while (agent->remainingDistance() > 1.0f && frames < 600) {
        scene().Step(kDt);
        ++frames;
        const glm::quat now = agent->transform().localRotation();
        ASSERT_TRUE(now.w == settled.w && now.x == settled.x && now.y == settled.y && now.z == settled.z)
            << "rotation rewritten on frame " << frames;
    }
    EXPECT_GT(frames, 100) << "walked most of the leg";
    const glm::vec3 way = glm::normalize(goal - agent->transform().position());
    EXPECT_GT(glm::dot(agent->transform().forward(), way), 0.99999f) << "and faces it";
}

// On a way of several legs the agent holds its speed until the brake bites, never goes faster
// than the brake allows for what is left of the whole way, and stops at its stopping distance.
TEST_F(Navigation, AgentOnAWayOfSeveralLegsBrakesInTimeForItsEnd) {
    struct BrakeCase {
        const char* name;
        float speed, acceleration, stoppingDistance;
    };
    const std::vector<BrakeCase> cases = {
        {"AnEverydayWalkerStoppingShort", 3.5f, 8.0f, 0.5f},
        {"AFastWalkerThatBrakesHard", 9.0f, 30.0f, 0.0f},
        {"ASlowStarterThatBrakesLate", 2.0f, 1.5f, 1.2f},
    };
    for (const BrakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        boxes = {Box(-6, -0.25f, 4, 0.25f), Box(-4, 3.75f, 6, 4.25f)};  // a slalom: several legs
        Floor({0, 0, 0}, {20, 2, 20});
        NavMeshAgent* agent = Agent({0, 0, -6});
        agent->SetSpeed(c.speed);
        agent->_acceleration = c.acceleration;
        agent->SetStoppingDistance(c.stoppingDistance);
        ASSERT_TRUE(agent->SetDestination({0, 0, 7}));
        ASSERT_GE(agent->path().size(), 3u);
        float fastest = 0.0f;
        for (int i = 0; i < 60 * 30 && glm::length(agent->velocity()) + agent->remainingDistance() > 0.0f; ++i) {
            const float aheadBefore = agent->remainingDistance() - c.stoppingDistance;
            scene().Step(kDt);
            const float v = glm::length(agent->velocity());
            fastest = std::max(fastest, v);
            EXPECT_LE(v, c.speed + 1e-3f) << "frame " << i;
            EXPECT_LE(v, std::sqrt(2.0f * c.acceleration * std::max(0.0f, aheadBefore)) + 1e-3f) << "frame " << i;
            if (v == 0.0f && i > 0) break;
        }
        EXPECT_NEAR(fastest, c.speed, 1e-3f) << "reached its speed on the way";
        EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
        EXPECT_NEAR(agent->remainingDistance(), c.stoppingDistance, 1e-3f);
    }
}

TEST_F(Navigation, DestinationChangeMidPathReplans) {
    Floor({0, 0, 0}, {20, 2, 20});
    NavMeshAgent* agent = Agent({-6, 0, 0});
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    Run(1.0f);
    ASSERT_TRUE(agent->SetDestination({-6, 0, 6}));
    EXPECT_FLOAT_EQ(agent->remainingDistance(), Planar(agent->transform().position(), {-6, 0, 6}));
    Run(6.0f);
    EXPECT_LT(Planar(agent->transform().position(), {-6, 0, 6}), 1e-3f);
}

TEST_F(Navigation, AgentWalksAroundObstaclesLoadedFromASceneFile) {
    const Json doc = {
        {"objects",
         {{{"id", "floor"},
           {"name", "Floor"},
           {"components", {{{"type", "NavMeshSurface"}, {"_size", {20, 2, 20}}, {"_cellSize", 0.2}, {"_agentRadius", 0.4}}}}},
          {{"id", "crate"},
           {"name", "Crate"},
           {"position", {0, 0, 0}},
           {"components", {{{"type", "NavMeshObstacle"}, {"_size", {2, 1, 6}}, {"_center", {0, 0.5, 0}}, {"_carving", true}}}}},
          {{"id", "walker"},
           {"name", "Walker"},
           {"position", {-5, 0, 0}},
           {"components",
            {{{"type", "NavMeshAgent"},
              {"_speed", 2.0},
              {"_angularSpeed", 360},
              {"_acceleration", 4},
              {"_stoppingDistance", 0.5},
              {"_radius", 0.4},
              {"_autoBraking", false}}}}}}}};
    LoadSceneJson(scene(), doc, "navigation.json");
    auto* agent = scene().FindObjectOfType<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_FLOAT_EQ(scene().System<NavMesh>().cellSize(), 0.2f);
    EXPECT_FLOAT_EQ(scene().System<NavMesh>().agentRadius(), 0.4f);
    EXPECT_FLOAT_EQ(agent->speed(), 2.0f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance(), 0.5f);
    float closest = INFINITY;
    for (int i = 0; i < 60 * 12; ++i) {
        scene().Step(kDt);
        closest = std::min(closest, FootprintDistance(agent->transform().position(), Box(-1, -3, 1, 3)));
    }
    EXPECT_GE(closest, 0.25f);
    EXPECT_NEAR(Planar(agent->transform().position(), {5, 0, 0}), 0.5f, 1e-3f);
}

// ---------------------------------------------------------------- determinism

// A shop-like floor: rows of shelves.
std::vector<Bounds> Shelves() {
    std::vector<Bounds> out;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            const float x = -12.0f + static_cast<float>(col) * 6.0f, z = -14.0f + static_cast<float>(row) * 8.0f;
            out.push_back(Box(x - 1.5f, z - 0.4f, x + 1.5f, z + 0.4f));
        }
    return out;
}

TEST_F(Navigation, SameSceneAndQueriesGiveTheSamePaths) {
    boxes = Shelves();
    NavMesh& first = Floor({0, 0, 0}, {30, 2, 40});
    Scene other;
    GameObject& floor = other.CreateObject("Floor");
    auto* surface = floor.AddComponent<NavMeshSurface>();
    surface->_size = {30, 2, 40};
    NavMesh& second = other.System<NavMesh>();
    const std::vector<Bounds> reversed(boxes.rbegin(), boxes.rend());  // order of colliders must not matter
    second.SetStaticObstacleSource([&](std::vector<Bounds>& out) { out = reversed; });

    Random rng(1234);
    std::vector<std::pair<glm::vec3, glm::vec3>> queries;
    for (int i = 0; i < 40; ++i)
        queries.push_back({{rng.Range(-15.f, 15.f), 0, rng.Range(-20.f, 20.f)}, {rng.Range(-15.f, 15.f), 0, rng.Range(-20.f, 20.f)}});
    // The second mesh runs the queries backwards after a rebake: leftovers of earlier queries
    // must not leak into later ones.
    second.Rebake();
    std::vector<std::vector<glm::vec3>> a(queries.size()), b(queries.size());
    for (size_t i = 0; i < queries.size(); ++i) first.CalculatePath(queries[i].first, queries[i].second, a[i]);
    for (size_t i = queries.size(); i-- > 0;) second.CalculatePath(queries[i].first, queries[i].second, b[i]);
    size_t detours = 0;
    for (size_t i = 0; i < queries.size(); ++i) {
        EXPECT_EQ(a[i], b[i]) << "query " << i;
        detours += a[i].size() > 1;
    }
    EXPECT_GT(detours, 5u) << "the shelves should bend some of these paths";
}

// Lines of sight proven clear from the summed counts of blocked cells must give what the walk
// over every cell gives: in paths (the string pulling asks hundreds of them) and in segments
// that graze corners, run along walls or cross gaps one cell wide, on floors of several kinds,
// and after a carve changes the cells.
TEST_F(Navigation, SightShortcutAnswersAsTheCellWalkDoes) {
    struct FloorCase {
        const char* name;
        std::vector<Bounds> boxes;
        float cellSize;
    };
    std::vector<Bounds> maze;
    for (int i = 0; i < 9; ++i) {
        const float x = -13.0f + static_cast<float>(i) * 3.0f;
        maze.push_back(i % 2 ? Box(x, -19, x + 0.3f, 15) : Box(x, -15, x + 0.3f, 19));  // walls with a door at an end
    }
    std::vector<Bounds> scattered;
    Random place(5);
    for (int i = 0; i < 60; ++i) {
        const float x = place.Range(-14.f, 13.f), z = place.Range(-19.f, 18.f);
        scattered.push_back(Box(x, z, x + place.Range(0.1f, 1.5f), z + place.Range(0.1f, 1.5f)));
    }
    const std::vector<FloorCase> floors = {
        {"rows of shelves", Shelves(), 0.25f},
        {"a maze of long walls", maze, 0.25f},
        {"small boxes scattered about", scattered, 0.25f},
        {"small boxes on coarse cells", scattered, 0.7f},
    };
    for (const FloorCase& floorCase : floors) {
        SCOPED_TRACE(floorCase.name);
        Fresh();
        boxes = floorCase.boxes;
        NavMesh& quick = Floor({0, 0, 0}, {30, 2, 40}, 0.3f, floorCase.cellSize);
        Scene other;
        GameObject& floor = other.CreateObject("Floor");
        auto* surface = floor.AddComponent<NavMeshSurface>();
        surface->_size = {30, 2, 40};
        surface->_cellSize = floorCase.cellSize;
        NavMesh& walked = other.System<NavMesh>();
        walked.SetStaticObstacleSource([&](std::vector<Bounds>& out) { out = boxes; });
        walked.SetSightShortcut(false);

        // Segment ends: anywhere, and just off the boxes' corners (where a segment grazes one).
        Random rng(77);
        std::vector<glm::vec3> corners;
        for (const Bounds& b : boxes)
            for (float cx : {b.min.x - 0.3f, b.max.x + 0.3f})
                for (float cz : {b.min.z - 0.3f, b.max.z + 0.3f}) corners.push_back({cx, 0, cz});
        auto somewhere = [&] {
            if (rng.Range(0, 2) == 0) return glm::vec3{rng.Range(-15.f, 15.f), 0, rng.Range(-20.f, 20.f)};
            const glm::vec3 c = corners[static_cast<size_t>(rng.Range(0, static_cast<int>(corners.size())))];
            return c + glm::vec3{rng.Range(-0.02f, 0.02f), 0, rng.Range(-0.02f, 0.02f)};
        };
        size_t clear = 0, blocked = 0, bent = 0;
        std::vector<glm::vec3> a, b;
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 1500; ++i) {
                const glm::vec3 p = somewhere(), q = somewhere();
                const bool seen = quick.SegmentClear(p, q);
                ASSERT_EQ(seen, walked.SegmentClear(p, q)) << "segment " << i << " from (" << p.x << ", " << p.z << ") to ("
                                                           << q.x << ", " << q.z << ")";
                (seen ? clear : blocked) += 1;
            }
            for (int i = 0; i < 60; ++i) {
                const glm::vec3 p = somewhere(), q = somewhere();
                NavPathResult ra, rb;
                ASSERT_EQ(quick.CalculatePath(p, q, a, &ra), walked.CalculatePath(p, q, b, &rb));
                ASSERT_EQ(a, b) << "path " << i;
                EXPECT_EQ(ra.complete, rb.complete);
                bent += a.size() > 1;
            }
            // The second round runs over a floor a carve has changed since the first.
            for (Scene* s : {&scene(), &other}) {
                GameObject& block = s->CreateObject("Block");
                block.transform().SetPosition({0.5f, 0, 0.5f});
                auto* carve = block.AddComponent<NavMeshObstacle>();
                carve->_size = {6, 1, 3};
                carve->SetCarving(true);
            }
        }
        // Ends off the floor, near its edge and far beyond it.
        for (const auto& [p, q] : std::vector<std::pair<glm::vec3, glm::vec3>>{
                 {{-15.2f, 0, 0}, {-10, 0, 1}}, {{14.9f, 0, 19.9f}, {15.3f, 0, 20.2f}}, {{0, 0, 0}, {1e30f, 0, -1e30f}}, {{-3e9f, 0, 2}, {4, 0, 2}}})
            EXPECT_EQ(quick.SegmentClear(p, q), walked.SegmentClear(p, q));
        EXPECT_GT(clear, 300u);
        EXPECT_GT(blocked, 300u);
        EXPECT_GT(bent, 20u) << "the boxes should bend some of the paths";
    }
}

// The steps a search may take out of each cell are kept beside the cells and mended around a
// carve: a floor whose carves were moved about and taken off must be searched as a floor baked
// with the last footprint as a wall.
TEST_F(Navigation, CarvesMovedAboutLeaveTheFloorAsIfBakedWithTheLastOne) {
    boxes = Shelves();
    NavMesh& carved = Floor({0, 0, 0}, {30, 2, 40});
    const Bounds last = Box(-4.3f, -1.1f, 2.2f, 0.6f);
    Scene other;
    other.CreateObject("Floor").AddComponent<NavMeshSurface>()->_size = {30, 2, 40};
    NavMesh& baked = other.System<NavMesh>();
    std::vector<Bounds> withWall = boxes;
    withWall.push_back(last);
    baked.SetStaticObstacleSource([&](std::vector<Bounds>& out) { out = withWall; });

    std::vector<glm::vec3> a, b;
    ASSERT_TRUE(carved.CalculatePath({-14, 0, -19}, {14, 0, 19}, a));  // baked before the carves
    const int moving = carved.AddCarve(Box(-12, -15, -9, -13));
    const int gone = carved.AddCarve(Box(5, 5, 9, 6));
    for (const Bounds& step : {Box(-11.5f, -14.6f, -8.5f, -12.6f), Box(-3, -2, 1, 1), Box(-4, -1.4f, 2, 0.4f), last}) {
        ASSERT_TRUE(carved.CalculatePath({-14, 0, -19}, {14, 0, 19}, a));  // searches between the moves
        carved.MoveCarve(moving, step);
    }
    carved.RemoveCarve(gone);

    Random rng(31);
    size_t bent = 0;
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 p{rng.Range(-15.f, 15.f), 0, rng.Range(-20.f, 20.f)}, q{rng.Range(-15.f, 15.f), 0, rng.Range(-20.f, 20.f)};
        NavPathResult ra, rb;
        ASSERT_EQ(carved.CalculatePath(p, q, a, &ra), baked.CalculatePath(p, q, b, &rb));
        ASSERT_EQ(a, b) << "path " << i << " from (" << p.x << ", " << p.z << ") to (" << q.x << ", " << q.z << ")";
        EXPECT_EQ(ra.complete, rb.complete);
        EXPECT_EQ(carved.lastExpanded(), baked.lastExpanded()) << "path " << i;
        bent += a.size() > 1;
    }
    EXPECT_GT(bent, 50u);
}

// A query asked again is answered from the searches the mesh remembers: the answers must be
// the ones a fresh search gives, also once more legs were asked than it keeps, and a floor
// that changes under a remembered leg must be searched again.
TEST_F(Navigation, RepeatedQueriesGiveWhatAFreshSearchGives) {
    boxes = Shelves();
    NavMesh& warm = Floor({0, 0, 0}, {30, 2, 40});
    Scene other;
    GameObject& floor = other.CreateObject("Floor");
    floor.AddComponent<NavMeshSurface>()->_size = {30, 2, 40};
    NavMesh& fresh = other.System<NavMesh>();
    fresh.SetStaticObstacleSource([&](std::vector<Bounds>& out) { out = boxes; });

    // 100 legs between 20 shelf fronts, asked three times over in a shuffled order.
    Random rng(99);
    std::vector<glm::vec3> fronts;
    for (const Bounds& b : boxes) fronts.push_back({(b.min.x + b.max.x) / 2, 0, b.min.z - 0.6f});
    std::vector<std::pair<glm::vec3, glm::vec3>> legs;
    for (int i = 0; i < 100; ++i)
        legs.push_back({fronts[static_cast<size_t>(rng.Range(0, 20))], fronts[static_cast<size_t>(rng.Range(0, 20))]});
    std::vector<size_t> order;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < legs.size(); ++i) order.push_back(i);
    for (size_t i = order.size(); i-- > 1;) std::swap(order[i], order[static_cast<size_t>(rng.Range(0, static_cast<int>(i) + 1))]);

    size_t remembered = 0;
    std::vector<glm::vec3> a, b;
    for (size_t i : order) {
        const auto& [from, to] = legs[i];
        NavPathResult ra, rb;
        ASSERT_TRUE(warm.CalculatePath(from, to, a, &ra));
        remembered += a.size() > 1 && warm.lastExpanded() == 0;
        fresh.Rebake();  // forgets every earlier search
        ASSERT_TRUE(fresh.CalculatePath(from, to, b, &rb));
        ASSERT_EQ(a, b) << "leg " << i;
        EXPECT_EQ(ra.complete, rb.complete);
    }
    EXPECT_GT(remembered, 20u) << "repeated legs around the shelves should be answered without a search";

    // A carve over the gap between two shelves that a remembered leg goes through: the leg goes
    // around it, and the way it went before once it lifts.
    const glm::vec3 from{-3, 0, -7}, to{3, 0, -4.5f};
    std::vector<glm::vec3> before, around, after;
    ASSERT_TRUE(warm.CalculatePath(from, to, before));
    ASSERT_GT(before.size(), 1u) << "the shelf between them bends the leg";
    ASSERT_TRUE(warm.CalculatePath(from, to, a));
    ASSERT_EQ(warm.lastExpanded(), 0u) << "asked again, the leg is remembered";
    const float gapX = before.front().x < 0 ? -3.0f : 3.0f;  // the gap beside the middle shelf it took
    GameObject& block = scene().CreateObject("Block");
    block.transform().SetPosition({gapX, 0, -6});
    auto* carve = block.AddComponent<NavMeshObstacle>();
    carve->_size = {3, 1, 1};
    carve->SetCarving(true);
    ASSERT_TRUE(warm.CalculatePath(from, to, around));
    EXPECT_NE(around, before);
    EXPECT_GE(PathClearance(from, around, {Box(gapX - 1.5f, -6.5f, gapX + 1.5f, -5.5f)}), 0.15f);
    carve->SetCarving(false);
    ASSERT_TRUE(warm.CalculatePath(from, to, after));
    EXPECT_EQ(after, before);
}

// ---------------------------------------------------------------- bad data

TEST_F(Navigation, BadValuesDoNothingAndLogOnce) {
    GameObject& floor = scene().CreateObject("Floor");
    auto* surface = floor.AddComponent<NavMeshSurface>();
    surface->_size = {10, 2, 10};
    surface->_cellSize = -1;
    NavMesh& mesh = Mesh();
    NavMeshAgent* agent = Agent({0, 0, 0});
    EXPECT_TRUE(mesh.IsWalkable({1, 0, 1}));
    EXPECT_FLOAT_EQ(mesh.cellSize(), NavMesh::kDefaultCellSize);
    EXPECT_EQ(WarningsContaining("cell size"), 1);

    EXPECT_FALSE(agent->SetDestination({NAN, 0, 0}));
    EXPECT_FALSE(agent->SetDestination({0, 0, INFINITY}));
    EXPECT_EQ(WarningsContaining("not a finite point"), 1);
    EXPECT_FALSE(agent->hasPath());

    agent->SetSpeed(-2);
    agent->SetSpeed(NAN);
    EXPECT_FLOAT_EQ(agent->speed(), 3.5f);
    agent->SetStoppingDistance(-1);
    EXPECT_FLOAT_EQ(agent->stoppingDistance(), 0.0f);

    std::vector<glm::vec3> path = {{1, 2, 3}};
    EXPECT_FALSE(mesh.CalculatePath({0, 0, 0}, {NAN, 0, 0}, path));
    EXPECT_TRUE(path.empty());
    glm::vec3 hit;
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, NAN, hit));

    NavMeshObstacle* ob = Obstacle({0, 0, 0}, {-1, 1, 1}, true);
    EXPECT_TRUE(mesh.IsWalkable({0, 0, 0}));
    ob->SetCarving(true);
    EXPECT_EQ(WarningsContaining("_size must be non-negative"), 1);
}

TEST_F(Navigation, FloorWithNoFreeCellGivesNoPathAndTheAgentStaysPut) {
    boxes = {Box(-20, -20, 20, 20)};
    Floor({0, 0, 0}, {10, 2, 10});
    NavMeshAgent* agent = Agent({1, 0, 1});
    EXPECT_FALSE(agent->SetDestination({3, 0, 3}));
    EXPECT_FALSE(agent->SetDestination({3, 0, 3}));
    Run(1.0f);
    EXPECT_EQ(agent->transform().position(), glm::vec3(1, 0, 1));
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(WarningsContaining("no walkable floor"), 1);
}


// ---------------------------------------------------------------- landmarks

namespace {
// Two walled halls side by side, each with one door in its front wall, and a sealed room behind
// them: a shopper going from one hall to the other must leave by its door, which the straight
// guess learns only after flooding the hall.
std::vector<Bounds> TwoHalls() {
    std::vector<Bounds> b;
    for (float x0 : {-25.0f, 5.0f}) {
        const float x1 = x0 + 20.0f;
        b.push_back(Box(x0, 9.8f, x1, 10.2f));                      // back
        b.push_back(Box(x0 - 0.2f, -10.0f, x0 + 0.2f, 10.2f));      // left
        b.push_back(Box(x1 - 0.2f, -10.0f, x1 + 0.2f, 10.2f));      // right
        b.push_back(Box(x0, -10.2f, x0 + 9.0f, -9.8f));             // front, left of the door
        b.push_back(Box(x0 + 11.0f, -10.2f, x1, -9.8f));            // front, right of the door
    }
    b.push_back(Box(-3, 11, 3, 11.4f));  // the sealed room
    b.push_back(Box(-3, 13.6f, 3, 14));
    b.push_back(Box(-3, 11, -2.6f, 14));
    b.push_back(Box(2.6f, 11, 3, 14));
    return b;
}
}  // namespace

// Once the searches toward a goal have cost what a flood of the grid costs, the goal becomes a
// landmark, flooded a few thousand cells a frame; afterwards every path costs what it cost
// without it (the guess stays a lower bound), the way out of a hall toward that goal is found
// without flooding the hall, and a bake starts over.
TEST_F(Navigation, LandmarksKeepPathsAsShortAndSearchFarFewerCells) {
    boxes = TwoHalls();
    NavMesh& mesh = Floor({0, 0, 0}, {80, 2, 40});
    Scene other;
    other.CreateObject("Floor").AddComponent<NavMeshSurface>()->_size = {80, 2, 40};
    NavMesh& plain = other.System<NavMesh>();
    plain.SetStaticObstacleSource([&](std::vector<Bounds>& out) { out = boxes; });

    struct Leg {
        const char* name;
        glm::vec3 from, to;
        bool complete;
    };
    const std::vector<Leg> legs = {
        {"from deep in one hall to deep in the other", {-7, 0, 8}, {7, 0, 8}, true},
        {"within a hall, round nothing", {-20, 0, -5}, {-8, 0, 6}, true},
        {"from outside into a hall", {0, 0, -15}, {22, 0, 8}, true},
        {"into the sealed room", {-7, 0, 8}, {0, 0, 12.5f}, false},
    };
    std::vector<glm::vec3> a, b;
    NavPathResult ra, rb;
    // Different starts each time, so that no answer comes from the remembered searches.
    int searches = 0;
    for (float x = -24; x < -6 && !mesh.landmarksReady(); x += 0.5f)
        for (float z = -9; z < 9; z += 0.5f) {
            ASSERT_TRUE(mesh.CalculatePath({x, 0, z}, legs[0].to, a));
            ++searches;
            scene().Step(kDt);
            if (mesh.landmarksReady()) break;
        }
    ASSERT_GT(mesh.landmarksReady(), 0) << "after " << searches << " searches";
    Run(2.0f);
    EXPECT_EQ(mesh.landmarksReady(), 1) << "only the goal searched for over and over";
    size_t plainExpanded = 0;  // by the first leg

    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.name);
        ASSERT_TRUE(mesh.CalculatePath(leg.from, leg.to, a, &ra));
        const size_t expanded = mesh.lastExpanded();
        plain.Rebake();
        ASSERT_TRUE(plain.CalculatePath(leg.from, leg.to, b, &rb));
        EXPECT_EQ(ra.complete, leg.complete);
        EXPECT_EQ(rb.complete, leg.complete);
        ASSERT_FALSE(a.empty());
        EXPECT_LT(Planar(a.back(), b.back()), 1e-4f) << "the same end, the reachable point nearest the goal included";
        // Equal grid costs; the string pulling of another equal-cost way may differ a little.
        EXPECT_NEAR(PathLength(leg.from, a), PathLength(leg.from, b), 0.02f * PathLength(leg.from, b));
        EXPECT_GE(PathClearance(leg.from, a, boxes), 0.25f);
        if (leg.name == legs[0].name) {
            plainExpanded = plain.lastExpanded();
            EXPECT_LT(expanded * 4, plain.lastExpanded()) << "the way out of the hall is known at once";
        }
    }

    mesh.Rebake();
    EXPECT_EQ(mesh.landmarksReady(), 0);
    ASSERT_TRUE(mesh.CalculatePath(legs[0].from, legs[0].to, a));
    EXPECT_EQ(mesh.lastExpanded(), plainExpanded) << "after a bake the plain search answers again";
}

}  // namespace
}  // namespace ts::test
