#pragma once
// A drop shadow the front end draws under the graphic on the same object: the same shape in
// effectColor, moved by effectDistance (UI units; x right, y up).
#include <glm/glm.hpp>

#include "platform/Color.h"
#include "platform/Component.h"

namespace ts {

class Shadow : public Component {
    TS_COMPONENT(Shadow)
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};
    bool useGraphicAlpha = true;  // the shadow fades with the graphic

    // Designer fields: _effectColor, _effectDistance, _useGraphicAlpha.
    void Fields(FieldSink& f) override;

    void SetEffectColor(const Color& c) { effectColor = c; }
};

}  // namespace ts
