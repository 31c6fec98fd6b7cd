/*
 * Turns the save system's ConveyorRestored events into progress on a bar, then fades the cover and
 * switches its object off. Awake picks the save system and subscribes; from then on the events
 * alone drive the bar. The _fading flag is set once and never cleared, so the fade starts a single
 * time.
 */
#include "persistence/LoadingScreen.h"

#include "persistence/SaveLoadSystem.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTweens.h"

namespace ts {

TS_REGISTER_COMPONENT(LoadingScreen)

void LoadingScreen::Fields(FieldSink& f) {
    f("_canvasGroup", _canvasGroup);
    f("_loadingSlider", _loadingSlider);
    f("_saveLoadSystem", _saveLoadSystem);
}

void LoadingScreen::Awake() {
    if (!_saveLoadSystem) _saveLoadSystem = scene().FindObjectOfType<SaveLoadSystem>(true);
    if (SaveLoadSystem* save = _saveLoadSystem.Get()) {
        // Kept so that OnDestroy unsubscribes from this same object, even if the public field has
        // changed since.
        _listened = save;
        _restoredHandle = save->ConveyorRestored.Add([this](PortableType) { OnConveyorRestored(); });
    } else {
        // Nothing would ever lift the cover: keep the shop visible instead.
        WarnOnce("noSave", "found no SaveLoadSystem; the cover is taken down");
        gameObject().SetActive(false);
        return;
    }
    if (Slider* slider = _loadingSlider.Get()) slider->SetValue(0.0f);
}

void LoadingScreen::OnDestroy() {
    if (SaveLoadSystem* save = _listened.Get()) save->ConveyorRestored.Remove(_restoredHandle);
}

void LoadingScreen::OnConveyorRestored() {
    Slider* slider = _loadingSlider.Get();
    if (!slider) return;
    // The value read below is exact even when the events come faster than the tween.
    if (_barTween) _barTween.Complete();
    const float next = slider->value() + kStep;
    _barTween = DoValue(scene().tweens(), *slider, next, kStepSeconds);
    _barTween.SetUpdate(true);
    // Five steps of 0.2 fill the bar from 0; stopping at 0.99 leaves room for rounding in the
    // float sum.
    if (next < kDoneAt || _fading) return;
    _fading = true;
    CanvasGroup* group = _canvasGroup.Get();
    if (!group) {
        gameObject().SetActive(false);
        return;
    }
    // The cover may be destroyed during the fade, so the completion checks a Ref first.
    const Ref<GameObject> cover(&gameObject());
    DoFade(scene().tweens(), *group, 0.0f, kFadeSeconds).SetUpdate(true).OnComplete([cover] {
        if (GameObject* go = cover.Get()) go->SetActive(false);
    });
}

}  // namespace ts
