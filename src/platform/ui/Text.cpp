#include "platform/ui/Text.h"

#include <cmath>

#include "platform/Fields.h"
#include "platform/Log.h"

namespace ts {

TS_REGISTER_COMPONENT(Text)

void Text::Fields(FieldSink& f) {
    f("_text", text);
    f("_fontSize", fontSize);
    Graphic::Fields(f);
}

void Text::Awake() { SetFontSize(fontSize); }

void Text::SetFontSize(float size) {
    if (!std::isfinite(size) || size < 0.0f) {
        WarnOnce("fontSize", "font size " + std::to_string(size) + " clamped to 0");
        size = 0.0f;
    }
    fontSize = size;
}

}  // namespace ts
