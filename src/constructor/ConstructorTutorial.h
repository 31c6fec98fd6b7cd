#pragma once
// The constructor's guided steps. The blue tutorial leads to buying the Pikachu head and then
// tapping it; the red tutorial points at the start button the first time the red conveyor
// opens the screen. Each ends for good once its preference key is stored.
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace ts {

class ConstructorStates;
class GameObject;
class TerminalPopup;
class ToyPartButton;

class ConstructorTutorial : public Component {
    TS_COMPONENT(ConstructorTutorial)
public:
    // _buyTutorial, _dropTutorial, _startTutorial: the hints (buy the head, tap it, press start).
    // _pickachuHead: the button of the Pikachu head.
    Ref<GameObject> _buyTutorial;
    Ref<GameObject> _dropTutorial;
    Ref<GameObject> _startTutorial;
    Ref<ConstructorStates> _constructorStates;
    Ref<TerminalPopup> _terminalPopup;
    Ref<ToyPartButton> _pickachuHead;

    // Run-time.
    bool _isFinished = false;

    // The blue tutorial's head was bought.
    Event<> Finished;

    static constexpr const char* kBlueFinishedKey = "IsBlueTutorialFinished";
    static constexpr const char* kRedFinishedKey = "IsRedTutorialFinished";

    void Fields(FieldSink& f) override;
    void Start() override;
    void OnDestroy() override;

    // The blue tutorial is over: finished when the play began, or its head bought since.
    bool IsFinished() const;

private:
    void OnHeadBought(ToyPartButton& button);
    void OnHeadTapped(ToyPartButton& button);
    void OnDefaultHeadShown();
    void OnStartPressed();
    void OnTerminalShown();
    void StopListening();

    EventHandle _boughtHandle;
    EventHandle _partsShownHandle;
    EventHandle _clickedHandle;
    EventHandle _defaultHeadHandle;
    EventHandle _startHandle;
    EventHandle _shownHandle;
    // Where each handle was added, so it is removed from the same publisher.
    Ref<ToyPartButton> _head;
    Ref<ConstructorStates> _states;
    Ref<TerminalPopup> _popup;
};

}  // namespace ts
