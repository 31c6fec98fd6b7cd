#pragma once
// The desktop's way to open a web page: the system's opener (xdg-open), started directly with
// the address as its one argument, never through a shell.
#include <string>

namespace ts {

// Starts the opener and returns at once; false when it could not be started.
bool OpenWithSystemOpener(const std::string& url);
// Makes the browser requests of the game go to the system's opener.
void UseSystemBrowser();

}  // namespace ts
