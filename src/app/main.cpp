// toyshop: the game. A window when there is a display; headless otherwise or when asked.
#include <iostream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/desktop/DesktopApp.h"

// Parses the options and hands over to one runner, whose result becomes the exit code. Bad options
// and escaped standard exceptions give 2, help gives 0.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ts::ParseOptions(args, error);
    if (!options) {
        std::cerr << "toyshop: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << ts::UsageText();
        return 0;
    }
    try {
        // Tested before headless and the display check, so a screenshot request wins over both.
        if (!options->screenshot.empty()) {
            // Without an explicit time the picture is taken at 0 seconds, not at the options'
            // default.
            if (!options->secondsGiven) options->seconds = 0;
            return ts::RunScreenshot(*options, std::cout, std::cerr);
        }
        if (options->headless) return ts::RunHeadless(*options, std::cout, std::cerr);
        if (!ts::DisplayAvailable()) {
            std::cerr << "toyshop: no display to open a window on; the autopilot plays headless instead "
                         "(see --help for --headless, --bot and their options)\n";
            // Set before RunHeadless so that the autopilot plays even when it wasn't asked for.
            options->bot = true;
            return ts::RunHeadless(*options, std::cout, std::cerr);
        }
        return ts::RunWindow(*options, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "toyshop: " << e.what() << "\n";
        return 2;
    }
}
