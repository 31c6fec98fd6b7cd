#pragma once
// The desktop's audio output through OpenAL: a fixed set of sources (voices) over one buffer
// per clip.
#include <memory>
#include <string>

#include "app/audio/AudioOutput.h"

namespace ts {

// Opens the default audio device; null with `error` set when there is none or it fails, and
// the game then plays silently.
std::unique_ptr<AudioOutput> OpenOpenAlOutput(std::string& error);

}  // namespace ts
