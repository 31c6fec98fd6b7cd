#pragma once
// Controller of the constructor screen: knows whether it is open, the player's money and the
// start button's look, and buys parts.
#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace ts {

class Button;
class Image;
class Player;
class TerminalPopup;
class ToyPartButton;
class ToyTemplate;
class Transform;
class ZonesHandler;

class ConstructorStates : public Component {
    TS_COMPONENT(ConstructorStates)
public:
    // _startProduction: the terminal's start button; _startButtonAvailible and
    //   _startButtonUnavailible are its sprites. _whiteBG: the glow behind it.
    // _terminalPopup: the screen whose Shown and Hidden open and close the constructor, and
    //   whose StartTapped runs the start action.
    // _selectorsHolder, _topSelectorHolder, _hiddenScrollColor: editor settings, not read here.
    // ToyTemplate: the scene's template, read by other components.
    Ref<Button> _startProduction;
    std::string _startButtonAvailible;
    std::string _startButtonUnavailible;
    Ref<TerminalPopup> _terminalPopup;
    Ref<Transform> _selectorsHolder;
    Ref<Transform> _topSelectorHolder;
    Color _hiddenScrollColor = Color::White();
    Ref<Image> _whiteBG;
    Ref<ts::ToyTemplate> ToyTemplate;

    // Run-time.
    Ref<ZonesHandler> _zonesHandler;
    Ref<Player> _player;
    bool _isOpen = false;
    Ref<ToyPartButton> _lastShownButton;

    Event<> Opened;
    Event<> Closed;
    // The HuggyWuggy head was shown while open.
    Event<> DefaultHeadShown;
    // The start button was pressed on the open screen.
    Event<> ProductionStarted;
    // The start button lit up to invite a new production (the sounds listen).
    Event<> StateSwitched;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    int PlayerMoney() const;
    // Unlocks the part when the player can spend `cost`; an advertisement reward passes 0.
    void BuyPart(ToyPartButton& button, int cost);
    void OnPartsShown(ToyPartButton& button, int cost);
    void SetStartAvailable(bool on);
    void SetStartHighlight(bool on);

    Player* player() const;

    static constexpr const char* kFirstOpenKey = "FirstOpenConveyorOfNumber";
    static constexpr const char* kTutorialFinishedKey = "IsTutorialFinished";

private:
    void OnOpened();
    void OnClosed();
    void OnStartPressed();

    bool _startHighlighted = false;
    EventHandle _shownHandle;
    EventHandle _startHandle;
    EventHandle _hiddenHandle;
    Ref<TerminalPopup> _listenedPopup;
};

}  // namespace ts
