// Booster costs: a frame with all three screen boosters running (three countdowns, three timer
// labels, the money countdown, the character's boosts) and a frame of idle buttons cycling in
// and out with their slide tweens. Neither may allocate.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "boosters/Booster.h"
#include "boosters/BoosterVisual.h"
#include "boosters/Boosters.h"
#include "boosters/OfferWindow.h"
#include "platform/Scene.h"
#include "platform/TweenAnimation.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/physics/ThirdPersonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "world/Container.h"
#include "world/Player.h"

namespace ts::bench {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Builds by hand the scene the boosters need: a player with the components wired to it, one button
// object per booster type, and the offer window. The player and the booster root stay inactive
// until their fields are set, so their components first become active with the references in
// place.
struct BoosterScreen {
    Scene scene;
    Boosters* boosters = nullptr;
    OfferWindow* window = nullptr;
    std::vector<Booster*> buttons;

    explicit BoosterScreen(float showTime) {
        GameObject& p = scene.CreateObject("Player");
        p.SetActive(false);
        auto* stack = p.AddComponent<Container>();
        stack->_isPlayerContainer = true;
        auto* inputs = p.AddComponent<StarterAssetsInputs>();
        auto* controller = p.AddComponent<ThirdPersonController>();
        auto* player = p.AddComponent<Player>();
        player->PlayerInventory = stack;
        player->_thirdPersonController = controller;
        player->_starterAssetsInputs = inputs;
        p.SetActive(true);

        GameObject& root = scene.CreateObject("Boosters");
        root.SetActive(false);
        // Each button gets its own image, shadow, icon, timer and label, all below the inactive
        // root. The order here is also the order of the buttons vector, and so the order in which
        // RunAll starts them.
        for (BoosterType type : {BoosterType::SpeedBooster, BoosterType::MoneyBooster, BoosterType::StackBooster}) {
            GameObject& b = scene.CreateObject(EnumName(type), &root.transform());
            auto* image = b.AddComponent<Image>();
            auto* shadow = b.AddComponent<Shadow>();
            b.AddComponent<Button>();
            auto* visual = b.AddComponent<BoosterVisual>();
            auto* booster = b.AddComponent<Booster>();
            booster->_boosterType = type;
            booster->_boosterVisual = visual;
            visual->_mainImage = image;
            visual->_shadow = shadow;
            GameObject& icon = scene.CreateObject("Icon", &b.transform());
            visual->_boosterImage = icon.AddComponent<Image>();
            icon.AddComponent<TweenAnimation>();
            visual->_boosterIcon = &icon.transform();
            visual->_timerText = scene.CreateObject("Timer", &b.transform()).AddComponent<Text>();
            visual->_boosterText = scene.CreateObject("Label", &b.transform()).AddComponent<Text>();
            visual->_rewardicon = &scene.CreateObject("Reward", &b.transform());
            visual->_refreshButton = &scene.CreateObject("Refresh", &b.transform());
            buttons.push_back(booster);
        }
        GameObject& w = scene.CreateObject("Offer", &root.transform());
        window = w.AddComponent<OfferWindow>();
        window->_popup = &scene.CreateObject("Panel", &w.transform()).transform();
        window->_getButton = scene.CreateObject("Get", &w.transform()).AddComponent<Button>();
        window->_exitButton = scene.CreateObject("Exit", &w.transform()).AddComponent<Button>();
        boosters = root.AddComponent<Boosters>();
        for (Booster* b : buttons) boosters->_uiBoosters.push_back(b);
        boosters->_offerWindow = window;
        // The delay range is the same for both benchmarks; the show time is passed in, 5 when the
        // boosters run and 0.5 when the buttons idle.
        boosters->_minTimeDelay = 1.0f;
        boosters->_maxTimeDelay = 2.0f;
        boosters->_timeToShowBooster = showTime;
        boosters->_showOffset = {80, 0, 0};
        boosters->_hideOffset = {-200, 0, 0};
        boosters->_isRewardedAvailable = true;
        root.SetActive(true);
        // Takes the place of a real ad: the reward callback is called before the request returns,
        // so a press on Get needs no ad to finish.
        boosters->AddRewardedAdRequestListener([](int, const std::string&, const std::function<void()>& cb) { cb(); });
        scene.Step(kFrame);
    }

    // Starts the boosters one after another by the player's own route: show the offer, press Get,
    // let the window close. The duration is set before the press, so it is in place when the
    // booster starts. A million minutes is 60 million seconds, or 3.6 billion frames of 1/60 s;
    // the 40 frames between offers are two thirds of a second.
    void RunAll() {
        for (Booster* b : buttons) {
            b->_durationMinutes = 1000000;  // outlasts any run of the benchmark
            boosters->ShowOffer(*b);
            window->OnGetPressed();
            for (int i = 0; i < 40; ++i) scene.Step(kFrame);  // the window closes before the next offer
        }
    }
};

void BM_FrameWithThreeBoostersRunning(benchmark::State& state) {
    BoosterScreen screen(5.0f);
    screen.RunAll();
    // With a booster missing, the frame would be cheaper than the one this benchmark is named for.
    // SkipWithError marks the run as failed, and the timed loop then does no iterations.
    if (!screen.boosters->AreAllBoostersActive()) state.SkipWithError("every booster should be running");
    for (int i = 0; i < 120; ++i) screen.scene.Step(kFrame);
    // Read after the setup and the 120 settling frames, so building the scene doesn't show up in
    // the result.
    const long before = AllocationCount();
    for (auto _ : state) screen.scene.Step(kFrame);
    // The right side of the assignment is evaluated first, so the allocation count is read before
    // the map can allocate for its new key. One stray allocation in 1000 frames still shows, as
    // 0.001.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWithThreeBoostersRunning);

// No offer is pressed here, so the buttons stay in their idle cycle for the whole run.
void BM_FrameWithIdleButtonsCycling(benchmark::State& state) {
    BoosterScreen screen(0.5f);  // short show time: slides and growth happen often
    // Ten seconds of scene time, long against delays of 1 to 2 and a show time of 0.5.
    for (int i = 0; i < 600; ++i) screen.scene.Step(kFrame);  // growth has reached its cap
    const long before = AllocationCount();
    for (auto _ : state) screen.scene.Step(kFrame);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWithIdleButtonsCycling);

}  // namespace
}  // namespace ts::bench
