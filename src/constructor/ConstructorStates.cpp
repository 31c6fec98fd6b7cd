/*
 * Keeps the constructor's open state in step with its popup and passes on what happens there.
 * Awake subscribes to the popup, whose events set or clear _isOpen and are re-raised as this
 * component's own for the rest of the constructor. Calls about shown parts come in from outside
 * and are checked against _isOpen, so a part shown on a closed screen is only remembered. The
 * start button's glow has its own flag, which an opening or a design change sets and a start press
 * clears. Purchases go through the player found in Awake.
 */
#include "constructor/ConstructorStates.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "constructor/TerminalPopup.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "world/Player.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(ConstructorStates)

void ConstructorStates::Fields(FieldSink& f) {
    f("_startProduction", _startProduction);
    f("_startButtonAvailible", _startButtonAvailible);
    f("_startButtonUnavailible", _startButtonUnavailible);
    f("_terminalPopup", _terminalPopup);
    f("_selectorsHolder", _selectorsHolder);
    f("_topSelectorHolder", _topSelectorHolder);
    f("_hiddenScrollColor", _hiddenScrollColor);
    f("_whiteBG", _whiteBG);
    f("ToyTemplate", ToyTemplate);
}

void ConstructorStates::Awake() {
    if (TerminalPopup* popup = _terminalPopup.Get()) {
        // Kept apart from _terminalPopup so that OnDestroy removes the handles from the popup they
        // were added to, even if that field is changed later.
        _listenedPopup = popup;
        _shownHandle = popup->Shown.Add([this] { OnOpened(); });
        _hiddenHandle = popup->Hidden.Add([this] { OnClosed(); });
        _startHandle = popup->StartTapped.Add([this] { OnStartPressed(); });
    } else {
        WarnOnce("noPopup", "_terminalPopup is not set; the constructor never opens");
    }
    _player = scene().FindObjectOfType<Player>(true);
    _zonesHandler = scene().FindObjectOfType<ZonesHandler>(true);
}

void ConstructorStates::OnDestroy() {
    if (TerminalPopup* popup = _listenedPopup.Get()) {
        popup->Shown.Remove(_shownHandle);
        popup->Hidden.Remove(_hiddenHandle);
        popup->StartTapped.Remove(_startHandle);
    }
}

Player* ConstructorStates::player() const { return _player.Get(); }

int ConstructorStates::PlayerMoney() const {
    const Player* p = _player.Get();
    return p ? p->GetMoney() : 0;
}

void ConstructorStates::OnOpened() {
    // The template is reset before _isOpen is set: a part shown during the reset counts as shown
    // on a closed screen and cannot light the start button. Listeners of Opened then find the
    // reset already done.
    if (ts::ToyTemplate* t = ToyTemplate.Get()) t->ResetForConveyor();
    _isOpen = true;
    Opened.Raise();

    const ZonesHandler* zones = _zonesHandler.Get();
    if (!zones) {
        WarnOnce("noZones", "the scene has no ZonesHandler; the first-opening glow is skipped");
        return;
    }
    Preferences& prefs = scene().preferences();
    // The key on the stack: a terminal opens in the middle of play.
    const NumberedKey key(kFirstOpenKey, zones->CountConveyors(PortableType::Any));
    const std::string_view keyText = key;
    // The glow is tied to the number of conveyors: with two of them the key is built from 2, so
    // later openings with two stop here, while a third conveyor gives a new key and one more glow.
    if (prefs.HasKey(keyText)) return;
    // Stored before the tutorial check, so an opening during the tutorial uses up the glow for
    // that count.
    prefs.SetInt(keyText, 1);
    if (prefs.HasKey(kTutorialFinishedKey)) SetStartHighlight(true);
}

void ConstructorStates::OnStartPressed() {
    // The button stays tappable while the screen slides out; a second tap starts nothing.
    if (!_isOpen) return;
    SetStartHighlight(false);
    ProductionStarted.Raise();
}

void ConstructorStates::OnClosed() {
    _isOpen = false;
    Closed.Raise();
}

void ConstructorStates::SetStartAvailable(bool on) {
    Button* start = _startProduction.Get();
    if (!start) return;
    start->SetInteractable(on);
    if (Image* image = start->image()) image->SetSprite(on ? _startButtonAvailible : _startButtonUnavailible);
}

void ConstructorStates::SetStartHighlight(bool on) {
    if (Button* start = _startProduction.Get()) {
        if (TweenAnimation* anim = start->GetComponent<TweenAnimation>()) {
            if (on) {
                anim->DOPlay();
            } else {
                anim->DOPause();
            }
        }
    }
    if (Image* glow = _whiteBG.Get()) glow->SetEnabled(on);
    // StateSwitched marks only the change from off to on: two calls with true raise it once, and a
    // start press in between makes it raise again. The flag is updated before the event, so a
    // handler that calls back in sees the new state.
    const bool switchedOn = on && !_startHighlighted;
    _startHighlighted = on;
    if (switchedOn) StateSwitched.Raise();
}

void ConstructorStates::OnPartsShown(ToyPartButton& button, int /*cost*/) {
    if (button._partOriginal == PartOriginal::HuggyWuggy && button._partType == PartType::Head && _isOpen) {
        DefaultHeadShown.Raise();
        SetStartAvailable(true);
    }
    // The player changed the design: the start button invites a new production.
    const ToyPartButton* last = _lastShownButton.Get();
    // Showing part A and then part B of the same _portableType lights the button; showing A twice,
    // or a part of another type after A, does not.
    if (_isOpen && last && last != &button && last->_portableType == button._portableType) SetStartHighlight(true);
    // Recorded even while closed, so the first part shown after opening is compared with the last
    // one from before.
    _lastShownButton = &button;
}

void ConstructorStates::BuyPart(ToyPartButton& button, int cost) {
    if (!button._isPaid) return;  // owned already: nothing to pay for
    Player* p = _player.Get();
    if (!p) {
        WarnOnce("noPlayer", "the scene has no Player; parts cannot be bought");
        return;
    }
    // TrySpend decides and pays in one call; when it refuses, the part stays locked.
    if (p->TrySpend(cost)) button.Unlock(false);
}

}  // namespace ts
