#pragma once
// Base of everything the front end draws on a canvas (images, text). Holds the tint and whether
// the pointer ray cast may stop on it.
#include "platform/Color.h"
#include "platform/Component.h"

namespace ts {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // Designer fields (names in scene files):
    //   _color          tint, multiplied into the sprite or glyphs
    //   _raycastTarget  the pointer ray cast stops on this graphic
    void Fields(FieldSink& f) override;

    void SetColor(const Color& c) { color = c; }
};

}  // namespace ts
