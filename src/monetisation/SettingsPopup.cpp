/*
 * Connects the menu's buttons to the menu object and to the two windows. The targets are resolved
 * at click time, so a button whose target is unset or gone does nothing. The rating button also
 * follows the window's Rated event, raised by a fresh rating or by a stored one.
 */
#include "monetisation/SettingsPopup.h"

#include "monetisation/GDPRWindow.h"
#include "monetisation/RateUsWindow.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"

namespace ts {

TS_REGISTER_COMPONENT(SettingsPopup)

void SettingsPopup::Fields(FieldSink& f) {
    f("_settingsPopup", _settingsPopup);
    f("_noADS", _noADS);
    f("_rateUs", _rateUs);
    f("_privacyPolicy", _privacyPolicy);
    f("_openButton", _openButton);
    f("_hideButton", _hideButton);
    f("_GDPRWindow", _GDPRWindow);
    f("_rateUsWindow", _rateUsWindow);
}

void SettingsPopup::Awake() {
    _privacyPolicyClick.Listen(_privacyPolicy.Get(), [this] {
        if (GDPRWindow* window = _GDPRWindow.Get()) window->Reopen();
    });
    _rateUsClick.Listen(_rateUs.Get(), [this] {
        if (RateUsWindow* window = _rateUsWindow.Get()) window->Show();
    });
    _openClick.Listen(_openButton.Get(), [this] {
        if (GameObject* menu = _settingsPopup.Get()) menu->SetActive(true);
    });
    _hideClick.Listen(_hideButton.Get(), [this] {
        if (GameObject* menu = _settingsPopup.Get()) menu->SetActive(false);
    });
    // Subscribed in Awake because the window's Start may raise Rated for an earlier rating.
    if (RateUsWindow* window = _rateUsWindow.Get()) {
        // Remembered apart from the public _rateUsWindow, so OnDestroy removes the handle from the
        // window that issued it.
        _subscribedRateUs = window;
        _ratedHandle = window->Rated.Add([this] { OnRated(); });
    }
}

void SettingsPopup::OnDestroy() {
    if (RateUsWindow* window = _subscribedRateUs.Get()) window->Rated.Remove(_ratedHandle);
    _privacyPolicyClick.Stop();
    _rateUsClick.Stop();
    _openClick.Stop();
    _hideClick.Stop();
}

void SettingsPopup::OnRated() {
    if (Button* button = _rateUs.Get()) button->gameObject().SetActive(false);
}

}  // namespace ts
