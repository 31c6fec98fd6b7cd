#pragma once
// A small menu: opens the consent window and the rating prompt again. Its rating button goes
// away once the player has rated the game.
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"

namespace ts {

class GameObject;
class GDPRWindow;
class RateUsWindow;

class SettingsPopup : public Component {
    TS_COMPONENT(SettingsPopup)
public:
    Ref<GameObject> _settingsPopup;
    Ref<Button> _noADS;
    Ref<Button> _rateUs;
    Ref<Button> _privacyPolicy;
    Ref<Button> _openButton;
    Ref<Button> _hideButton;
    Ref<GDPRWindow> _GDPRWindow;
    Ref<RateUsWindow> _rateUsWindow;
    // Fields:
    //   _settingsPopup    the menu object
    //   _noADS            shown in the menu; it does nothing
    //   _rateUs           opens the rating prompt; hidden once rated
    //   _privacyPolicy    opens the consent window again
    //   _openButton, _hideButton   show and hide the menu
    //   _GDPRWindow, _rateUsWindow the two windows

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnRated();
    ClickListener _privacyPolicyClick, _rateUsClick, _openClick, _hideClick;
    Ref<RateUsWindow> _subscribedRateUs;
    EventHandle _ratedHandle;
};

}  // namespace ts
