#pragma once
// The command line.
#include <optional>
#include <string>
#include <vector>

namespace ts {

struct Options {
    bool headless = false;
    bool help = false;
    double seconds = 60.0;
    double step = 1.0 / 60.0;
    uint64_t seed = 1;
    std::string scene;   // empty: the game's own scene
    std::string save;    // empty: the user's data folder
    bool noSave = false;
    std::string report;  // empty: toyshop-report.json in the current folder
    bool secondsGiven = false;
    std::string screenshot;  // write one frame as a PNG and exit
    bool fresh = false;      // start over, moving the old save aside
    bool bot = false;        // the autopilot plays (headless runs)
    int renderFrames = 1;    // screenshots: frames drawn (and timed) before the picture
    std::string terminal;    // screenshots: stand on this colour's conveyor terminal (blue, red, ...)
    int ownedParts = 0;      // with terminal: parts of each kind owned, as a restored save has them
    std::string open;        // screenshots: then bring up this window (consent, rating, settings, ...)
};

// Parses argv. On a bad option returns nullopt and sets `error` to one line saying what is wrong.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// The windows --open brings up, in the words it takes.
const std::vector<std::string>& OpenableWindows();

// Where the game keeps the player's progress: $XDG_DATA_HOME/toyshop, else ~/.local/share/toyshop.
// Neither set (to an absolute path): nullopt, with the reason in `error`.
std::optional<std::string> DefaultSaveFile(std::string& error);
// The scene file shipped with the game.
std::string DefaultSceneFile();

}  // namespace ts
