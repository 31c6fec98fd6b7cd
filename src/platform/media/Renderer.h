#pragma once
// Base of the drawable components: which mesh, drawn with which material. The renderer draws
// with `sharedMaterial` while one is set; otherwise with its own `material` values. Asking for
// material() (to change it) gives the renderer its own copy of what it showed, so changing one
// toy's colour leaves every other renderer of the shared material alone. Disabled renderers are
// not drawn.
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/media/Material.h"

namespace ts {

// "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; other names are procedural meshes
// the front end builds.
bool IsPrimitiveMesh(std::string_view mesh);

class Renderer : public Component {
public:
    std::string mesh = "Cube";
    Ref<Material> sharedMaterial;
    MaterialData ownMaterial;  // the renderer's own values (file field "material")
    bool castShadows = true;

    void Fields(FieldSink& f) override;

    // What the renderer draws with now.
    const MaterialData& EffectiveMaterial() const;
    // The renderer's own values, copied from the shared material (which is then let go) the
    // first time; change them freely.
    MaterialData& material();
    // Draws with `m` from now on; nullptr goes back to the renderer's own values.
    void SetSharedMaterial(Material* m) { sharedMaterial = m; }
    bool UsesSharedMaterial() const { return static_cast<bool>(sharedMaterial); }
};

}  // namespace ts
