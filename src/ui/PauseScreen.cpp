/*
 * Remembers whether the game is paused and shows or hides a panel to match.
 */
#include "ui/PauseScreen.h"

#include "platform/Fields.h"

namespace ts {

TS_REGISTER_COMPONENT(PauseScreen)

void PauseScreen::Fields(FieldSink& f) { f("_panel", _panel); }

void PauseScreen::Awake() {
    if (!_panel) WarnOnce("noPanel", "_panel is not set; a paused game shows no sign of it");
    // Applies the stored flag, so the panel's active state from the scene does not matter.
    SetPaused(_paused);
}

void PauseScreen::SetPaused(bool paused) {
    _paused = paused;
    if (GameObject* panel = _panel.Get()) panel->SetActive(paused);
}

}  // namespace ts
