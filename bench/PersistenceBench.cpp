// The start of a saved game on the game's own shop: every zone bought again, every part owned,
// every shelf and desk filled, the five colours rebuilt and the upgrades applied, timed from
// the first frame until the loading cover is down (restore_work_ms: the restore's own share).
// The same start with an empty save shows what the frames cost without anything to restore.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <string>

#include "constructor/ToyPartButton.h"
#include "persistence/LoadingScreen.h"
#include "persistence/SaveLoadSystem.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "world/ZonesHandler.h"

namespace ts::bench {
namespace {

constexpr float kStep = 1.0f / 60.0f;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Everything a long play can have stored, for whatever the shop's content holds.
void FillFullSave(Scene& scene) {
    Preferences& prefs = scene.preferences();
    prefs.SetInt("Player_money", 250000);
    if (const ZonesHandler* zones = scene.FindObjectOfType<ZonesHandler>()) {
        std::vector<int> all;
        for (size_t i = 0; i < zones->_allBuyZone.size(); ++i) all.push_back(static_cast<int>(i));
        prefs.SetString("Bought_zones", SaveLoadSystem::FormatList(all));
    }
    std::string parts;
    for (const ToyPartButton* b : scene.FindObjectsOfType<ToyPartButton>(true)) parts += std::to_string(b->SaveId()) + "-";
    prefs.SetString("Unlocked_parts", parts);
    prefs.SetInt("Tutorial_stages", 7);
    for (int shelf = 1; shelf <= 40; ++shelf) prefs.SetInt(std::to_string(shelf), 8);
    for (int desk = 1; desk <= 10; ++desk) prefs.SetInt("CashMachine-" + std::to_string(desk), 12);
    // Every upgrade the popup starts with at its last level (carriers' panels come with their
    // zones, under labels only known then).
    if (const UpgradesPopup* popup = scene.FindObjectOfType<UpgradesPopup>(true))
        for (const Ref<UpgradePanel>& p : popup->UpgradePanels)
            if (const UpgradePanel* panel = p.Get())
                prefs.SetInt(SaveLoadSystem::UpgradeKey(*panel), panel->LevelCount() + 1);
}

void Restore(benchmark::State& state, bool fullSave) {
    Log::SetMinimumLevel(LogLevel::Error);
    long frames = 0;
    size_t objects = 0;
    double work = 0.0;
    double cpu = 0.0;
    for (auto _ : state) {
        Random::Global().Seed(7);
        auto scene = std::make_unique<Scene>();
        LoadSceneFile(*scene, std::string(TOYSHOP_CONTENT_DIR) + "/scene.json");
        if (fullSave) FillFullSave(*scene);
        const SaveLoadSystem* save = scene->FindObjectOfType<SaveLoadSystem>();
        const LoadingScreen* cover = scene->FindObjectOfType<LoadingScreen>();
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = ThreadCpuSeconds();
        long n = 0;
        while (n < 600 && (!save || !save->IsRestoreDone() || !save->IsUpgradeRestoreDone() ||
                           (cover && cover->gameObject().activeInHierarchy()))) {
            scene->Step(kStep);
            ++n;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        cpu += ThreadCpuSeconds() - cpu0;
        frames += n;
        objects = scene->ObjectCount();
        if (save) work += save->RestoreWorkSeconds();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / iterations);
    state.counters["simulated_s"] = benchmark::Counter(static_cast<double>(frames) * kStep / iterations);
    state.counters["objects"] = benchmark::Counter(static_cast<double>(objects));
    // The same span in this thread's processor time, which other programs on the machine do not
    // stretch as they stretch wall time.
    state.counters["cpu_ms"] = benchmark::Counter(1000.0 * cpu / iterations);
    // The restore's own work, without the frames it runs in.
    state.counters["restore_work_ms"] = benchmark::Counter(1000.0 * work / iterations);
    Log::SetMinimumLevel(LogLevel::Debug);
}

void BM_RestoreFullShop(benchmark::State& state) { Restore(state, true); }
void BM_StartWithEmptySave(benchmark::State& state) { Restore(state, false); }

BENCHMARK(BM_RestoreFullShop)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_StartWithEmptySave)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

}  // namespace
}  // namespace ts::bench
