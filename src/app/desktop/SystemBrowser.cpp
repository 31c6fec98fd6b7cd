#include "app/desktop/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "platform/sdk/Browser.h"

extern char** environ;

namespace ts {

bool OpenWithSystemOpener(const std::string& url) {
    // Checked again here: this is the one place an address reaches another program.
    if (!Browser::IsWebAddress(url)) return false;
    std::string program = "xdg-open";
    std::string argument = url;
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The opener hands the page to the browser and exits; reap it without holding up the game.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void UseSystemBrowser() { Browser::SetLauncher(OpenWithSystemOpener); }

}  // namespace ts
