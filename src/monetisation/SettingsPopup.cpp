#include "monetisation/SettingsPopup.h"

#include <functional>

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
    auto bind = [this](const Ref<Button>& ref, std::function<void()> action) {
        if (Button* button = ref.Get()) _clicks.emplace_back(ref, button->onClick.Add(std::move(action)));
    };
    bind(_privacyPolicy, [this] {
        if (GDPRWindow* window = _GDPRWindow.Get()) window->Reopen();
    });
    bind(_rateUs, [this] {
        if (RateUsWindow* window = _rateUsWindow.Get()) window->Show();
    });
    bind(_openButton, [this] {
        if (GameObject* menu = _settingsPopup.Get()) menu->SetActive(true);
    });
    bind(_hideButton, [this] {
        if (GameObject* menu = _settingsPopup.Get()) menu->SetActive(false);
    });
    if (RateUsWindow* window = _rateUsWindow.Get()) {
        _subscribedRateUs = window;
        _ratedHandle = window->Rated.Add([this] { OnRated(); });
    }
}

void SettingsPopup::OnDestroy() {
    if (RateUsWindow* window = _subscribedRateUs.Get()) window->Rated.Remove(_ratedHandle);
    for (auto& [ref, handle] : _clicks)
        if (Button* b = ref.Get()) b->onClick.Remove(handle);
    _clicks.clear();
}

void SettingsPopup::OnRated() {
    if (Button* button = _rateUs.Get()) button->gameObject().SetActive(false);
}

}  // namespace ts
