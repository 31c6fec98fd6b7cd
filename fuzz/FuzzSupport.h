#pragma once
// Shared by the fuzz targets: quiet logging and a short run of the loaded scene.
#include <cstddef>
#include <cstdint>

#include "platform/Log.h"
#include "platform/Scene.h"

namespace ts::fuzz {

// The targets load thousands of scenes; warnings about them are expected and only slow things down.
inline void QuietLogs() {
    Log::SetSink([](LogLevel, std::string_view) {});
}

// A few frames, so that what Awake and Start read from the file is used once.
inline void StepBriefly(Scene& scene, int frames = 5) {
    for (int i = 0; i < frames; ++i) scene.Step(1.0f / 60.0f);
    Log::ResetOnceKeys();
}

}  // namespace ts::fuzz
