/*
 * Runs two one-time tutorials by switching hint objects on and off in answer to events from the
 * head button, the constructor and the popup. Start reads the stored keys and subscribes only to
 * what is still needed. For the blue tutorial, buying the head stores its key and swaps the buy
 * hint for the drop hint, which the next tap hides. The red one stores its key as soon as its hint
 * is shown. Both share the start hint, so the start press has to serve either.
 */
#include "constructor/ConstructorTutorial.h"

#include "constructor/ConstructorStates.h"
#include "constructor/TerminalPopup.h"
#include "constructor/ToyPartButton.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"

namespace ts {

TS_REGISTER_COMPONENT(ConstructorTutorial)

namespace {
void SetHint(const Ref<GameObject>& hint, bool on) {
    if (GameObject* go = hint.Get()) go->SetActive(on);
}
}  // namespace

void ConstructorTutorial::Fields(FieldSink& f) {
    f("_buyTutorial", _buyTutorial);
    f("_dropTutorial", _dropTutorial);
    f("_startTutorial", _startTutorial);
    f("_constructorStates", _constructorStates);
    f("_terminalPopup", _terminalPopup);
    f("_pickachuHead", _pickachuHead);
}

void ConstructorTutorial::Start() {
    Preferences& prefs = scene().preferences();
    _popup = _terminalPopup.Get();
    if (prefs.HasKey(kBlueFinishedKey)) {
        // Set only here, not by the purchase. In the play where the head is bought it stays false,
        // which lets OnHeadTapped still hide the drop hint; IsFinished reads the key as well and
        // so reports the purchase at once.
        _isFinished = true;
    } else {
        if (ToyPartButton* head = _pickachuHead.Get()) {
            _head = head;
            _boughtHandle = head->Bought.Add([this](ToyPartButton& b) { OnHeadBought(b); });
            _partsShownHandle = head->PartsShown.Add([this](ToyPartButton& b) { b.PartsShown.Remove(_partsShownHandle); });
            _clickedHandle = head->Clicked.Add([this](ToyPartButton& b) { OnHeadTapped(b); });
        }
        if (ConstructorStates* states = _constructorStates.Get()) {
            _states = states;
            _defaultHeadHandle = states->DefaultHeadShown.Add([this] { OnDefaultHeadShown(); });
        }
    }
    TerminalPopup* popup = _popup.Get();
    if (!popup) return;
    if (!prefs.HasKey(kRedFinishedKey)) _shownHandle = popup->Shown.Add([this] { OnTerminalShown(); });
    // The red hint goes with the start press too: a play whose blue tutorial is long over still
    // needs to hear it, or the hint would stay on for good.
    if (!_isFinished || _shownHandle) _startHandle = popup->StartPressed.Add([this] { OnStartPressed(); });
}

void ConstructorTutorial::OnDestroy() { StopListening(); }

bool ConstructorTutorial::IsFinished() const {
    // Bought earlier in this play counts too: the buy hint must not come back for a head
    // that is already owned.
    return _isFinished || scene().preferences().HasKey(kBlueFinishedKey);
}

void ConstructorTutorial::OnHeadBought(ToyPartButton& button) {
    if (_isFinished) return;
    // Stored before Finished is raised, so a listener that asks IsFinished already gets true.
    scene().preferences().SetInt(kBlueFinishedKey, 1);
    Finished.Raise();
    button.Bought.Remove(_boughtHandle);
    SetHint(_buyTutorial, false);
    SetHint(_dropTutorial, true);
}

void ConstructorTutorial::OnHeadTapped(ToyPartButton& button) {
    if (_isFinished) return;
    // Only the first tap matters; later taps on the head no longer reach this handler.
    button.Clicked.Remove(_clickedHandle);
    SetHint(_dropTutorial, false);
}

void ConstructorTutorial::OnDefaultHeadShown() {
    if (!_isFinished) SetHint(_startTutorial, true);
}

void ConstructorTutorial::OnStartPressed() {
    const TerminalPopup* popup = _popup.Get();
    // With the blue tutorial finished in an earlier play, only a start on the red conveyor hides
    // the hint. While _isFinished is false, the line below hides it for every colour.
    if (popup && popup->_currentType == PortableType::RedToy) SetHint(_startTutorial, false);
    if (!_isFinished) SetHint(_startTutorial, false);
}

void ConstructorTutorial::OnTerminalShown() {
    TerminalPopup* popup = _popup.Get();
    // TerminalPopup::Open stores the type before it shows the screen, so this is the colour of the
    // current opening. Other colours leave the listener in place to wait for red.
    if (!popup || popup->_currentType != PortableType::RedToy) return;
    Preferences& prefs = scene().preferences();
    if (prefs.HasKey(kRedFinishedKey)) return;
    popup->Shown.Remove(_shownHandle);
    SetHint(_startTutorial, true);
    prefs.SetInt(kRedFinishedKey, 1);
}

void ConstructorTutorial::StopListening() {
    // The listeners capture this component, so they must not stay on publishers that outlive it.
    // Each publisher is looked up again because it may be gone first.
    if (ToyPartButton* head = _head.Get()) {
        head->Bought.Remove(_boughtHandle);
        head->PartsShown.Remove(_partsShownHandle);
        head->Clicked.Remove(_clickedHandle);
    }
    if (ConstructorStates* states = _states.Get()) states->DefaultHeadShown.Remove(_defaultHeadHandle);
    if (TerminalPopup* popup = _popup.Get()) {
        popup->StartPressed.Remove(_startHandle);
        popup->Shown.Remove(_shownHandle);
    }
}

}  // namespace ts
