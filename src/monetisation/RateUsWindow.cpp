/*
 * Runs a rating prompt whose appearance depends on one stored preference key. Awake ties purchases
 * in the listed zones to Show and the buttons to Close; the top answer also goes on to MarkRated,
 * which writes the key and raises Rated. In a later session Start finds the key and raises Rated
 * again, so listeners need not read the preferences. A listener has to be subscribed before that
 * Start runs, as SettingsPopup is from its Awake.
 */
#include "monetisation/RateUsWindow.h"

#include <glm/glm.hpp>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/sdk/Browser.h"
#include "platform/sdk/SdkSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"
#include "progression/BuyZone.h"

namespace ts {

TS_REGISTER_COMPONENT(RateUsWindow)

void RateUsWindow::Fields(FieldSink& f) {
    f("_darkBG", _darkBG);
    f("_rateUsPopUp", _rateUsPopUp);
    f("_exit", _exit);
    f("_notVery", _notVery);
    f("_excellent", _excellent);
    f("_zonesToShowPopup", _zonesToShowPopup);
}

void RateUsWindow::Awake() {
    _exitClick.Listen(_exit.Get(), [this] { Close(); });
    _notVeryClick.Listen(_notVery.Get(), [this] { Close(); });
    _excellentClick.Listen(_excellent.Get(), [this] { OnExcellent(); });
    // Empty entries are skipped. The handle is stored beside its zone because removing the
    // listener in OnDestroy needs both.
    for (const Ref<BuyZone>& ref : _zonesToShowPopup)
        if (BuyZone* zone = ref.Get()) _purchases.emplace_back(ref, zone->BoughtWithCost.Add([this](Zone*, int) { Show(); }));
}

void RateUsWindow::Start() {
    if (scene().preferences().HasKey(kRatedKey)) Rated.Raise();
}

void RateUsWindow::OnDestroy() {
    _exitClick.Stop();
    _notVeryClick.Stop();
    _excellentClick.Stop();
    for (auto& [ref, handle] : _purchases)
        if (BuyZone* z = ref.Get()) z->BoughtWithCost.Remove(handle);
    _purchases.clear();
}

void RateUsWindow::Show() {
    // Checked here, so the key turns away the settings menu's button as well as the purchases.
    if (scene().preferences().HasKey(kRatedKey)) return;
    _open = true;
    if (Image* dim = _darkBG.Get()) {
        dim->gameObject().SetActive(true);
        // A fade left over from Close would pull the alpha back to 0 and then switch the dim off
        // under the reopened prompt, so it is stopped first.
        scene().tweens().Kill(*dim);
        dim->color.a = 0.0f;
        _fade = DoFade(scene().tweens(), *dim, kDimAlpha, kAnimationDuration).SetUpdate(true);
    }
    if (Transform* panel = _rateUsPopUp.Get()) {
        panel->gameObject().SetActive(true);
        panel->SetLocalScale(glm::vec3(0.0f));
        scene().tweens().Kill(*panel);
        _scale = scene().tweens().Scale(*panel, glm::vec3(1.0f), kAnimationDuration).SetUpdate(true);
    }
}

void RateUsWindow::Close() {
    // Cleared at once, so IsOpen() is already false during the half second in which the prompt
    // still shrinks.
    _open = false;
    if (Image* dim = _darkBG.Get()) {
        scene().tweens().Kill(*dim);
        // The completion runs later and the image may be destroyed by then, so it holds a Ref and
        // not the pointer.
        const Ref<Image> ref(dim);
        _fade = DoFade(scene().tweens(), *dim, 0.0f, kAnimationDuration).SetUpdate(true).OnComplete([ref] {
            if (Image* image = ref.Get()) image->gameObject().SetActive(false);
        });
    }
    if (Transform* panel = _rateUsPopUp.Get()) {
        scene().tweens().Kill(*panel);
        // Switched off once shrunk, so its buttons no longer take taps meant for what is below.
        const Ref<Transform> ref(panel);
        _scale = scene().tweens().Scale(*panel, glm::vec3(0.0f), kAnimationDuration).SetUpdate(true).OnComplete([ref] {
            if (Transform* t = ref.Get()) t->gameObject().SetActive(false);
        });
    }
}

void RateUsWindow::OnExcellent() {
    const SdkSettings* settings = SdkSettings::Find(scene());
    Browser::OpenUrl(settings ? settings->_storeUrl : std::string());
    // Closed before the rating is marked, so listeners of Rated already find IsOpen() false.
    Close();
    MarkRated();
}

void RateUsWindow::MarkRated() {
    Preferences& prefs = scene().preferences();
    if (prefs.HasKey(kRatedKey)) return;
    // Written before the event, so a listener that calls Show is turned away. With the key
    // present, a second call neither writes nor raises.
    prefs.SetInt(kRatedKey, 1);
    Rated.Raise();
}

}  // namespace ts
