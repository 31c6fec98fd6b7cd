#pragma once
// The two switches of the settings menu: sound on or off, vibration on or off. A tap flips the
// setting, which is kept in the preferences, and the button's label says what it is now.
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"

namespace ts {

class Text;

class FeedbackToggles : public Component {
    TS_COMPONENT(FeedbackToggles)
public:
    Ref<Button> _soundButton;
    Ref<Text> _soundLabel;
    std::string _soundOnText = "Sound: on";
    std::string _soundOffText = "Sound: off";
    Ref<Button> _hapticsButton;
    Ref<Text> _hapticsLabel;
    std::string _hapticsOnText = "Vibration: on";
    std::string _hapticsOffText = "Vibration: off";
    // Fields:
    //   _soundButton, _hapticsButton  flip the setting when tapped
    //   _soundLabel, _hapticsLabel    show the setting, with the texts below

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void ToggleSound();
    void ToggleHaptics();
    // Writes the current settings into the labels.
    void Refresh();

private:
    ClickListener _soundClick, _hapticsClick;
};

}  // namespace ts
