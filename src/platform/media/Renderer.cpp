/*
 * Chooses between a renderer's shared material and its own values, and turns the first into the
 * second when code asks to change it.
 */
#include "platform/media/Renderer.h"

#include "platform/Fields.h"

namespace ts {

bool IsPrimitiveMesh(std::string_view mesh) {
    for (std::string_view p : {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"})
        if (mesh == p) return true;
    return false;
}

void Renderer::Fields(FieldSink& f) {
    f("mesh", mesh);
    f("sharedMaterial", sharedMaterial);
    f("material", ownMaterial);
    f("castShadows", castShadows);
}

const MaterialData& Renderer::EffectiveMaterial() const {
    if (const Material* m = sharedMaterial.Get()) return m->data();
    return ownMaterial;
}

MaterialData& Renderer::material() {
    if (const Material* m = sharedMaterial.Get()) {
        ownMaterial = m->data();
        // Once the reference is cleared, later calls return these values instead of copying over
        // the caller's changes.
        sharedMaterial = nullptr;
    }
    return ownMaterial;
}

}  // namespace ts
