/*
 * Shows one offer at a time and turns the player's answer into a callback. Show fills in the texts
 * and stores both callbacks, then a press on either button runs the matching one and hides the
 * window. _isOpen is the shared gate: the show animation sets it, the hide animation clears it,
 * and Show and both press handlers check it. The panel's scaling and the dim's fade run as
 * separate tweens in real time.
 */
#include "boosters/OfferWindow.h"

#include <glm/glm.hpp>
#include <utility>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ts {

TS_REGISTER_COMPONENT(OfferWindow)

void OfferWindow::Fields(FieldSink& f) {
    Popup::Fields(f);
    f("_popup", _popup);
    f("_darkBG", _darkBG);
    f("_icon", _icon);
    f("_offerText", _offerText);
    f("_durationText", _durationText);
    f("_mainButtonText", _mainButtonText);
    f("_getButton", _getButton);
    f("_exitButton", _exitButton);
}

void OfferWindow::Awake() {
    _getClick.Listen(_getButton.Get(), [this] { OnGetPressed(); });
    // A missing button only brings a warning; the window still opens with whatever parts it has.
    if (!_getButton) WarnOnce("NoGetButton", "no _getButton; offers cannot be taken");
    _exitClick.Listen(_exitButton.Get(), [this] { OnExitPressed(); });
    if (!_exitButton) WarnOnce("NoExitButton", "no _exitButton; offers can only be taken");
}

void OfferWindow::OnDestroy() {
    _getClick.Stop();
    _exitClick.Stop();
}

void OfferWindow::Show(std::string_view icon, std::string_view title, std::string_view buttonLabel,
                       std::string_view durationText, Callback onGet, Callback onExit) {
    // Returning before anything is touched keeps the open offer's texts and callbacks intact.
    if (_isOpen) return;
    if (Image* image = _icon.Get()) image->SetSprite(icon);
    if (Text* t = _offerText.Get()) t->SetText(title);
    if (Text* t = _mainButtonText.Get()) t->SetText(buttonLabel);
    if (Text* t = _durationText.Get()) t->SetText(durationText);
    // Both callbacks are overwritten even by empty ones, so none from an earlier offer can answer
    // this one.
    _onGet = std::move(onGet);
    _onExit = std::move(onExit);
    Popup::Show();
}

EventHandle OfferWindow::AddClosedListener(std::function<void(const std::string&)> listener) {
    return Closed.Add(std::move(listener));
}

void OfferWindow::OnGetPressed() {
    // The buttons stay tappable while the window shrinks away: one answer per offer.
    if (!_isOpen) return;
    if (_onGet) {
        const Callback onGet = _onGet;  // the callback may replace _onGet
        onGet();
    }
    // Hiding comes after the callback, so _isOpen is still true while the callback runs and a Show
    // made from inside it is ignored.
    Hide();
}

void OfferWindow::OnExitPressed() {
    if (!_isOpen) return;
    if (_onExit) {
        // Copied for the same reason as in OnGetPressed.
        const Callback onExit = _onExit;
        onExit();
    }
    Hide();
    // The title is read back from the label, as it is stored nowhere else; without _offerText the
    // listeners get an empty string.
    const Text* title = _offerText.Get();
    Closed.Raise(title ? title->text : std::string());
}

void OfferWindow::PlayShowAnimation() {
    _isOpen = true;
    if (Image* dim = _darkBG.Get()) {
        dim->gameObject().SetActive(true);
        scene().tweens().Kill(*dim);
        FadeDim(kDimAlpha);
    }
    if (Transform* panel = _popup.Get()) {
        // A hide may still be running. Left alive, it would pull the panel back to zero and its
        // completion would switch the dim off under the new offer.
        scene().tweens().Kill(*panel);
        panel->SetLocalScale(glm::vec3(0.0f));
        // Real time, like every popup: it must open while the game is slowed or paused.
        _scale = scene().tweens().Scale(*panel, glm::vec3(1.0f), kAnimationDuration).SetUpdate(true);
    }
}

void OfferWindow::PlayHideAnimation() {
    // Cleared as the hide starts, not when it ends, so a new offer can open while the old panel is
    // still shrinking.
    _isOpen = false;
    if (Image* dim = _darkBG.Get()) {
        scene().tweens().Kill(*dim);
        FadeDim(0.0f);
    }
    Ref<Image> dim = _darkBG.Get();
    if (Transform* panel = _popup.Get()) {
        scene().tweens().Kill(*panel);
        _scale = scene()
                     .tweens()
                     .Scale(*panel, glm::vec3(0.0f), kAnimationDuration)
                     .SetUpdate(true)
                     .OnComplete([dim] {
                         if (Image* image = dim.Get()) image->gameObject().SetActive(false);
                     });
    } else if (Image* image = dim.Get()) {
        // With no panel there is no scale tween to wait for, so the dim is switched off at once.
        image->gameObject().SetActive(false);
    }
}

void OfferWindow::FadeDim(float alpha) {
    Image* dim = _darkBG.Get();
    if (!dim) return;
    Ref<Image> target = dim;
    // The fade starts from the current alpha: reopened at 0.2 during a hide, the dim goes from 0.2
    // to 0.5 without a jump.
    _fade = scene()
                .tweens()
                .Value(dim->color.a, alpha, kAnimationDuration,
                       [target](float a) {
                           if (Image* image = target.Get()) image->color.a = a;
                       },
                       dim)
                .SetUpdate(true);
}

}  // namespace ts
