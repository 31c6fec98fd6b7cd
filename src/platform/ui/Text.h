#pragma once
// A text label. The front end lays out and draws the glyphs; the game only sets the string,
// colour and size.
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace ts {

class Text : public Graphic {
    TS_COMPONENT(Text)
public:
    std::string text;
    float fontSize = 24.0f;  // pixels of the canvas

    // One line, centred across its rect; its line box (fontSize tall, ascent to descent) starts
    // this share of fontSize above the rect's middle. Front ends and the label checks use it.
    static constexpr float kLineTopAboveCentre = 0.6f;

    // Designer fields: _text, _fontSize, plus Graphic's _color and _raycastTarget.
    // Labels do not catch the pointer unless told to, so a label over a button lets the tap
    // reach the button's own image.
    Text() { raycastTarget = false; }
    void Fields(FieldSink& f) override;
    void Awake() override;

    void SetText(std::string_view value) { text.assign(value); }
    // A negative or non-finite size is logged once and clamped to 0.
    void SetFontSize(float size);
};

}  // namespace ts
