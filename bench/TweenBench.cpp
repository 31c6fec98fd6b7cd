// Tween engine cost per active tween in a steady frame.
#include <benchmark/benchmark.h>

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

}  // namespace ts::bench
