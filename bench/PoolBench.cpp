// The money pool's Get/Return cycle and a container's TryAdd/Take, with heap allocations per
// operation once warm (both run every frame a desk pays or the character stands on a zone).
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "world/Container.h"
#include "world/Money.h"
#include "world/ObjectPool.h"

namespace ts::bench {

namespace {
Money& MoneyPrefab(Scene& scene) {
    auto* m = scene.CreateObject("MoneyStack", &scene.PrefabRoot()).AddComponent<Money>();
    m->_cost = 5;
    return *m;
}
}  // namespace

// One Get and one Return: activation, deactivation and the ring queue.
static void BM_MoneyPoolGetReturnPair(benchmark::State& state) {
    Scene scene;
    Transform& parent = scene.CreateObject("spawn").transform();
    ObjectPool pool(&MoneyPrefab(scene), 16, &parent);
    for (int i = 0; i < 64; ++i) pool.Return(pool.Get());  // warm
    long pairs = 0;
    const long before = AllocationCount();
    for (auto _ : state) {
        PooledObject* item = pool.Get();
        benchmark::DoNotOptimize(item);
        pool.Return(item);
        ++pairs;
    }
    state.counters["allocations_per_pair"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(pairs > 0 ? pairs : 1);
}
BENCHMARK(BM_MoneyPoolGetReturnPair);

// Fill a container of `n` slots with money stacks, then empty it, then one tween frame (the
// flights started by TryAdd are stepped, so the tween engine stays at its steady size).
// Reported per TryAdd or Take.
static void BM_ContainerTryAddTake(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    ObjectPool pool(&MoneyPrefab(scene), 0, nullptr);
    GameObject& go = scene.CreateObject("pile");
    auto* box = go.AddComponent<Container>();
    for (int i = 0; i < 4; ++i) box->_places.emplace_back(&scene.CreateObject("place", &go.transform()).transform());
    box->_portablesType = PortableType::Money;
    box->_transferSpeed = 0.2f;
    box->SetMaxItems(n);  // more than the four places: slots past the list are exercised too
    std::vector<IPortable*> items;
    for (int i = 0; i < n; ++i) items.push_back(static_cast<Money*>(pool.Get()));

    auto cycle = [&] {
        for (IPortable* item : items) box->TryAdd(item, TransferType::JumpTo);
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(box->Take(PortableType::Money));
        scene.tweens().Tick(1 / 60.f, 1 / 60.f);
    };
    for (int i = 0; i < 8; ++i) cycle();  // warm: slots made, tween slots and lists sized
    long ops = 0;
    const long before = AllocationCount();
    for (auto _ : state) {
        cycle();
        ops += 2L * n;
    }
    state.SetItemsProcessed(ops);
    state.counters["allocations_per_op"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(ops > 0 ? ops : 1);
    state.counters["ns_per_op"] =
        benchmark::Counter(static_cast<double>(ops), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContainerTryAddTake)->Arg(8)->Arg(100);

}  // namespace ts::bench
