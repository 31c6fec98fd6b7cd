#pragma once
// One game: the scene loaded from its file, the player's saved progress attached, the random
// generator seeded. The window, the web page and the headless runner all start from here.
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/audio/SoundBank.h"
#include "platform/Scene.h"

namespace ts {

struct GameSession {
    std::unique_ptr<Scene> scene;
    std::string sceneFile;
    std::string saveFile;  // empty when progress stays in memory
    // Why the store at saveFile had to start afresh (moved aside as damaged); empty otherwise.
    std::string saveProblem;
    // The clips in the "sounds" folder next to the scene file; their lengths are known to the
    // scene whether or not anything is heard.
    SoundBank sounds;
};

// Renames `file` (and its journal files) to the first `<file>.old-N` whose names are all free;
// true when there was nothing to move or it moved. Anything but a regular file is left alone.
bool MoveSaveAside(const std::string& file, std::string& error);

// Builds the session; on failure returns nullptr with one line in `error` (bad scene file,
// unusable save folder).
std::unique_ptr<GameSession> StartGameSession(const Options& options, std::string& error);

}  // namespace ts
