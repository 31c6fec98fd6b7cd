// Toy constructor costs with every character on offer: one money change while the screen is
// open (every part button refreshes its glow and the offer is picked again per colour), an
// opening of the screen, and heap allocations in a steady frame with the screen open.
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/constructor/ConstructorScene.h"
#include "AllocationCounter.h"
#include "constructor/TerminalPopup.h"
#include "constructor/ToyPartButton.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "world/Player.h"

namespace ts::bench {
namespace {

// The 23 characters over the five toy colours, each colour with one owned head and the rest
// for sale at rising costs.
test::RigOptions EveryCharacter(bool buttonsStartInactive = false) {
    test::RigOptions o;
    o.buttonsStartInactive = buttonsStartInactive;
    o.characters.clear();
    const PortableType colours[] = {PortableType::BlueToy, PortableType::RedToy, PortableType::YellowToy,
                                    PortableType::GreenToy, PortableType::PurpleToy};
    for (int i = 0; i < static_cast<int>(PartOriginal::TestToy); ++i) {
        const PortableType colour = colours[i % 5];
        const bool owned = i < 5;
        o.characters.push_back({static_cast<PartOriginal>(i), colour, owned ? 0 : 25 * i, 10 + i, owned});
    }
    o.startMoney = 49;
    o.conveyors = 5;
    return o;
}

struct Shop {
    explicit Shop(bool buttonsStartInactive = false) {
        Log::SetMinimumLevel(LogLevel::Error);
        LoadSceneJson(scene, test::ConstructorScene{EveryCharacter(buttonsStartInactive)}.SceneJson(),
                      "bench-constructor.json");
        scene.Step(1 / 60.f);
        popup = scene.FindObjectOfType<TerminalPopup>();
        player = scene.FindObjectOfType<Player>();
        buttons = scene.FindObjectsOfType<ToyPartButton>(true).size();
    }
    void Open(PortableType type) {
        popup->Open([](Toy*) {}, type);
        for (int i = 0; i < 40; ++i) scene.Step(1 / 60.f);
    }
    Scene scene;
    TerminalPopup* popup = nullptr;
    Player* player = nullptr;
    size_t buttons = 0;
};

void BM_ConstructorMoneyChange(benchmark::State& state) {
    Shop shop;
    shop.Open(PortableType::BlueToy);
    const long before = AllocationCount();
    for (auto _ : state) {
        // Across a part's cost and back: both sides of every glow.
        shop.player->AddMoney(1);
        shop.player->TrySpend(1);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["buttons"] = static_cast<double>(shop.buttons);
    state.counters["allocs_per_change"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations() * 2);
}
BENCHMARK(BM_ConstructorMoneyChange);

void BM_ConstructorOpen(benchmark::State& state) {
    Shop shop;
    const PortableType colours[] = {PortableType::BlueToy, PortableType::RedToy};
    int i = 0;
    for (auto _ : state) {
        shop.popup->Open([](Toy*) {}, colours[i++ & 1]);
        shop.popup->Close();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConstructorOpen);

// The first opening of a terminal, when every part button wakes in the same frame. The shop
// around the constructor is stood in for by Arg(0) plain objects: a button that searched the
// whole scene paid for each of them once per button.
void BM_ConstructorFirstOpen(benchmark::State& state) {
    const int filler = static_cast<int>(state.range(0));
    size_t buttons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto shop = std::make_unique<Shop>(true);
        for (int i = 0; i < filler; ++i) shop->scene.CreateObject("filler");
        buttons = shop->buttons;
        state.ResumeTiming();
        shop->popup->Open([](Toy*) {}, PortableType::BlueToy);
        shop->scene.Step(1 / 60.f);
        state.PauseTiming();
        shop.reset();
        state.ResumeTiming();
    }
    state.counters["buttons"] = static_cast<double>(buttons);
}
BENCHMARK(BM_ConstructorFirstOpen)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_ConstructorOpenSteadyFrame(benchmark::State& state) {
    Shop shop;
    shop.Open(PortableType::BlueToy);
    for (int i = 0; i < 120; ++i) shop.scene.Step(1 / 60.f);  // popups, pulses and strips settle
    const long before = AllocationCount();
    for (auto _ : state) shop.scene.Step(1 / 60.f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ConstructorOpenSteadyFrame);

}  // namespace
}  // namespace ts::bench
