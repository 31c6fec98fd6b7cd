#pragma once
// The game's own shop (content/scene.json, or a scene folder laid out like content/) loaded into
// a fresh scene with memory preferences, the random generator seeded, and optionally the
// autopilot playing it: what the headless runner does, for tests to step and watch frame by
// frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameStats.h"
#include "app/audio/SoundBank.h"
#include "autopilot/Autopilot.h"
#include "persistence/LoadingScreen.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/media/AudioSource.h"
#include "TestSupport.h"

namespace ts::test {


inline std::string ShopSceneFile() { return std::string(TOYSHOP_CONTENT_DIR) + "/scene.json"; }

struct ShopRun {
    static constexpr float kStep = 1.0f / 60.0f;

    // `frameTime`: the fixed step of every frame, as the headless runner's --step; `sceneFile`:
    // the scene to load, its sounds in the folder beside it.
    explicit ShopRun(uint64_t seed = 7, bool withBot = true, float frameTime = kStep,
                     const std::string& sceneFile = ShopSceneFile())
        : step(frameTime) {
        Random::Global().Seed(seed);
        // Tests that tap the screen themselves play as a player who answered the consent
        // window on an earlier day; the bot answers it itself.
        if (!withBot) scene.preferences().SetInt("IsPrivacyAccept", 1);
        std::vector<std::string> problems;
        const std::string folder = std::filesystem::path(sceneFile).parent_path().string();
        SoundBank::LoadFolder(folder + "/sounds", problems).RegisterLengths(scene.System<AudioClips>());
        for (const std::string& p : problems) ADD_FAILURE() << p;
        LoadSceneFile(scene, sceneFile);
        stats = std::make_unique<GameStats>(scene);
        if (withBot) bot = std::make_unique<Autopilot>(scene, seed);
    }
    ~ShopRun() {
        bot.reset();
        stats.reset();
    }

    void Frame() {
        if (bot) bot->Tick();
        scene.Step(step);
        stats->Tick();
    }
    void Seconds(double s) {
        const long frames = static_cast<long>(s / step + 0.5);
        for (long i = 0; i < frames; ++i) Frame();
    }
    double Now() const { return scene.clock().unscaledTime; }
    // Steps until the loading cover is down (the shop takes no touches before).
    void PastLoading() {
        const LoadingScreen* cover = scene.FindObjectOfType<LoadingScreen>(true);
        for (int i = 0; i < 600 && cover && cover->gameObject().activeInHierarchy(); ++i) Frame();
    }
    // Before the first frame: a player whose guided first play is over, so the constructor's
    // first opening is an ordinary one.
    void AsReturningPlayer() {
        scene.preferences().SetInt("Tutorial_stages", 7);
        scene.preferences().SetInt("IsBlueTutorialFinished", 1);
    }

    float step;
    Scene scene;
    std::unique_ptr<GameStats> stats;
    std::unique_ptr<Autopilot> bot;
    LogCapture logged{LogLevel::Warning};
    std::vector<std::string>& warnings = logged.lines;
};

}  // namespace ts::test
