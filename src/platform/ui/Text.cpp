/*
 * Loads a label's designer fields, replaces an unusable font size with 0 on waking, and works out
 * how far best fit shrinks the text.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/Fields.h"
#include "platform/Log.h"

namespace ts {

TS_REGISTER_COMPONENT(Text)

void Text::Fields(FieldSink& f) {
    f("_text", text);
    f("_fontSize", fontSize);
    f("_bestFit", bestFit);
    f("_minFontSize", minFontSize);
    Graphic::Fields(f);
}

void Text::Awake() { SetFontSize(fontSize); }

float Text::DrawnSize(float unit, float widthAtFullSize, int lines, float boxWidth, float boxHeight) const {
    const float full = fontSize * unit;
    if (!bestFit || !(full > 0.0f)) return full;
    float size = full;
    // Width shrinks first, then height: 24 drawn 200 wide in a 100 x 20 box becomes 12, and two
    // lines of 12 then cut it to 10.
    if (widthAtFullSize > boxWidth && widthAtFullSize > 0.0f) size = full * std::max(boxWidth, 0.0f) / widthAtFullSize;
    const float tall = static_cast<float>(std::max(lines, 1));
    if (size * tall > boxHeight) size = std::max(boxHeight, 0.0f) / tall;
    // Capped at full so a large minimum never enlarges the text; a non-finite minimum gives full,
    // which turns shrinking off.
    const float floor = std::isfinite(minFontSize) ? std::clamp(minFontSize * unit, 0.0f, full) : full;
    return std::max(size, floor);
}

void Text::SetFontSize(float size) {
    if (!std::isfinite(size) || size < 0.0f) {
        WarnOnce("fontSize", "font size " + std::to_string(size) + " clamped to 0");
        size = 0.0f;
    }
    fontSize = size;
}

}  // namespace ts
