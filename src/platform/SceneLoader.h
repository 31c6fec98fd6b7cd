#pragma once
// Scene and prefab files (JSON):
//
// {
//   "layers": {"Player": 3, "Customer": 6},          optional names for layer numbers
//   "objects": [ OBJECT, ... ],                       the live scene
//   "prefabs": [ OBJECT, ... ],                       templates: loaded once, copied by Instantiate
//   "include": ["other.json", ...]                    further files merged in (paths relative,
//                                                     inside the first file's folder)
// }
// OBJECT = {"id": "stable-id", "name": "Shelf", "active": true, "layer": "Player" | 3,
//           "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//           "components": [{"type": "Container", "enabled": true, "_maxItems": 5, ...}],
//           "children": [OBJECT, ...]}
// References between objects are written as the target's id. Ids are unique across all files.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Fields.h"

namespace ts {

class Scene;

// What went wrong, naming the file, the object path, the component and the field.
struct SceneLoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Loads into `scene` and wakes what is active. Throws SceneLoadError; on error the scene may
// hold part of the file and should be discarded.
void LoadSceneFile(Scene& scene, const std::string& path);
// Includes in `document` are read relative to `sourceName`'s folder.
void LoadSceneJson(Scene& scene, const Json& document, const std::string& sourceName);
// Parses scene text with the same limits and messages as a file (naming `sourceName`).
Json ParseSceneText(std::string_view text, const std::string& sourceName);

// A readable dump of the live hierarchy and every component's fields.
Json DumpScene(Scene& scene);

}  // namespace ts
