/*
 * Each frame copies the on-screen stick's direction into the character's input, and keeps the
 * stick's canvas raycaster off while a popup is open. Awake looks up the two popups, Start
 * subscribes to their Shown and Hidden events and finds the raycaster, and OnDestroy unsubscribes.
 * Update does not look at the popups: the stick is still read while one is open.
 */
#include "ui/InputHandler.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Joystick.h"
#include "ui/Popup.h"
#include "ui/PopupsHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(InputHandler)

void InputHandler::Fields(FieldSink& f) {
    f("_dynamicJoystick", _dynamicJoystick);
    f("_starterAssetsInputs", _starterAssetsInputs);
    f("_inputCanvas", _inputCanvas);
}

void InputHandler::Awake() {
    // The popups start switched off, so the holder is searched among inactive objects too.
    if (auto* popups = scene().FindObjectOfType<PopupsHandler>(true)) {
        _terminalPopup = popups->TerminalPopup;
        _upgradesPopup = popups->UpgradesPopup;
    }
}

void InputHandler::Start() {
    Listen(_terminalPopup, _terminalShown, _terminalHidden);
    Listen(_upgradesPopup, _upgradesShown, _upgradesHidden);
    // The handlers read _raycaster when an event fires, so it may be found after subscribing;
    // without one they change nothing.
    if (Canvas* canvas = _inputCanvas.Get()) _raycaster = canvas->GetComponent<GraphicRaycaster>();
    if (!_raycaster)
        WarnOnce("noRaycaster", "_inputCanvas has no GraphicRaycaster; popups cannot block the joystick");
}

void InputHandler::Update() {
    StarterAssetsInputs* inputs = _starterAssetsInputs.Get();
    Joystick* joystick = _dynamicJoystick.Get();
    // With either reference missing nothing is written, so the inputs keep what they last held.
    if (!inputs || !joystick) return;
    const glm::vec2 direction = joystick->Direction();
    inputs->MoveInput(direction);
    inputs->LookInput(direction);
}

void InputHandler::OnDestroy() {
    StopListening(_terminalPopup, _terminalShown, _terminalHidden);
    StopListening(_upgradesPopup, _upgradesShown, _upgradesHidden);
}

void InputHandler::Listen(Ref<Popup>& popup, EventHandle& shown, EventHandle& hidden) {
    Popup* p = popup.Get();
    if (!p) return;
    // Touches come through again only once no popup is open: closing one of two open popups
    // must not let the stick steer the character behind the other.
    shown = p->Shown.Add([this] { SetRaycasterEnabled(false); });
    // Popup::Hide clears IsShown before it raises Hidden, so the closing popup no longer counts:
    // with both open, closing the terminal gives false || true and the raycaster stays off.
    hidden = p->Hidden.Add([this] { SetRaycasterEnabled(!AnyPopupShown()); });
}

void InputHandler::StopListening(Ref<Popup>& popup, EventHandle& shown, EventHandle& hidden) {
    // The handlers capture this, so they must not stay on a popup that outlives this component.
    if (Popup* p = popup.Get()) {
        p->Shown.Remove(shown);
        p->Hidden.Remove(hidden);
    }
}

bool InputHandler::AnyPopupShown() const {
    const Popup* terminal = _terminalPopup.Get();
    const Popup* upgrades = _upgradesPopup.Get();
    return (terminal && terminal->IsShown) || (upgrades && upgrades->IsShown);
}

void InputHandler::SetRaycasterEnabled(bool on) {
    if (GraphicRaycaster* r = _raycaster.Get()) r->SetEnabled(on);
}

}  // namespace ts
