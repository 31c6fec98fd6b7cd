// Physics cost: one trigger-contact update of a busy shop floor, ray casts, and the controller.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/physics/ThirdPersonController.h"

namespace ts::bench {
namespace {

// 100 floor zones (static box triggers on a 10 x 10 grid, 3 m apart) and `walkers` capsules
// walking through them, as customers and carriers do.
struct ShopFloor {
    Scene scene;
    std::vector<Transform*> walkers;
    std::vector<float> phase;

    explicit ShopFloor(int walkerCount) {
        for (int i = 0; i < 100; ++i) {
            GameObject& o = scene.CreateObject("Zone");
            o.transform().SetPosition({3.0f * static_cast<float>(i % 10), 0, 3.0f * static_cast<float>(i / 10)});
            auto* c = o.AddComponent<BoxCollider>();
            c->SetTrigger(true);
            c->SetStatic(true);
            c->SetSize({1.5f, 0.2f, 1.5f});
        }
        for (int i = 0; i < walkerCount; ++i) {
            GameObject& o = scene.CreateObject("Walker");
            auto* c = o.AddComponent<CapsuleCollider>();
            c->SetRadius(0.3f);
            c->SetHeight(1.8f);
            c->SetCenter({0, 0.9f, 0});
            walkers.push_back(&o.transform());
            phase.push_back(0.37f * static_cast<float>(i));
        }
        Move(0);
    }
    // Along the rows of zones at 1.5 m/s, weaving a little, wrapping round at the end.
    void Move(float t) {
        for (size_t i = 0; i < walkers.size(); ++i) {
            const float x = std::fmod(3.7f * static_cast<float>(i) + 1.5f * t, 30.0f) - 1.5f;
            const float z = 3.0f * static_cast<float>(i % 10) + 0.4f * std::sin(t + phase[i]);
            walkers[i]->SetPosition({x, 0, z});
        }
    }
};

// One Physics phase per iteration, the walkers having moved on by 1/60 s (their 200 transform
// writes are inside the timing, a small part of it).
void BM_TriggerUpdate200Dynamic100Triggers(benchmark::State& state) {
    ShopFloor floor(200);
    Physics& physics = floor.scene.System<Physics>();
    float t = 0;
    for (int i = 0; i < 120; ++i) {  // warm the scratch buffers
        floor.Move(t += 1 / 60.f);
        physics.UpdateContacts();
    }
    const long allocsBefore = AllocationCount();
    for (auto _ : state) {
        floor.Move(t += 1 / 60.f);
        physics.UpdateContacts();
    }
    const long allocs = AllocationCount() - allocsBefore;
    benchmark::DoNotOptimize(physics.contactCount());
    state.counters["contacts"] = static_cast<double>(physics.contactCount());
    state.counters["allocs_per_update"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_TriggerUpdate200Dynamic100Triggers)->Unit(benchmark::kMicrosecond);

// A tap on the floor: a ray straight down among the 300 colliders, nearest solid or trigger.
void BM_RaycastAmong300Colliders(benchmark::State& state) {
    ShopFloor floor(200);
    Physics& physics = floor.scene.System<Physics>();
    int i = 0;
    long hits = 0;
    for (auto _ : state) {
        const float x = static_cast<float>(i % 31), z = static_cast<float>((i * 7) % 29);
        RaycastHit hit;
        hits += physics.Raycast({{x, 20, z}, {0, -1, 0}}, 100, Physics::kAllLayers, hit, true) ? 1 : 0;
        ++i;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_RaycastAmong300Colliders)->Unit(benchmark::kMicrosecond);

// The player walking a shop of 200 static shelves and walls: one controller Update a frame.
void BM_ControllerStepAmong200StaticSolids(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 200; ++i) {
        GameObject& o = scene.CreateObject("Shelf");
        o.transform().SetPosition({2.5f * static_cast<float>(i % 20), 1, 2.5f * static_cast<float>(i / 20) + 1.2f});
        auto* c = o.AddComponent<BoxCollider>();
        c->SetStatic(true);
        c->SetSize({1.5f, 2, 0.5f});
    }
    GameObject& player = scene.CreateObject("Player");
    auto* input = player.AddComponent<StarterAssetsInputs>();
    player.AddComponent<ThirdPersonController>();
    input->MoveInput({0.6f, 0.8f});
    for (int i = 0; i < 60; ++i) scene.Step(1 / 60.f);
    const long allocsBefore = AllocationCount();
    for (auto _ : state) scene.Step(1 / 60.f);
    const long allocs = AllocationCount() - allocsBefore;
    benchmark::DoNotOptimize(player.transform().position());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ControllerStepAmong200StaticSolids)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ts::bench
