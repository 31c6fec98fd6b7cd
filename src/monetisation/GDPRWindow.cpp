/*
 * Shows the consent window according to the network's consent state and whether an answer is
 * already stored. Nothing is decided until the network reports that it is initialized. Accepting
 * passes consent on if the window was opened for that purpose, stores the answer and fades the
 * window out. Visibility rests on the canvas being enabled, while the group's alpha only serves
 * the fades.
 */
#include "monetisation/GDPRWindow.h"

#include "platform/Fields.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Browser.h"
#include "platform/sdk/SdkSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

namespace ts {

TS_REGISTER_COMPONENT(GDPRWindow)

void GDPRWindow::Fields(FieldSink& f) {
    f("_canvas", _canvas);
    f("_canvasGroup", _canvasGroup);
    f("_privacyPolicyButton", _privacyPolicyButton);
    f("_termsOfServiceButton", _termsOfServiceButton);
    f("_acceptButton", _acceptButton);
}

void GDPRWindow::Awake() {
    _network = &scene().System<AdNetwork>();
    _initialized = _network->Initialized.Add([this] { OnSdkInitialized(); });
    _acceptClick.Listen(_acceptButton.Get(), [this] { Accept(); });
    _privacyPolicyClick.Listen(_privacyPolicyButton.Get(), [this] { OpenPrivacyPolicy(); });
    _termsOfServiceClick.Listen(_termsOfServiceButton.Get(), [this] { OpenPrivacyPolicy(); });
}

void GDPRWindow::OnDestroy() {
    // The network is null if Awake never ran.
    if (_network && !scene().isTearingDown()) _network->Initialized.Remove(_initialized);
    _acceptClick.Stop();
    _privacyPolicyClick.Stop();
    _termsOfServiceClick.Stop();
}

void GDPRWindow::OnSdkInitialized() {
    // Only the key's presence counts; its value isn't read.
    const bool accepted = scene().preferences().HasKey(kAcceptedKey);
    // Two cases change nothing: rules that apply with an answer stored, and rules that don't apply
    // with none. The canvas and the flag then stay as they were.
    switch (_network->GetConsentDialogState()) {
        case ConsentDialogState::Applies:
            if (!accepted) {
                SetShown(true);
                _passConsentToSdk = true;
            }
            break;
        case ConsentDialogState::DoesNotApply:
            if (accepted) {
                SetShown(false);
                _passConsentToSdk = false;
            }
            break;
        case ConsentDialogState::Unknown:
            SetShown(!accepted);
            _passConsentToSdk = !accepted;
            break;
    }
}

void GDPRWindow::Accept() {
    // The flag is false after Reopen, so accepting there skips this call.
    if (_passConsentToSdk && _network) _network->SetHasUserConsent(true);
    scene().preferences().SetInt(kAcceptedKey, 1);
    CanvasGroup* group = _canvasGroup.Get();
    if (!group) {
        SetShown(false);
        return;
    }
    // A fade still running is stopped first, so two never drive the same alpha.
    scene().tweens().Kill(*group);
    // The window may be destroyed during the half-second fade, so the completion looks it up
    // again. Until then the canvas stays enabled and IsShown still returns true.
    const Ref<GDPRWindow> self(this);
    DoFade(scene().tweens(), *group, 0.0f, kFadeDuration).SetUpdate(true).OnComplete([self] {
        if (GDPRWindow* window = self.Get()) window->SetShown(false);
    });
}

void GDPRWindow::Reopen() {
    _passConsentToSdk = false;
    SetShown(true);
    CanvasGroup* group = _canvasGroup.Get();
    if (!group) return;
    scene().tweens().Kill(*group);
    // This must follow SetShown, which would turn an alpha of 0 back into 1.
    group->SetAlpha(0.0f);
    DoFade(scene().tweens(), *group, 1.0f, kFadeDuration).SetUpdate(true);
}

bool GDPRWindow::IsShown() const {
    const Canvas* canvas = _canvas.Get();
    return canvas && canvas->enabled() && canvas->gameObject().activeInHierarchy();
}

void GDPRWindow::SetShown(bool shown) {
    if (Canvas* canvas = _canvas.Get()) {
        // The window's object may start switched off in the scene; the canvas decides.
        canvas->gameObject().SetActive(true);
        canvas->SetEnabled(shown);
    }
    // An accepted window ends its fade at alpha 0, so enabling the canvas alone would leave it
    // invisible. An alpha above 0 is kept.
    if (shown)
        if (CanvasGroup* group = _canvasGroup.Get(); group && group->alpha <= 0.0f) group->SetAlpha(1.0f);
}

void GDPRWindow::OpenPrivacyPolicy() {
    const SdkSettings* settings = SdkSettings::Find(scene());
    Browser::OpenUrl(settings ? settings->_privacyPolicyUrl : std::string());
}

}  // namespace ts
