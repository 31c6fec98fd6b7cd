#pragma once
// How a surface looks: colour, main texture and that texture's offset (scrolled belts).
//
// A Material component on a holder object is a shared material: scenes reference it by the
// holder's id and any number of renderers draw with it, so one change shows on all of them.
// A renderer can also own its values (Renderer::material()), the way a renderer in a component
// engine makes itself a private copy the moment code asks for its material.
#include <string>
#include <glm/glm.hpp>

#include "platform/Color.h"
#include "platform/Component.h"

namespace ts {

class FieldSink;

struct MaterialData {
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string mainTexture;  // empty: untextured
    glm::vec2 mainTextureOffset{0.0f, 0.0f};

    void Fields(FieldSink& f);
    bool operator==(const MaterialData&) const = default;
};

class Material : public Component, public MaterialData {
    TS_COMPONENT(Material)
public:
    void Fields(FieldSink& f) override { MaterialData::Fields(f); }
    MaterialData& data() { return *this; }
    const MaterialData& data() const { return *this; }
};

}  // namespace ts
