#pragma once
// The desktop front end: a GLFW window with OpenGL 3.3, the measured frame loop, pointer and
// keyboard input, and one-frame screenshots.
#include <iosfwd>

#include "app/Options.h"

namespace ts {

// Exit codes: 0 done, 2 no display / no GL context / bad input.
int RunWindow(const Options& options, std::ostream& out, std::ostream& err);
int RunScreenshot(const Options& options, std::ostream& out, std::ostream& err);

// True when a window could be opened here (a display is set and GLFW starts).
bool DisplayAvailable();

}  // namespace ts
