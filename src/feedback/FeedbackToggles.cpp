/*
 * Connects two buttons to the stored feedback settings. Awake attaches a click listener to each
 * button, a tap goes through ToggleSound or ToggleHaptics into the preferences, and Refresh reads
 * them back into the labels. No copy of the state is kept here, so OnEnable also calls Refresh to
 * pick up changes made elsewhere while the menu was disabled.
 */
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
    _soundClick.Listen(_soundButton.Get(), [this] { ToggleSound(); });
    if (!_soundButton) WarnOnce("NoSoundButton", "no _soundButton; sound cannot be switched here");
    _hapticsClick.Listen(_hapticsButton.Get(), [this] { ToggleHaptics(); });
    if (!_hapticsButton) WarnOnce("NoHapticsButton", "no _hapticsButton; vibration cannot be switched here");
}

void FeedbackToggles::OnEnable() { Refresh(); }

void FeedbackToggles::OnDestroy() {
    _soundClick.Stop();
    _hapticsClick.Stop();
}

// The new value must be stored before Refresh, which reads the preferences again. With no key
// stored yet the setting reads as on, so the first tap writes 0.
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
    // A missing label is skipped; the button still flips its setting.
    if (Text* t = _soundLabel.Get()) t->SetText(FeedbackSettings::IsSoundOn(prefs) ? _soundOnText : _soundOffText);
    if (Text* t = _hapticsLabel.Get()) t->SetText(FeedbackSettings::IsHapticsOn(prefs) ? _hapticsOnText : _hapticsOffText);
}

}  // namespace ts
