// Fuzz target: arbitrary bytes as a scene file. Any input must load or be refused with a
// SceneLoadError; nothing else may escape, crash or trip a sanitizer.
#include <string_view>

#include "FuzzSupport.h"
#include "platform/SceneLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ts::fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ts::Scene scene;
    try {
        // Includes resolve against a folder that does not exist: raw text reaches no other file.
        const ts::Json doc = ts::ParseSceneText(text, "/nonexistent-toyshop-fuzz/scene.json");
        ts::LoadSceneJson(scene, doc, "/nonexistent-toyshop-fuzz/scene.json");
    } catch (const ts::SceneLoadError&) {
        return 0;
    }
    ts::fuzz::StepBriefly(scene);
    return 0;
}
