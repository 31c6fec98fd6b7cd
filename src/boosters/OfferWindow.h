#pragma once
// The offer popup: a booster's icon, title and duration with a get button and an exit button.
// It pops (scales) in over a dimmed screen; while it is open a new offer is ignored.
#include <functional>
#include <string>
#include <string_view>

#include "platform/Event.h"
#include "platform/InlineFunction.h"
#include "platform/Object.h"
#include "platform/Tween.h"
#include "platform/ui/Button.h"
#include "ui/Popup.h"

namespace ts {

class Image;
class Text;
class Transform;

class OfferWindow : public Popup {
    TS_COMPONENT(OfferWindow)
public:
    Ref<Transform> _popup;
    Ref<Image> _darkBG;
    Ref<Image> _icon;
    Ref<Text> _offerText;
    Ref<Text> _durationText;
    Ref<Text> _mainButtonText;
    Ref<Button> _getButton;
    Ref<Button> _exitButton;
    // Fields (besides the popup's own):
    //   _popup           the panel that scales in and out
    //   _darkBG          full-screen dimming image, faded to kDimAlpha while open
    //   _icon            the offer's icon
    //   _offerText       the offer's title
    //   _durationText    what the offer gives ("4 minutes", "+350 money")
    //   _mainButtonText  the get button's label
    //   _getButton, _exitButton

    static constexpr float kDimAlpha = 0.5f;
    static constexpr float kAnimationDuration = 0.5f;

    // Raised by the exit button with the offer's title.
    Event<const std::string&> Closed;

    // Run-time.
    Callback _onGet;
    Callback _onExit;
    bool _isOpen = false;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    // Ignored while the window is open. `onGet` and `onExit` may be empty.
    void Show(std::string_view icon, std::string_view title, std::string_view buttonLabel, std::string_view durationText,
              Callback onGet, Callback onExit);
    EventHandle AddClosedListener(std::function<void(const std::string&)> listener);
    void RemoveClosedListener(EventHandle& handle) { Closed.Remove(handle); }

    void OnGetPressed();
    void OnExitPressed();

protected:
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;

private:
    void FadeDim(float alpha);

    ClickListener _getClick, _exitClick;
    Tween _fade;
    Tween _scale;
};

}  // namespace ts
