#include "constructor/TerminalPopup.h"

#include <utility>

#include "constructor/ConstructorStates.h"
#include "constructor/ConstructorTutorial.h"
#include "constructor/ToyTemplate.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "world/Toy.h"

namespace ts {

TS_REGISTER_COMPONENT(TerminalPopup)

void TerminalPopup::Fields(FieldSink& f) {
    Popup::Fields(f);
    f("_startProduction", _startProduction);
    f("_exitButton", _exitButton);
    f("_toyTemplate", _toyTemplate);
    f("_constructorStates", _constructorStates);
    f("_constructorTutorial", _constructorTutorial);
}

void TerminalPopup::Open(std::function<void(Toy*)> action, PortableType type) {
    _currentType = type;
    if (ToyTemplate* t = _toyTemplate.Get()) {
        t->_currentType = type;
    } else {
        WarnOnce("noTemplate", "_toyTemplate is not set; no toy can be built");
    }
    Show();

    // A conveyor that opens the screen replaces whoever opened it before: the toy goes to the
    // last one only. The action waits in the popup, so the listeners capture nothing but the
    // popup, stay on the buttons for the whole stay, and an opening in the middle of play does
    // not allocate.
    _action = std::move(action);
    _start.Listen(_startProduction.Get(), [this] { OnStartPressed(); });
    _exit.Listen(_exitButton.Get(), [this] { Hide(); });
}

void TerminalPopup::OnStartPressed() {
    // Still tappable while it slides out: one production per opening.
    if (!IsShown) return;
    // In this order, whatever order the listeners came in: the constructor's start action sees
    // the screen open, then the conveyor gets the toy, then the screen hides and says so.
    StartTapped.Raise();
    ToyTemplate* t = _toyTemplate.Get();
    Toy* toy = t ? t->BuildToy() : nullptr;
    if (toy && _action) _action(toy);
    Hide();
    StartPressed.Raise();
    ProductionStartedForType.Raise(_currentType);
}

void TerminalPopup::Close() {
    _start.Stop();
    _exit.Stop();
    Hide();
}

void TerminalPopup::OnDestroy() {
    // The buttons may outlive the screen; their listeners point at it.
    _start.Stop();
    _exit.Stop();
}

void TerminalPopup::PrepareTutorial() {
    ConstructorTutorial* tutorial = _constructorTutorial.Get();
    if (!tutorial || tutorial->IsFinished()) return;
    if (ToyTemplate* t = _toyTemplate.Get()) StartRoutine(t->ShowDefaultToy());
    if (ConstructorStates* states = _constructorStates.Get()) states->SetStartAvailable(false);
    if (GameObject* hint = tutorial->_buyTutorial.Get()) hint->SetActive(true);
}

}  // namespace ts
