#pragma once
// Asks for consent to data processing once the ad network knows whether consent rules apply to
// the player, and passes the answer on to it. The settings menu can open it again.
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"

namespace ts {

class AdNetwork;
class Canvas;
class CanvasGroup;

class GDPRWindow : public Component {
    TS_COMPONENT(GDPRWindow)
public:
    Ref<Canvas> _canvas;
    Ref<CanvasGroup> _canvasGroup;
    Ref<Button> _privacyPolicyButton;
    Ref<Button> _termsOfServiceButton;
    Ref<Button> _acceptButton;
    // Fields:
    //   _canvas          the window's canvas; enabled = visible
    //   _canvasGroup     faded in and out
    //   _privacyPolicyButton, _termsOfServiceButton   both open the privacy-policy page
    //   _acceptButton    gives consent and closes the window

    static constexpr const char* kAcceptedKey = "IsPrivacyAccept";
    static constexpr float kFadeDuration = 0.5f;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    void Accept();
    // From the settings menu: the window opens again; accepting there only stores the answer.
    void Reopen();
    bool IsShown() const;
    bool passesConsentToSdk() const { return _passConsentToSdk; }

private:
    void OnSdkInitialized();
    void SetShown(bool shown);
    void OpenPrivacyPolicy();

    bool _passConsentToSdk = true;
    AdNetwork* _network = nullptr;
    EventHandle _initialized;
    ClickListener _acceptClick, _privacyPolicyClick, _termsOfServiceClick;
};

}  // namespace ts
