#pragma once
// A progress bar (the loading screen's, the upgrade bars). The value sits between minValue and
// maxValue; the fill shows its fraction by stretching fillRect's anchors along the direction,
// and by the fill amount of fillImage when that image has a fill method.
#include "platform/Enum.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Component.h"

namespace ts {

class Image;
class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumInfo<SliderDirection> {
    static constexpr std::string_view names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

class Slider : public Component {
    TS_COMPONENT(Slider)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<Image> fillImage;

    // Designer fields: _minValue, _maxValue, _wholeNumbers, _value, _direction, _fillRect,
    // _fillImage.
    void Fields(FieldSink& f) override;
    void Awake() override;

    // Raised with the new value when SetValue changes it.
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped into the range (rounded with wholeNumbers); NaN is logged once and ignored.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 through the range; 0 when the range is empty.
    float normalizedValue() const;
    void SetNormalizedValue(float n);

private:
    bool Apply(float v);
    void UpdateVisuals();
    float value_ = 0.0f;
};

}  // namespace ts
