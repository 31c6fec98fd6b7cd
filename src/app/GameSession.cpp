/*
 * Builds a ready-to-run game from the command options: it seeds the random generators, attaches
 * the saved progress, loads the sounds and then the scene. The order matters, because objects may
 * draw random numbers, read preferences or ask for clip lengths while the scene loads. A step that
 * cannot be done without fills `error` and returns null, which drops the half-built session.
 * Missing sounds and a save that had to start afresh are only reported.
 */
#include "app/GameSession.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/SqlitePreferences.h"
#include "persistence/SaveLoadSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Analytics.h"
#include "platform/media/AudioSource.h"

namespace ts {

// An empty `aside` after success means there was no save to move, so nothing is logged.
bool MoveSaveAside(const std::string& file, std::string& error) {
    std::string aside;
    if (const std::string problem = SqlitePreferences::MoveAside(file, "old", &aside); !problem.empty()) {
        error = "cannot move the old save " + file + " aside: " + problem;
        return false;
    }
    if (!aside.empty()) Log::Info("started afresh; the old save is kept as " + aside);
    return true;
}

std::unique_ptr<GameSession> StartGameSession(const Options& options, std::string& error) {
    auto session = std::make_unique<GameSession>();
    session->scene = std::make_unique<Scene>();
    Scene& scene = *session->scene;
    Random::Global().Seed(options.seed);
    // Raises the clock's cap to the requested step but never lowers it: a cap of 0.1 with a step
    // of 0.25 becomes 0.25, while a step of 0.02 leaves 0.1 alone.
    scene.clock().maximumDeltaTime = std::max(scene.clock().maximumDeltaTime, static_cast<float>(options.step));

    // The stand-in ad network draws its fills from the run's seed.
    scene.System<AdNetwork>().Seed(options.seed);
    // With saving off, saveFile stays empty, and neither a preference store nor an analytics file
    // is set.
    if (!options.noSave) {
        // A path given in the options wins over the default one. DefaultSaveFile writes the reason
        // into `error` itself when it finds no place.
        if (!options.save.empty()) {
            session->saveFile = options.save;
        } else if (auto file = DefaultSaveFile(error)) {
            session->saveFile = *file;
        } else {
            return nullptr;
        }
        // Has to come before the store is opened, or the old progress would be read and used.
        if (options.fresh && !MoveSaveAside(session->saveFile, error)) return nullptr;
        std::string report;
        auto prefs = SqlitePreferences::Open(session->saveFile, &report);
        if (!prefs) {
            error = report + " (use --no-save to play without saving)";
            return nullptr;
        }
        // A store that opened may still have something to report; the text is kept until the scene
        // exists and can show it.
        session->saveProblem = report;
        scene.SetPreferences(std::move(prefs));
        // Analytics go to the player's data folder, beside the progress.
        scene.System<Analytics>().SetOutputFile(
            (std::filesystem::path(session->saveFile).parent_path() / "analytics.jsonl").string());
    }

    session->sceneFile = options.scene.empty() ? DefaultSceneFile() : options.scene;
    // Before the scene loads, so a source that plays as it wakes knows its clip's length.
    std::vector<std::string> problems;
    session->sounds = SoundBank::LoadBeside(session->sceneFile, problems);
    // A problem with sounds is no reason to refuse the game, so it ends as a warning.
    for (const std::string& p : problems) Log::Warning(p);
    session->sounds.RegisterLengths(scene.System<AudioClips>());
    // Only SceneLoadError is turned into an error line; another exception goes on to the caller.
    try {
        LoadSceneFile(scene, session->sceneFile);
    } catch (const SceneLoadError& e) {
        error = e.what();
        return nullptr;
    }
    // The store already logged why it started afresh; the window says it too.
    if (!session->saveProblem.empty())
        if (SaveLoadSystem* save = scene.FindObjectOfType<SaveLoadSystem>(true)) save->ReportDamagedStore(session->saveProblem);
    return session;
}

}  // namespace ts
