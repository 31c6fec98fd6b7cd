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
    // Best fit: text too wide or too tall for its rect is drawn smaller, down to minFontSize,
    // so that a long number stays inside its box.
    bool bestFit = false;
    float minFontSize = 10.0f;

    // A line is centred across its rect; its line box (fontSize tall, ascent to descent) starts
    // this share of fontSize above the rect's middle. Lines split at '\n' stack one line box
    // apart, the block grown evenly above and below where one line would be. Front ends and the
    // label checks use it.
    static constexpr float kLineTopAboveCentre = 0.6f;

    // The size the text is drawn at where one unit of fontSize is `unit` long (the scale down
    // to the screen or to the canvas): fontSize * unit, or with bestFit as much less as it takes
    // for the widest line (widthAtFullSize wide at the full size) and the block of `lines` line
    // boxes to fit boxWidth x boxHeight (same units), never below minFontSize * unit.
    float DrawnSize(float unit, float widthAtFullSize, int lines, float boxWidth, float boxHeight) const;

    // Designer fields: _text, _fontSize, _bestFit, _minFontSize, plus Graphic's _color and
    // _raycastTarget.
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
