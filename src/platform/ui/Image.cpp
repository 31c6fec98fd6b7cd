/*
 * Keeps the fill amount within 0..1, both when it is set and when it is drawn.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/Fields.h"
#include "platform/Log.h"

namespace ts {

TS_REGISTER_COMPONENT(Image)

void Image::Fields(FieldSink& f) {
    f("_sprite", sprite);
    f("_fillMethod", fillMethod);
    f("_fillOrigin", fillOrigin);
    f("_fillClockwise", fillClockwise);
    f("_fillAmount", fillAmount);
    f("_preserveAspect", preserveAspect);
    Graphic::Fields(f);
}

// Fields exposes fillAmount directly, so a loaded value is brought into range here.
void Image::Awake() { SetFillAmount(fillAmount); }

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        WarnOnce("fillAmount", "fill amount is not a number, set to 0");
        amount = 0.0f;
    }
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// Checked again because the field is public: 1.4 reads as 1 while the field stays unchanged.
float Image::fill() const { return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f); }

}  // namespace ts
