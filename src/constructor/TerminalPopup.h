#pragma once
// The constructor screen a conveyor opens. It remembers which conveyor opened it, so that the
// toy confirmed with the start button goes to that conveyor and no other.
#include <functional>

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "ui/Popup.h"
#include "world/GameTypes.h"

namespace ts {

class ConstructorStates;
class ConstructorTutorial;
class Toy;
class ToyTemplate;

class TerminalPopup : public Popup {
    TS_COMPONENT(TerminalPopup)
public:
    // _startProduction, _exitButton: the screen's buttons. _toyTemplate: the preview.
    // _constructorStates, _constructorTutorial: the screen's controller and guided steps.
    Ref<Button> _startProduction;
    Ref<Button> _exitButton;
    Ref<ToyTemplate> _toyTemplate;
    Ref<ConstructorStates> _constructorStates;
    Ref<ConstructorTutorial> _constructorTutorial;

    // Run-time: the colour of the conveyor that opened the screen.
    PortableType _currentType = PortableType::Money;

    // Start tapped on the shown screen, before the toy is handed over and the screen hides:
    // the constructor's own start action runs here, while the screen still counts as open.
    Event<> StartTapped;
    Event<> StartPressed;
    Event<PortableType> ProductionStartedForType;

    void Fields(FieldSink& f) override;
    void OnDestroy() override;

    // Opens the screen for a conveyor of `type`; pressing start hands `action` the toy on
    // display. The screen listens to its buttons until Close, so start and exit only hide it.
    void Open(std::function<void(Toy*)> action, PortableType type);
    // The conveyor's player left: stops listening to the buttons and hides the screen. Other
    // listeners on those buttons stay.
    void Close();
    // The first play: shows the placeholder toy and leads to the first purchase.
    void PrepareTutorial();

private:
    void OnStartPressed();

    // Added once per stay, removed alone at Close.
    ClickListener _start;
    ClickListener _exit;
    std::function<void(Toy*)> _action;  // what the start button does with the toy, from the last Open
};

}  // namespace ts
