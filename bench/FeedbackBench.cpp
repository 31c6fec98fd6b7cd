// The sound path once warm: starting the money pick-up sound (the player's event, the sounds
// handler, the audio manager's pool, the source, and the output's voice) and an audio frame of
// the shop (sounds starting, the player following its voices, taps), with heap allocations.
// The output is OpenAL on its null device when OpenAL can open it, else none (counted only).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "app/GameSession.h"
#include "app/audio/AudioPlayer.h"
#include "app/desktop/OpenAlOutput.h"
#include "feedback/AudioManager.h"
#include "feedback/SoundsHandler.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "world/Container.h"
#include "world/Player.h"

namespace ts::bench {
namespace {

constexpr float kStep = 1.0f / 60.0f;

struct HeardShop {
    std::unique_ptr<GameSession> session;
    std::unique_ptr<AudioOutput> speakers;
    std::unique_ptr<AudioPlayer> audio;
    Player* player = nullptr;
    Container* stack = nullptr;
    AudioManager* manager = nullptr;

    HeardShop() {
        Log::SetMinimumLevel(LogLevel::Error);
        // A device that mixes but plays nowhere, unless the caller chose one.
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        Options options;
        options.noSave = true;
        std::string error;
        session = StartGameSession(options, error);
        if (!session) return;
        speakers = OpenOpenAlOutput(error);
        if (speakers && !speakers->Load(session->sounds, error)) speakers.reset();
        audio = std::make_unique<AudioPlayer>(*session->scene, session->sounds, speakers.get());
        Scene& scene = *session->scene;
        player = scene.FindObjectOfType<Player>();
        stack = player ? player->PlayerInventory.Get() : nullptr;
        if (SoundsHandler* sounds = scene.FindObjectOfType<SoundsHandler>()) manager = sounds->_audioManager.Get();
        for (int i = 0; i < 120; ++i) scene.Step(kStep);
    }
    ~HeardShop() {
        audio.reset();
        speakers.reset();
    }
    bool Ready(benchmark::State& state) {
        if (player && stack && manager) return true;
        state.SkipWithError("the shop has no player, stack or sounds");
        return false;
    }
    Scene& scene() { return *session->scene; }
};

// One money pick-up heard: from the player's event to the output's voice.
void BM_StartMoneyPickUpSound(benchmark::State& state) {
    HeardShop shop;
    if (!shop.Ready(state)) return;
    Clock& clock = shop.scene().clock();
    // The first pick-ups of a game move the tutorial on, which builds what it shows next: not
    // the sound's cost.
    for (int i = 0; i < 10; ++i) {
        clock.unscaledTime += 1.0;
        shop.player->MoneyCollected.Raise();
        shop.scene().Step(kStep);
    }
    long allocations = 0;
    for (auto _ : state) {
        // A second later every earlier pick-up has ended, as between the stacks of a desk's tray.
        clock.unscaledTime += 1.0;
        const long before = AllocationCount();
        shop.player->MoneyCollected.Raise();
        allocations += AllocationCount() - before;
    }
    state.counters["allocs_per_start"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["pool"] = benchmark::Counter(static_cast<double>(shop.manager->ControllerCount()));
    state.counters["device"] = benchmark::Counter(shop.speakers ? 1 : 0);
}
BENCHMARK(BM_StartMoneyPickUpSound)->Unit(benchmark::kMicrosecond);

// A busy frame's audio: a toy on, a toy off and money picked up (three sounds, three taps)
// and the player following its voices. The scene's step in between is neither timed nor counted:
// customers arriving allocate for reasons of their own.
void BM_AudioFrameOfTheShop(benchmark::State& state) {
    HeardShop shop;
    if (!shop.Ready(state)) return;
    auto frame = [&shop] {
        shop.stack->ItemArrived.Raise(nullptr, shop.stack);
        shop.stack->ItemRemoved.Raise(nullptr, shop.stack);
        shop.player->MoneyCollected.Raise();
        shop.audio->Update();
    };
    // A second of such frames first: the pool grows to what overlaps (making players is the
    // one thing allowed to allocate), then stays.
    for (int i = 0; i < 60; ++i) {
        frame();
        shop.scene().Step(kStep);
    }
    const size_t warmPool = shop.manager->ControllerCount();
    long allocations = 0;
    long quietFrames = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        const long made = AllocationCount() - before;
        allocations += made;
        quietFrames += made == 0;
        shop.scene().Step(kStep);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
    state.counters["frames_without_alloc_pct"] = benchmark::Counter(100.0 * static_cast<double>(quietFrames) / frames);
    state.counters["pool_growth"] = benchmark::Counter(static_cast<double>(shop.manager->ControllerCount() - warmPool));
    state.counters["pool"] = benchmark::Counter(static_cast<double>(shop.manager->ControllerCount()));
    state.counters["voices"] = benchmark::Counter(static_cast<double>(shop.audio->ActiveVoices()));
}
BENCHMARK(BM_AudioFrameOfTheShop)->Unit(benchmark::kMicrosecond)->Iterations(3600)->UseManualTime();

}  // namespace
}  // namespace ts::bench
