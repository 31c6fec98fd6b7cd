/*
 * Keeps a value within a range and shows it as a stretched rect, a filled image or both. Setters
 * go through Apply, which clamps, rounds, stores and redraws, and reports whether the value
 * changed; only SetValue turns that into an event.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ts {

TS_REGISTER_COMPONENT(Slider)

void Slider::Fields(FieldSink& f) {
    f("_minValue", minValue);
    f("_maxValue", maxValue);
    f("_wholeNumbers", wholeNumbers);
    f("_value", value_);
    f("_direction", direction);
    f("_fillRect", fillRect);
    f("_fillImage", fillImage);
}

void Slider::Awake() {
    if (!std::isfinite(minValue) || !std::isfinite(maxValue)) {
        WarnOnce("range", "non-finite range reset to 0..1");
        minValue = 0.0f;
        maxValue = 1.0f;
    }
    // Calling Apply directly draws the starting value without raising onValueChanged.
    const float v = std::isnan(value_) ? minValue : value_;
    value_ = std::nanf("");  // so that Apply stores and draws the first value
    Apply(v);
}

bool Slider::Apply(float v) {
    if (std::isnan(v)) {
        WarnOnce("value", "value is not a number, ignored");
        return false;
    }
    // The range may be given in reverse, but std::clamp needs its lower bound first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // An unchanged value stops here, so a listener that sets the same value again does not loop.
    if (v == value_) return false;
    value_ = v;
    UpdateVisuals();
    return true;
}

void Slider::SetValue(float v) {
    if (Apply(v)) onValueChanged.Raise(value_);
}

void Slider::SetValueWithoutNotify(float v) { Apply(v); }

float Slider::normalizedValue() const {
    if (minValue == maxValue || std::isnan(value_)) return 0.0f;
    // A reversed range works too: with min 10, max 0 and value 2.5, this is -7.5 / -10 = 0.75.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    if (std::isnan(n)) {
        SetValue(n);  // logs
        return;
    }
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    if (RectTransform* r = fillRect.Get()) {
        // Only the anchors along the slider's axis change. At n = 0.25, LeftToRight spans 0..0.25
        // of the parent and RightToLeft spans 0.75..1.
        switch (direction) {
            case SliderDirection::LeftToRight: r->anchorMin.x = 0, r->anchorMax.x = n; break;
            case SliderDirection::RightToLeft: r->anchorMin.x = 1 - n, r->anchorMax.x = 1; break;
            case SliderDirection::BottomToTop: r->anchorMin.y = 0, r->anchorMax.y = n; break;
            case SliderDirection::TopToBottom: r->anchorMin.y = 1 - n, r->anchorMax.y = 1; break;
        }
    }
    if (Image* img = fillImage.Get(); img && img->fillMethod != FillMethod::None) img->SetFillAmount(n);
}

}  // namespace ts
