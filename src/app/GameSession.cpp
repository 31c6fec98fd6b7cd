#include "app/GameSession.h"

#include <filesystem>

#include "app/SqlitePreferences.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"

namespace ts {

std::unique_ptr<GameSession> StartGameSession(const Options& options, std::string& error) {
    auto session = std::make_unique<GameSession>();
    session->scene = std::make_unique<Scene>();
    Scene& scene = *session->scene;
    Random::Global().Seed(options.seed);
    scene.clock().maximumDeltaTime = std::max(scene.clock().maximumDeltaTime, static_cast<float>(options.step));

    if (!options.noSave) {
        session->saveFile = options.save.empty() ? DefaultSaveFile() : options.save;
        std::string report;
        auto prefs = SqlitePreferences::Open(session->saveFile, &report);
        if (!prefs) {
            error = "cannot keep progress in " + session->saveFile + ": " + report + " (use --no-save to play without saving)";
            return nullptr;
        }
        scene.SetPreferences(std::move(prefs));
    }

    session->sceneFile = options.scene.empty() ? DefaultSceneFile() : options.scene;
    try {
        LoadSceneFile(scene, session->sceneFile);
    } catch (const SceneLoadError& e) {
        error = e.what();
        return nullptr;
    }
    return session;
}

}  // namespace ts
