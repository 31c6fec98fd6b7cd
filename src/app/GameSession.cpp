#include "app/GameSession.h"

#include <filesystem>

#include "app/SqlitePreferences.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"

namespace ts {

bool MoveSaveAside(const std::string& file, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;  // nothing to keep
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = file + ".old-" + std::to_string(n);
        if (fs::exists(aside, ec)) continue;
        fs::rename(file, aside, ec);
        if (ec) {
            error = "cannot move the old save " + file + " aside: " + ec.message();
            return false;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            if (fs::exists(file + suffix, ec)) fs::rename(file + suffix, aside + suffix, ec);
        }
        Log::Info("started afresh; the old save is kept as " + aside);
        return true;
    }
    error = "too many old saves next to " + file;
    return false;
}

std::unique_ptr<GameSession> StartGameSession(const Options& options, std::string& error) {
    auto session = std::make_unique<GameSession>();
    session->scene = std::make_unique<Scene>();
    Scene& scene = *session->scene;
    Random::Global().Seed(options.seed);
    scene.clock().maximumDeltaTime = std::max(scene.clock().maximumDeltaTime, static_cast<float>(options.step));

    if (!options.noSave) {
        session->saveFile = options.save.empty() ? DefaultSaveFile() : options.save;
        if (options.fresh && !MoveSaveAside(session->saveFile, error)) return nullptr;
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
