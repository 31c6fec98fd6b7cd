#include "constructor/ToyBuyButton.h"

#include "platform/Fields.h"
#include "platform/Scene.h"

namespace ts {

TS_REGISTER_COMPONENT(ToyBuyButton)

void ToyBuyButton::Fields(FieldSink& f) {
    Button::Fields(f);
    f("_holdThreshold", _holdThreshold);
}

void ToyBuyButton::Update() {
    if (_isHeld) _holdTime += time().deltaTime;
}

void ToyBuyButton::OnDisable() {
    Button::OnDisable();  // the button lets go of its press too
    // A press cut short by the strip switching off must not count towards the next one.
    _isHeld = false;
    _holdTime = 0.0f;
}

void ToyBuyButton::OnPointerDown(PointerEventData& e) {
    Button::OnPointerDown(e);
    _isHeld = true;
    _clickedByHold = false;
}

void ToyBuyButton::OnPointerUp(PointerEventData& e) {
    Button::OnPointerUp(e);
    if (_isHeld && _holdTime > _holdThreshold) {
        _clickedByHold = true;
        Click();
    }
    _isHeld = false;
    _holdTime = 0.0f;
}

void ToyBuyButton::OnPointerClick(PointerEventData& e) {
    if (_clickedByHold) {
        _clickedByHold = false;
        return;
    }
    Button::OnPointerClick(e);
}

}  // namespace ts
