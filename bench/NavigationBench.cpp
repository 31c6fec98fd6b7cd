// Navigation costs on a shop-sized floor: 30 x 40 m at 0.25 m cells with 20 shelves (static box
// colliders), start/goal pairs drawn from a fixed seed. Also reports heap allocations, which must
// be zero once the query buffers are warm.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Collider.h"

namespace ts::bench {
namespace {

struct Shop {
    Scene scene;
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;

    explicit Shop(int pairCount, uint64_t seed = 7) {
        GameObject& floor = scene.CreateObject("Floor");
        auto* surface = floor.AddComponent<NavMeshSurface>();
        surface->_size = {30, 2, 40};
        surface->_cellSize = 0.25f;
        // Four aisles of five shelves, 3 x 0.8 m each.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 5; ++col) {
                GameObject& shelf = scene.CreateObject("Shelf");
                shelf.transform().SetPosition({-12.0f + static_cast<float>(col) * 6.0f, 0, -15.0f + static_cast<float>(row) * 9.0f});
                auto* box = shelf.AddComponent<BoxCollider>();
                box->SetSize({3.0f, 2.0f, 0.8f});
                box->SetCenter({0, 1, 0});
                box->SetStatic(true);
            }
        NavMesh& mesh = scene.System<NavMesh>();
        Random rng(seed);
        auto walkable = [&] {
            glm::vec3 p;
            do p = {rng.Range(-14.5f, 14.5f), 0, rng.Range(-19.5f, 19.5f)};
            while (!mesh.IsWalkable(p));
            return p;
        };
        for (int i = 0; i < pairCount; ++i) pairs.push_back({walkable(), walkable()});
    }
};

void BM_NavPathQuery(benchmark::State& state) {
    Shop shop(256);
    NavMesh& mesh = shop.scene.System<NavMesh>();
    std::vector<glm::vec3> path;
    path.reserve(64);
    for (const auto& [a, b] : shop.pairs) mesh.CalculatePath(a, b, path);  // warm the buffers
    size_t i = 0, waypoints = 0, expanded = 0;
    const long allocsBefore = AllocationCount();
    for (auto _ : state) {
        const auto& [a, b] = shop.pairs[i++ % shop.pairs.size()];
        benchmark::DoNotOptimize(mesh.CalculatePath(a, b, path));
        waypoints += path.size();
        expanded += mesh.lastExpanded();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_query"] = static_cast<double>(AllocationCount() - allocsBefore) / n;
    state.counters["waypoints"] = static_cast<double>(waypoints) / n;
    state.counters["expanded"] = static_cast<double>(expanded) / n;
    state.counters["cells"] = static_cast<double>(mesh.width()) * mesh.depth();
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

// The worst case: a goal inside a shelf explores every reachable cell before settling for the
// nearest one.
void BM_NavPathQueryUnreachableGoal(benchmark::State& state) {
    Shop shop(256);
    NavMesh& mesh = shop.scene.System<NavMesh>();
    std::vector<glm::vec3> path;
    path.reserve(64);
    const glm::vec3 insideShelf{0, 0, -6};
    for (const auto& [a, b] : shop.pairs) mesh.CalculatePath(a, insideShelf, path);
    size_t i = 0;
    const long allocsBefore = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.CalculatePath(shop.pairs[i++ % shop.pairs.size()].first, insideShelf, path));
    }
    state.counters["allocs_per_query"] =
        static_cast<double>(AllocationCount() - allocsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavPathQueryUnreachableGoal)->Unit(benchmark::kMicrosecond);

// A frame of N walking agents that pick a new destination on arrival, with a carving obstacle
// (the player) moving through the aisles.
void BM_NavAgentsFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Shop shop(n * 8);
    std::vector<NavMeshAgent*> agents;
    for (int k = 0; k < n; ++k) {
        GameObject& o = shop.scene.CreateObject("Agent");
        o.transform().SetPosition(shop.pairs[static_cast<size_t>(k)].first);
        agents.push_back(o.AddComponent<NavMeshAgent>());
    }
    GameObject& player = shop.scene.CreateObject("Player");
    auto* obstacle = player.AddComponent<NavMeshObstacle>();
    obstacle->_size = {0.6f, 2, 0.6f};
    obstacle->SetCarving(true);
    size_t next = 0;
    float t = 0;
    auto frame = [&] {
        for (NavMeshAgent* a : agents)
            if (a->remainingDistance() <= a->stoppingDistance())
                a->SetDestination(shop.pairs[next++ % shop.pairs.size()].second);
        t += 1.0f / 60.0f;
        player.transform().SetPosition({std::sin(t * 0.3f) * 13.0f, 0, -10.5f});
        shop.scene.Step(1.0f / 60.0f);
    };
    Log::SetMinimumLevel(LogLevel::Error);  // the player snaps agents it walks into; once each, but many
    for (int k = 0; k < 120; ++k) frame();
    const long allocsBefore = AllocationCount();
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - allocsBefore) / static_cast<double>(state.iterations());
    Log::SetMinimumLevel(LogLevel::Info);
}
BENCHMARK(BM_NavAgentsFrame)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ts::bench
