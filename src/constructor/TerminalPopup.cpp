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
    // last one only.
    Button* start = _startProduction.Get();
    Button* exit = _exitButton.Get();
    if (start) {
        start->onClick.Remove(_startHandle);
        // The action waits in the popup, so the handler captures nothing but the popup and an
        // opening in the middle of play does not allocate.
        _action = std::move(action);
        _startHandle = start->onClick.Add([this] { OnStartPressed(_action); });
    }
    if (exit) {
        exit->onClick.Remove(_exitHandle);
        _exitHandle = exit->onClick.Add([this] { Hide(); });
    }
}

void TerminalPopup::OnStartPressed(const std::function<void(Toy*)>& action) {
    // Still tappable while it slides out: one production per opening.
    if (!IsShown) return;
    ToyTemplate* t = _toyTemplate.Get();
    Toy* toy = t ? t->BuildToy() : nullptr;
    if (toy && action) action(toy);
    Hide();
    StartPressed.Raise();
    ProductionStartedForType.Raise(_currentType);
}

void TerminalPopup::Close() {
    if (Button* start = _startProduction.Get()) start->onClick.RemoveAll();
    if (Button* exit = _exitButton.Get()) exit->onClick.RemoveAll();
    _startHandle = {};
    _exitHandle = {};
    Hide();
}

void TerminalPopup::PrepareTutorial() {
    ConstructorTutorial* tutorial = _constructorTutorial.Get();
    if (!tutorial || tutorial->IsFinished()) return;
    if (ToyTemplate* t = _toyTemplate.Get()) StartRoutine(t->ShowDefaultToy());
    if (ConstructorStates* states = _constructorStates.Get()) states->SetStartAvailable(false);
    if (GameObject* hint = tutorial->_buyTutorial.Get()) hint->SetActive(true);
}

}  // namespace ts
