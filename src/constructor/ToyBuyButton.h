#pragma once
// The buy button of a part. Inside a scrolling strip a press that is held and then drifts is
// taken over by the scroll and would never click; a press held past _holdThreshold clicks on
// release whatever happened to it.
#include "platform/ui/Button.h"

namespace ts {

class ToyBuyButton : public Button {
    TS_COMPONENT(ToyBuyButton)
public:
    // _holdThreshold: seconds a press must be held to click on release.
    float _holdThreshold = 0.3f;

    // Run-time.
    bool _isHeld = false;
    float _holdTime = 0.0f;

    void Fields(FieldSink& f) override;
    void Update() override;
    void OnDisable() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

private:
    // The held press already clicked; the tap click that may follow the same release must not
    // buy a second time.
    bool _clickedByHold = false;
};

}  // namespace ts
