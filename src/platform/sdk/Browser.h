#pragma once
// Opening a web page in the system's browser. Only http and https addresses are passed on; the
// front end supplies the launcher (on the desktop it starts the system's opener without a shell,
// on the web it opens a tab). Without a launcher the request is only counted.
#include <functional>
#include <string>
#include <string_view>

namespace ts {

namespace Browser {

// Returns true when the launcher took the address.
using Launcher = std::function<bool(const std::string& url)>;
void SetLauncher(Launcher launcher);

// http:// or https:// followed by a host, with no spaces or control characters anywhere.
bool IsWebAddress(std::string_view url);

// Refuses (with one log line, which does not repeat the address) anything that is not a web
// address; otherwise hands it to the launcher.
bool OpenUrl(std::string_view url);

// Addresses accepted so far (tests and the run report read it).
int OpenedCount();

}  // namespace Browser

}  // namespace ts
