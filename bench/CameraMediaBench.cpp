// Steady-frame cost and allocations of the camera brain, delayed calls by name, animator
// parameters and audio sources.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "platform/Invoke.h"
#include "platform/Scene.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"

namespace ts::bench {

class Beeper : public Component {
    TS_COMPONENT(Beeper)
public:
    void Beep() { ++beeps; }
    long beeps = 0;
};
TS_INVOKABLE(Beeper, Beep)

void ReportAllocations(benchmark::State& state, long before, long iterations) {
    state.counters["allocations_per_iter"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(iterations > 0 ? iterations : 1);
}

// The game's five virtual cameras, one following a moving character, with a switch (and so a
// blend) every second.
static void BM_CameraBrainFrame(benchmark::State& state) {
    Scene scene;
    GameObject& main = scene.CreateObject("Main Camera");
    main.AddComponent<Camera>();
    main.AddComponent<CameraBrain>()->_defaultBlend = 0.5f;
    GameObject& hero = scene.CreateObject("hero");
    VirtualCamera* cams[5];
    for (int i = 0; i < 5; ++i) {
        cams[i] = scene.CreateObject("vcam").AddComponent<VirtualCamera>();
        cams[i]->transform().SetPosition({static_cast<float>(i), 5, 0});
        cams[i]->_priority = i == 0 ? 10 : 9;
    }
    cams[0]->SetFollow(&hero.transform());
    cams[0]->_damping = 0.5f;
    cams[1]->SetLookAt(&hero.transform());
    for (int i = 0; i < 120; ++i) scene.Step(1 / 60.f);
    long frames = 0;
    const long before = AllocationCount();
    for (auto _ : state) {
        hero.transform().SetPosition({static_cast<float>(frames % 100) * 0.1f, 0, 0});
        if (frames % 60 == 0) cams[1]->SetPriority(cams[1]->Priority() == 9 ? 11 : 9);
        scene.Step(1 / 60.f);
        ++frames;
    }
    ReportAllocations(state, before, frames);
}
BENCHMARK(BM_CameraBrainFrame);

// Per call: schedule by name and fire on the next frame, for a batch of components.
static void BM_InvokeScheduleAndFire(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    std::vector<Beeper*> beepers;
    for (int i = 0; i < n; ++i) beepers.push_back(scene.CreateObject("b").AddComponent<Beeper>());
    auto round = [&] {
        for (Beeper* b : beepers) Invoke(*b, "Beep", 0.0f);
        scene.Step(1 / 60.f);
    };
    for (int i = 0; i < 10; ++i) round();
    long rounds = 0;
    const long before = AllocationCount();
    for (auto _ : state) {
        round();
        ++rounds;
    }
    ReportAllocations(state, before, rounds);
    benchmark::DoNotOptimize(beepers.front()->beeps);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_InvokeScheduleAndFire)->Arg(100);

// What AnimatorStates does every frame for every agent: set existing booleans.
static void BM_AnimatorSetExistingBools(benchmark::State& state) {
    Scene scene;
    auto* a = scene.CreateObject("a").AddComponent<Animator>();
    a->SetBool("IsWalk", false);
    a->SetBool("IsHold", false);
    a->SetBool("IsAssembly", false);
    long i = 0;
    const long before = AllocationCount();
    for (auto _ : state) {
        a->SetBool("IsWalk", (i & 1) != 0);
        a->SetBool("IsHold", (i & 2) != 0);
        a->SetBool("IsAssembly", (i & 4) != 0);
        benchmark::DoNotOptimize(a->GetBool("IsHold"));
        ++i;
    }
    ReportAllocations(state, before, i);
}
BENCHMARK(BM_AnimatorSetExistingBools);

// The money pick-up path: find a source that is not playing, play a clip on it.
static void BM_AudioPoolPlay(benchmark::State& state) {
    Scene scene;
    scene.System<AudioClips>().Set("money_pick", 0.3f);
    std::vector<AudioSource*> pool;
    for (int i = 0; i < 10; ++i) {
        auto* s = scene.CreateObject("src").AddComponent<AudioSource>();
        s->clip = "money_pick";
        pool.push_back(s);
    }
    long i = 0;
    const long before = AllocationCount();
    for (auto _ : state) {
        for (AudioSource* s : pool)
            if (!s->isPlaying()) {
                s->Play();
                break;
            }
        if (++i % 4 == 0) scene.Step(1 / 60.f);
    }
    ReportAllocations(state, before, i);
}
BENCHMARK(BM_AudioPoolPlay);

}  // namespace ts::bench
