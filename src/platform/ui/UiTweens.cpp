/*
 * Builds tweens that animate one value of an interface component. Each function hands the engine a
 * getter for the starting value, the end value, the duration, a setter run with the tweened value,
 * and the component as the tween's target. Both callbacks hold a Ref and test it, so once the
 * component is gone the getter gives 0 and the setter does nothing.
 */
#include "platform/ui/UiTweens.h"

#include "platform/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace ts {

Tween DoFade(TweenEngine& tweens, Graphic& graphic, float alpha, float duration) {
    Ref<Graphic> g = &graphic;
    // A scalar is spread over all four components of the vector, and the setter reads back only x.
    return tweens.Vector([g] { return glm::vec4(g ? g->color.a : 0.0f); }, glm::vec4(alpha), duration,
                         [g](const glm::vec4& v) {
                             if (Graphic* t = g.Get()) t->color.a = v.x;
                         },
                         &graphic);
}

Tween DoFade(TweenEngine& tweens, CanvasGroup& group, float alpha, float duration) {
    Ref<CanvasGroup> g = &group;
    return tweens.Vector([g] { return glm::vec4(g ? g->alpha : 0.0f); }, glm::vec4(alpha), duration,
                         [g](const glm::vec4& v) {
                             if (CanvasGroup* t = g.Get()) t->SetAlpha(v.x);
                         },
                         &group);
}

Tween DoColor(TweenEngine& tweens, Graphic& graphic, const Color& color, float duration) {
    Ref<Graphic> g = &graphic;
    // The colour uses the whole vector, so alpha is tweened along with red, green and blue.
    return tweens.Vector([g] { return g ? g->color.vec() : glm::vec4(0.0f); }, color.vec(), duration,
                         [g](const glm::vec4& v) {
                             if (Graphic* t = g.Get()) t->color = Color(v);
                         },
                         &graphic);
}

Tween DoFillAmount(TweenEngine& tweens, Image& image, float amount, float duration) {
    Ref<Image> i = &image;
    return tweens.Vector([i] { return glm::vec4(i ? i->fill() : 0.0f); }, glm::vec4(amount), duration,
                         [i](const glm::vec4& v) {
                             if (Image* t = i.Get()) t->SetFillAmount(v.x);
                         },
                         &image);
}

Tween DoValue(TweenEngine& tweens, Slider& slider, float value, float duration) {
    Ref<Slider> s = &slider;
    // The getter reads the slider's stored value, so the tween starts from a value already clamped
    // to the range, and rounded with wholeNumbers.
    return tweens.Vector([s] { return glm::vec4(s ? s->value() : 0.0f); }, glm::vec4(value), duration,
                         [s](const glm::vec4& v) {
                             if (Slider* t = s.Get()) t->SetValue(v.x);
                         },
                         &slider);
}

}  // namespace ts
