#include "ui/Popup.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace ts {

TS_REGISTER_COMPONENT(Popup)

void Popup::Fields(FieldSink& f) {
    f("_hidePositon", _hidePositon);
    f("_switchOffDelay", _switchOffDelay);
}

void Popup::Show() {
    IsShown = true;
    gameObject().SetActive(true);
    StopAllRoutines();
    PlayShowAnimation();
    Shown.Raise();
}

void Popup::Hide() {
    if (!IsShown) return;
    IsShown = false;
    PlayHideAnimation();
    Hidden.Raise();
    // A listener may have shown it again; then nothing is pending.
    if (!IsShown) StartRoutine(SwitchOff());
}

void Popup::PlayHideAnimation() {
    _slide.Kill();
    // Real time: a popup must still slide while the game is slowed or paused.
    _slide = scene().tweens().LocalMove(transform(), _hidePositon, kSlideDuration).SetUpdate(true);
}

void Popup::PlayShowAnimation() {
    _slide.Kill();
    glm::vec3 shown = transform().localPosition();
    shown.x = 0.0f;
    _slide = scene().tweens().LocalMove(transform(), shown, kSlideDuration).SetUpdate(true);
}

Routine Popup::SwitchOff() {
    const float delay =
        KeepTuning(_switchOffDelay >= 0.0f, "_switchOffDelay", _switchOffDelay, kDefaultSwitchOffDelay, "at least 0");
    co_await WaitForSecondsRealtime(delay);
    gameObject().SetActive(false);
}

}  // namespace ts
