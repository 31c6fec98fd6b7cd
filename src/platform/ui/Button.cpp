/*
 * Turns pointer callbacks into button events. Press, release, enter and exit go straight to their
 * listeners, while a tap goes through Click, the same gate that code calls use.
 */
#include "platform/ui/Button.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace ts {

TS_REGISTER_COMPONENT(Button)

void Button::Fields(FieldSink& f) {
    f("_interactable", interactable);
    f("_targetGraphic", targetGraphic);
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// A press cut short by switching the button off must not leave it looking held.
void Button::OnDisable() { pressed_ = false; }

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Button::Click() {
    // Checked at the moment of the click, so a button switched off between press and release
    // raises nothing.
    if (IsInteractable()) onClick.Raise();
}

// Gives nullptr both for an empty reference and for a graphic of another class.
Image* Button::image() const { return dynamic_cast<Image*>(targetGraphic.Get()); }

void Button::OnPointerDown(PointerEventData& e) {
    pressed_ = true;
    pointerDown.Raise(e);
}

void Button::OnPointerUp(PointerEventData& e) {
    pressed_ = false;
    pointerUp.Raise(e);
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::OnPointerEnter(PointerEventData& e) { pointerEnter.Raise(e); }

void Button::OnPointerExit(PointerEventData& e) { pointerExit.Raise(e); }

}  // namespace ts
