#pragma once
// A tappable control. onClick runs on a tap that is released over the button without sliding
// past the drag threshold, while the button is interactable and no CanvasGroup above it says
// otherwise. The pointer events are raised for every press, interactable or not, so that a
// component can watch them. Subclasses extend the handlers and call the base first.
//
// The button takes the pointer through a raycast-target graphic on its object or below it
// (usually its own Image, which is also targetGraphic, the image a panel paints).
#include <utility>

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace ts {

class Image;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
    TS_COMPONENT(Button)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // empty: the Graphic on the button's own object

    // Designer fields: _interactable, _targetGraphic.
    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDisable() override;

    Event<> onClick;
    Event<const PointerEventData&> pointerDown;
    Event<const PointerEventData&> pointerUp;
    Event<const PointerEventData&> pointerEnter;
    Event<const PointerEventData&> pointerExit;

    // interactable, enabled, active, and every CanvasGroup above allows interaction.
    bool IsInteractable() const;
    void SetInteractable(bool on) { interactable = on; }
    // Clicks as a tap would (nothing when not interactable).
    void Click();
    // Pressed and not yet released.
    bool isPressed() const { return pressed_; }
    // The target graphic as an image, if it is one.
    Image* image() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    bool pressed_ = false;
};

// One listener a component keeps on one button's onClick, so that it can be added once and
// taken off alone: other listeners on the same button (another screen's, the web page's tap
// counter) stay. Holds the button by Ref, so a button that is gone is simply skipped.
class ClickListener {
public:
    // Listens to `button` with `fn` unless it already does (another button: the old listener
    // comes off first). Nothing when `button` is null.
    template <class Fn>
    void Listen(Button* button, Fn&& fn) {
        if (handle_ && button_.Get() == button) return;
        Stop();
        if (!button) return;
        button_ = button;
        handle_ = button->onClick.Add(std::forward<Fn>(fn));
    }
    void Stop() {
        if (Button* b = button_.Get()) b->onClick.Remove(handle_);
        button_ = {};
        handle_ = {};
    }

private:
    Ref<Button> button_;
    EventHandle handle_;
};

}  // namespace ts
