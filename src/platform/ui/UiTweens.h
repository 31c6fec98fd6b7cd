#pragma once
// Tweens of interface values, starting from the value the target has when the tween starts
// (after its delay). The target component is the tween's target: Kill(component) stops them,
// and they end silently when it is destroyed.
//
//   DoFade(scene.tweens(), *group, 0.0f, 0.5f).OnComplete([=] { cover->SetActive(false); });
#include "platform/Color.h"
#include "platform/Tween.h"

namespace ts {

class CanvasGroup;
class Graphic;
class Image;
class Slider;

// The graphic's colour alpha.
Tween DoFade(TweenEngine& tweens, Graphic& graphic, float alpha, float duration);
// The group's alpha (clamped to 0..1 on the way).
Tween DoFade(TweenEngine& tweens, CanvasGroup& group, float alpha, float duration);
Tween DoColor(TweenEngine& tweens, Graphic& graphic, const Color& color, float duration);
Tween DoFillAmount(TweenEngine& tweens, Image& image, float amount, float duration);
// Through SetValue, so the slider's fill and onValueChanged follow.
Tween DoValue(TweenEngine& tweens, Slider& slider, float value, float duration);

}  // namespace ts
