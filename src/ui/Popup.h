#pragma once
// A screen-space panel that slides in when shown and out when hidden. The constructor terminal
// and the upgrades screen derive from it; input, tutorials and ads listen to its events.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace ts {

class Popup : public Component {
    TS_COMPONENT(Popup)
public:
    static constexpr float kDefaultSwitchOffDelay = 5.0f;
    // _hidePositon: local position of the hidden popup (off screen).
    // _switchOffDelay: seconds of real time after hiding before the popup's object switches off
    //   (at least 0); showing it again meanwhile keeps it on.
    glm::vec3 _hidePositon{0.0f};
    float _switchOffDelay = kDefaultSwitchOffDelay;

    // Run-time.
    bool IsShown = false;

    Event<> Shown;
    Event<> Hidden;

    // Seconds of a slide in or out.
    static constexpr float kSlideDuration = 0.5f;

    void Fields(FieldSink& f) override;

    // Switches the object on, cancels a pending switch-off, slides in and raises Shown.
    void Show();
    // Does nothing unless shown; otherwise slides out, raises Hidden and switches the object
    // off after _switchOffDelay seconds of real time.
    void Hide();

protected:
    virtual void PlayHideAnimation();
    virtual void PlayShowAnimation();

    // The slide of the last animation, so a new slide replaces it instead of fighting it.
    Tween _slide;

private:
    Routine SwitchOff();
};

}  // namespace ts
