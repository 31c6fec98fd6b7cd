// Engine core costs: Update dispatch, routine resume, event raise, Instantiate, and heap
// allocations in a steady frame (counted by replacing the global allocator).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/Event.h"
#include "platform/Fields.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Tween.h"

namespace ts::bench {

// Counts its updates and lists two fields, a number and a reference. The update is the small piece
// of work behind the dispatch timing; the fields give the prefab's parts some data of their own,
// with _link pointing back to the prefab's root.
class Ticker : public Component {
    TS_COMPONENT(Ticker)
public:
    int ticks = 0;
    float _speed = 1;
    Ref<Transform> _link;
    void Fields(FieldSink& f) override {
        f("_speed", _speed);
        f("_link", _link);
    }
    void Update() override { ticks += 1; }
};
TS_REGISTER_COMPONENT(Ticker)

class Idle : public Component {
    TS_COMPONENT(Idle)
};
TS_REGISTER_COMPONENT(Idle)

static void BM_UpdateDispatchPerComponent(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject& o = scene.CreateObject("t");
        o.AddComponent<Ticker>();
        o.AddComponent<Idle>();  // has no Update: must cost nothing per frame
    }
    // One step ahead of the timing takes in whatever the new components do on their first frame.
    scene.Step(1 / 60.f);
    for (auto _ : state) scene.Step(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
    // items_per_second counts components: 1e9 / it is the nanoseconds per component.
}
BENCHMARK(BM_UpdateDispatchPerComponent)->Arg(10000);

// Never finishes: each resume runs to the next co_await and waits again, so the number of live
// routines stays the same for the whole run.
Routine Loop() {
    while (true) co_await NextFrame();
}

static void BM_RoutineResume(benchmark::State& state) {
    Scene scene;
    auto* owner = scene.CreateObject("o").AddComponent<Idle>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) owner->StartRoutine(Loop());
    // Ticks the routines alone, without the rest of Step, and so has to move the frame count on by
    // hand.
    for (auto _ : state) scene.routines().Tick(), ++scene.clock().frameCount;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResume)->Arg(1000);

static void BM_EventRaise10Listeners(benchmark::State& state) {
    Event<int> e;
    int sum = 0;
    for (int i = 0; i < 10; ++i) e.Add([&sum](int v) { sum += v; });
    for (auto _ : state) {
        e.Raise(1);
        // Keeps the compiler from dropping the sum, and with it the work of the listeners.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EventRaise10Listeners);

static void BM_Instantiate20ObjectPrefab(benchmark::State& state) {
    Scene scene;
    GameObject& root = scene.CreateObject("Prefab", &scene.PrefabRoot());
    Transform* parent = &root.transform();
    for (int i = 0; i < 19; ++i) {
        GameObject& child = scene.CreateObject("part" + std::to_string(i), parent);
        auto* t = child.AddComponent<Ticker>();
        t->_link = &root.transform();
        // Every fourth child becomes the parent of the next ones: part0 to part3 hang below the
        // root, part4 to part7 below part3, and so on down to part18 below part15. With the root
        // that makes 20 objects, reaching five levels below it.
        if (i % 4 == 3) parent = &child.transform();
    }
    for (auto _ : state) {
        GameObject& copy = scene.Instantiate(root);
        // Just the copying is timed. The destroyed copy is flushed within the pause, so copies
        // don't pile up and later iterations meet the same scene.
        state.PauseTiming();
        scene.Destroy(copy);
        scene.FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate20ObjectPrefab);

// A busy steady frame: components updating, routines waiting, tweens looping.
static void BM_SteadyFrameAllocations(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 1000; ++i) {
        GameObject& o = scene.CreateObject("o");
        auto* t = o.AddComponent<Ticker>();
        t->StartRoutine(Loop());
        // Loops without end, so the number of running tweens doesn't fall while frames are
        // measured.
        scene.tweens().LocalMove(o.transform(), {1, 0, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 120; ++i) scene.Step(1 / 60.f);  // warm up
    long frames = 0;
    const long before = AllocationCount();
    for (auto _ : state) {
        scene.Step(1 / 60.f);
        ++frames;
    }
    // Taken before the counters map is touched, as adding a key there may allocate.
    const long allocations = AllocationCount() - before;
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace ts::bench
