// toyshop: the game. Without a window (not built yet, or no display) it plays headless.
#include <iostream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/Options.h"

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
        if (!options->headless)
            std::cerr << "toyshop: this build has no window yet; playing headless (see --help)\n";
        return ts::RunHeadless(*options, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "toyshop: " << e.what() << "\n";
        return 2;
    }
}
