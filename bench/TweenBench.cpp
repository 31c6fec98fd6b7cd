// Tween engine cost per active tween in a steady frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "platform/Scene.h"
#include "platform/Tween.h"

namespace ts::bench {

// Looping local moves, the common case (bobbing items, pulsing buttons): the per-tween cost
// of one Tick once everything has started.
static void BM_TweenUpdatePerActiveTween(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    TweenEngine& engine = scene.tweens();
    for (int i = 0; i < n; ++i) {
        Transform& t = scene.CreateObject("item").transform();
        engine.LocalMove(t, {static_cast<float>(i), 1, 0}, 1.0f + 0.001f * static_cast<float>(i))
            .SetLoops(-1, LoopType::Yoyo);
    }
    engine.Tick(1 / 60.f, 1 / 60.f);  // start them all
    for (auto _ : state) engine.Tick(1 / 60.f, 1 / 60.f);
    benchmark::DoNotOptimize(scene.RootObjects().front()->transform().localPosition());
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenUpdatePerActiveTween)->Arg(1000);

// Among `n` looping tweens on n objects, a batch of objects has its two tweens killed (timed),
// then made again and the engine ticked (not timed), the way arrival handlers replace a moving
// item's flight. The kill finds them by their target, so its cost does not follow n; the kept
// lists and reused slots mean no allocation once warm.
static void BM_TweenKillByTargetAmongMany(benchmark::State& state) {
    constexpr int kBatch = 64;
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    TweenEngine& engine = scene.tweens();
    std::vector<GameObject*> objects;
    auto tweensOn = [&](GameObject& o) {
        engine.LocalMove(o.transform(), {0, 1, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
        engine.Scale(o.transform(), {2, 2, 2}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    };
    for (int i = 0; i < n; ++i) {
        objects.push_back(&scene.CreateObject("item"));
        tweensOn(*objects.back());
    }
    size_t next = 0;
    long killed = 0, allocations = 0;
    auto batch = [&](bool timed) {
        const size_t first = next;
        const long before = AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < kBatch; ++k) killed += engine.Kill(*objects[(first + static_cast<size_t>(k)) % objects.size()]);
        const auto t1 = std::chrono::steady_clock::now();
        allocations += AllocationCount() - before;
        for (int k = 0; k < kBatch; ++k) tweensOn(*objects[(first + static_cast<size_t>(k)) % objects.size()]);
        next = (first + kBatch) % objects.size();
        engine.Tick(1 / 60.f, 1 / 60.f);
        if (timed) state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    };
    for (int i = 0; i < 2 * n / kBatch + 2; ++i) batch(false);  // every object, twice: slots and lists settle
    killed = allocations = 0;
    for (auto _ : state) batch(true);
    const double kills = static_cast<double>(state.iterations()) * kBatch;
    state.SetItemsProcessed(static_cast<int64_t>(kills));
    state.counters["ns_per_kill"] = benchmark::Counter(kills, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["tweens_per_kill"] = benchmark::Counter(static_cast<double>(killed) / kills);
    state.counters["allocs_per_kill"] = benchmark::Counter(static_cast<double>(allocations) / kills);
    state.counters["active_tweens"] = benchmark::Counter(static_cast<double>(engine.ActiveCount()));
}
BENCHMARK(BM_TweenKillByTargetAmongMany)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();

}  // namespace ts::bench
