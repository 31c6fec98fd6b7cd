// A frame of the game's own shop under the autopilot, after two minutes of play (production
// running, customers shopping and paying): the load the headless report measures. The same
// frame without the autopilot's tick shows what the bot itself costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "autopilot/Autopilot.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"

namespace ts::bench {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr double kWarmUpSeconds = 120.0;

struct PlayedShop {
    Scene scene;
    std::unique_ptr<Autopilot> bot;
    PlayedShop() {
        Log::SetMinimumLevel(LogLevel::Error);
        Random::Global().Seed(7);
        LoadSceneFile(scene, std::string(TOYSHOP_CONTENT_DIR) + "/scene.json");
        bot = std::make_unique<Autopilot>(scene, 7);
        for (double t = 0; t < kWarmUpSeconds; t += kStep) Frame(true);
    }
    void Frame(bool withBot) {
        if (withBot) bot->Tick();
        scene.Step(kStep);
    }
};

void Run(benchmark::State& state, bool withBot) {
    PlayedShop shop;
    long allocations = 0;
    long quietFrames = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        shop.Frame(withBot);
        const long made = AllocationCount() - before;
        allocations += made;
        quietFrames += made == 0;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
    // Frames that create nothing (no toy, customer or label copied) must not touch the heap.
    state.counters["frames_without_alloc_pct"] = benchmark::Counter(100.0 * static_cast<double>(quietFrames) / frames);
    state.counters["objects"] = benchmark::Counter(static_cast<double>(shop.scene.ObjectCount()));
}

void BM_ShopFrameWithAutopilot(benchmark::State& state) { Run(state, true); }

// The autopilot's own look and answer, timed without the frame it answers for.
void BM_AutopilotTick(benchmark::State& state) {
    PlayedShop shop;
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        shop.bot->Tick();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        allocations += AllocationCount() - before;
        shop.scene.Step(kStep);
    }
    state.counters["allocs_per_tick"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AutopilotTick)->Unit(benchmark::kMicrosecond)->Iterations(36000)->UseManualTime();
void BM_ShopFrameWithoutAutopilotTick(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_ShopFrameWithAutopilot)->Unit(benchmark::kMicrosecond)->Iterations(36000);
BENCHMARK(BM_ShopFrameWithoutAutopilotTick)->Unit(benchmark::kMicrosecond)->Iterations(36000);

}  // namespace
}  // namespace ts::bench
