#include "feedback/FeedbackToggles.h"

#include "feedback/FeedbackSettings.h"
#include "platform/Fields.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ts {

TS_REGISTER_COMPONENT(FeedbackToggles)

void FeedbackToggles::Fields(FieldSink& f) {
    f("_soundButton", _soundButton);
    f("_soundLabel", _soundLabel);
    f("_soundOnText", _soundOnText);
    f("_soundOffText", _soundOffText);
    f("_hapticsButton", _hapticsButton);
    f("_hapticsLabel", _hapticsLabel);
    f("_hapticsOnText", _hapticsOnText);
    f("_hapticsOffText", _hapticsOffText);
}

void FeedbackToggles::Awake() {
    if (Button* b = _soundButton.Get()) {
        _boundSound = b;
        _soundClick = b->onClick.Add([this] { ToggleSound(); });
    } else {
        WarnOnce("NoSoundButton", "no _soundButton; sound cannot be switched here");
    }
    if (Button* b = _hapticsButton.Get()) {
        _boundHaptics = b;
        _hapticsClick = b->onClick.Add([this] { ToggleHaptics(); });
    } else {
        WarnOnce("NoHapticsButton", "no _hapticsButton; vibration cannot be switched here");
    }
}

void FeedbackToggles::OnEnable() { Refresh(); }

void FeedbackToggles::OnDestroy() {
    if (Button* b = _boundSound.Get()) b->onClick.Remove(_soundClick);
    if (Button* b = _boundHaptics.Get()) b->onClick.Remove(_hapticsClick);
}

void FeedbackToggles::ToggleSound() {
    Preferences& prefs = scene().preferences();
    FeedbackSettings::SetSoundOn(prefs, !FeedbackSettings::IsSoundOn(prefs));
    Refresh();
}

void FeedbackToggles::ToggleHaptics() {
    Preferences& prefs = scene().preferences();
    FeedbackSettings::SetHapticsOn(prefs, !FeedbackSettings::IsHapticsOn(prefs));
    Refresh();
}

void FeedbackToggles::Refresh() {
    const Preferences& prefs = scene().preferences();
    if (Text* t = _soundLabel.Get()) t->SetText(FeedbackSettings::IsSoundOn(prefs) ? _soundOnText : _soundOffText);
    if (Text* t = _hapticsLabel.Get()) t->SetText(FeedbackSettings::IsHapticsOn(prefs) ? _hapticsOnText : _hapticsOffText);
}

}  // namespace ts
