#pragma once
// A sprite drawn in its rect, optionally only partly: progress rings and bars set fillAmount.
// Sprites are names the front end draws; an unknown or empty name draws a plain tinted rect.
#include <string>

#include "platform/Enum.h"
#include "platform/ui/Graphic.h"

namespace ts {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
template <>
struct EnumInfo<FillMethod> {
    static constexpr std::string_view names[] = {"None", "Horizontal", "Vertical", "Radial360"};
};

class Image : public Graphic {
    TS_COMPONENT(Image)
public:
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;  // 0..1; write through SetFillAmount to keep it in range
    bool preserveAspect = false;

    // Designer fields: _sprite, _fillMethod, _fillOrigin, _fillClockwise, _fillAmount,
    // _preserveAspect, plus Graphic's _color and _raycastTarget.
    void Fields(FieldSink& f) override;
    void Awake() override;

    void SetSprite(std::string_view name) { sprite.assign(name); }
    // Clamps to 0..1; NaN is logged once and read as 0.
    void SetFillAmount(float amount);
    // The fill the front end draws, in 0..1 even if the field was written directly.
    float fill() const;
};

}  // namespace ts
