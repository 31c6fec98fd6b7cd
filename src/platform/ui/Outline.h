#pragma once
// An outline highlight around whatever the object draws (an interface graphic or a 3D
// renderer). Data for the front end: it is drawn while the component is enabled, in
// effectColor, `width` pixels wide. Switch it on and off with SetEnabled.
#include "platform/Color.h"
#include "platform/Component.h"

namespace ts {

class Outline : public Component {
    TS_COMPONENT(Outline)
public:
    Color effectColor = Color::White();
    float width = 4.0f;

    // Designer fields: _effectColor, _width. A negative or non-finite width draws as 0.
    void Fields(FieldSink& f) override;

    void SetEffectColor(const Color& c) { effectColor = c; }
    float drawWidth() const { return width > 0.0f && width < 1e6f ? width : 0.0f; }
};

}  // namespace ts
