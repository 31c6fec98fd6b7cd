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
    // _hidePositon: local position of the hidden popup (off screen).
    glm::vec3 _hidePositon{0.0f};

    // Run-time.
    bool IsShown = false;

    Event<> Shown;
    Event<> Hidden;

    // Seconds of a slide in or out, and of real time before a hidden popup switches off.
    static constexpr float kSlideDuration = 0.5f;
    static constexpr float kSwitchOffDelay = 5.0f;

    void Fields(FieldSink& f) override;

    // Switches the object on, cancels a pending switch-off, slides in and raises Shown.
    void Show();
    // Does nothing unless shown; otherwise slides out, raises Hidden and switches the object
    // off after kSwitchOffDelay seconds of real time.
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
