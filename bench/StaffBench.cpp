// A frame of the game's whole shop once the autopilot has bought its way through it: every area
// open, carriers walking between trays and shelves, workers at the desks, customers shopping.
// A steady frame (one in which no object is made) must not touch the heap. Frames that only
// remove objects count as steady; the bot's look at the screen and the report's tally are part
// of every frame measured.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/GameStats.h"
#include "app/audio/SoundBank.h"
#include "autopilot/Autopilot.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/media/AudioSource.h"
#include "staff/Carrier.h"
#include "staff/WorkerSpawner.h"

namespace ts::bench {
namespace {

constexpr float kStep = 1.0f / 60.0f;
// The bot plays until every zone is bought, or this long.
constexpr double kMaxWarmUpSeconds = 7200.0;
// Then a little longer, so that the last staff hired are at work.
constexpr double kSettleSeconds = 120.0;

// Seconds the bot plays a scaled shop before measuring: it opens with every zone bought and its
// staff hired, so this is for the staff to reach their stations and the customers to arrive.
constexpr double kScaledWarmUpSeconds = 1800.0;
// A shorter warm-up for the check that runs with the tests.
constexpr double kShortWarmUpSeconds = 1500.0;

struct FullShop {
    Scene scene;
    std::unique_ptr<GameStats> stats;
    std::unique_ptr<Autopilot> bot;
    // The game's own shop, played by the bot until every zone is bought; or a scaled copy of it
    // (`sceneFile`), which starts bought, played for `scaledWarmUpSeconds`.
    explicit FullShop(const std::string& sceneFile = {}, double scaledWarmUpSeconds = kScaledWarmUpSeconds) {
        Log::SetMinimumLevel(LogLevel::Error);
        Random::Global().Seed(7);
        // Clip lengths first, as the game registers them before its scene loads. A scaled shop
        // plays the same clips.
        std::vector<std::string> problems;
        SoundBank::LoadFolder(std::string(TOYSHOP_CONTENT_DIR) + "/sounds", problems).RegisterLengths(scene.System<AudioClips>());
        LoadSceneFile(scene, sceneFile.empty() ? std::string(TOYSHOP_CONTENT_DIR) + "/scene.json" : sceneFile);
        stats = std::make_unique<GameStats>(scene);
        bot = std::make_unique<Autopilot>(scene, 7);
        if (!sceneFile.empty()) {
            for (double t = 0; t < scaledWarmUpSeconds; t += kStep) Frame();
            return;
        }
        double t = 0;
        for (; t < kMaxWarmUpSeconds && !stats->allZonesBought; t += kStep) Frame();
        for (double settle = 0; settle < kSettleSeconds; settle += kStep) Frame();
    }
    void Frame() {
        bot->Tick();
        scene.Step(kStep);
        stats->Tick();
    }
};

void MeasureSteadyFrames(benchmark::State& state, FullShop& shop, const char* title) {
    long allocations = 0, steadyAllocations = 0;
    long steadyFrames = 0, steadyFramesWithAllocations = 0;
    for (auto _ : state) {
        const size_t made = shop.scene.ObjectsMade();
        const long before = AllocationCount();
        BeginSiteFrame();
        shop.Frame();
        const long allocated = AllocationCount() - before;
        const bool steady = shop.scene.ObjectsMade() == made;
        EndSiteFrame(steady);
        allocations += allocated;
        if (steady) {
            ++steadyFrames;
            steadyAllocations += allocated;
            steadyFramesWithAllocations += allocated != 0;
        }
    }
    WriteAllocationSites(title);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
    state.counters["steady_frames_pct"] = benchmark::Counter(100.0 * static_cast<double>(steadyFrames) / frames);
    state.counters["allocs_in_steady_frames"] = benchmark::Counter(static_cast<double>(steadyAllocations));
    state.counters["steady_frames_that_allocate"] = benchmark::Counter(static_cast<double>(steadyFramesWithAllocations));
    state.counters["objects"] = benchmark::Counter(static_cast<double>(shop.scene.ObjectCount()));
    state.counters["carriers"] = benchmark::Counter(static_cast<double>(shop.scene.FindObjectsOfType<Carrier>().size()));
    state.counters["worker_spawners"] = benchmark::Counter(static_cast<double>(shop.scene.FindObjectsOfType<WorkerSpawner>().size()));
    state.counters["all_zones_bought"] = benchmark::Counter(shop.stats->allZonesBought ? 1.0 : 0.0);
}
void BM_FullShopFrameWithStaff(benchmark::State& state) {
    FullShop shop;
    MeasureSteadyFrames(state, shop, "full shop");
}
BENCHMARK(BM_FullShopFrameWithStaff)->Unit(benchmark::kMicrosecond)->Iterations(36000);

#ifdef TOYSHOP_SCALED_SHOPS_DIR
// The same frame on the shop ten times over (tools/make_shop.py --scale 10 --open).
void BM_FullShopFrameWithStaff10x(benchmark::State& state) {
    FullShop shop(std::string(TOYSHOP_SCALED_SHOPS_DIR) + "/x10-open/scene.json");
    MeasureSteadyFrames(state, shop, "full shop 10x");
}
BENCHMARK(BM_FullShopFrameWithStaff10x)->Unit(benchmark::kMicrosecond)->Iterations(36000);

// The same, cut short for the test suite: twenty-five minutes of play (the customers of the
// ten-times shop only come in after about twenty), then one of steady frames.
void BM_FullShopFrameWithStaff10xShort(benchmark::State& state) {
    FullShop shop(std::string(TOYSHOP_SCALED_SHOPS_DIR) + "/x10-open/scene.json", kShortWarmUpSeconds);
    MeasureSteadyFrames(state, shop, "full shop 10x, short");
}
BENCHMARK(BM_FullShopFrameWithStaff10xShort)->Unit(benchmark::kMicrosecond)->Iterations(3600);
#endif

}  // namespace
}  // namespace ts::bench
