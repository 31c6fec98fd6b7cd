#pragma once
// The look of one screen booster button: orange with the advertisement mark while idle, blue
// with a countdown and a refresh mark while running.
#include <string>
#include <string_view>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace ts {

class GameObject;
class Image;
class Shadow;
class Text;
class Transform;

class BoosterVisual : public Component {
    TS_COMPONENT(BoosterVisual)
public:
    Ref<Image> _boosterImage;
    Ref<Transform> _boosterIcon;
    Ref<GameObject> _rewardicon;
    Ref<Text> _timerText;
    Ref<GameObject> _refreshButton;
    Ref<Text> _boosterText;
    Ref<Text> _additionalBoosterText;
    Ref<Image> _mainImage;
    Ref<Shadow> _shadow;
    Color _mainOrange{1.0f, 0.6f, 0.1f};
    Color _darkOrange{0.7f, 0.35f, 0.05f};
    Color _mainBlue{0.2f, 0.55f, 1.0f};
    Color _darkBlue{0.1f, 0.3f, 0.7f};
    // Fields:
    //   _boosterImage           its sprite is the booster's icon (also shown in the offer)
    //   _boosterIcon            carries the looping tween animation that plays while running
    //   _rewardicon             the mark asking for an advertisement (idle only)
    //   _timerText              the countdown (running only)
    //   _refreshButton          the refresh mark (running only)
    //   _boosterText            the button's label; "REFRESH" while running
    //   _additionalBoosterText  optional second label, shown only while idle
    //   _mainImage, _shadow     painted _mainOrange/_darkOrange idle, _mainBlue/_darkBlue running

    static constexpr const char* kRefreshLabel = "REFRESH";

    // Run-time.
    bool _isActive = false;  // the booster is running
    std::string _idleLabel;
    float _timeLeft = 0.0f;
    RoutineHandle _timerRoutine;

    void Fields(FieldSink& f) override;
    void Start() override;

    // Running look with a countdown of `duration` scaled seconds; the idle look returns at 0.
    void SetRunningLook(float duration);
    void SetIdleLook();

    // The sprite of _boosterImage, or empty.
    std::string_view GetIcon() const;

    // "m:ss": whole minutes without a leading zero, then two-digit whole seconds (truncated).
    static std::string FormatTime(float seconds);

private:
    Routine Timer(float duration);
    void ApplyIdleLook();
    void WriteTime();
    void PlayIcon(bool play);
    void CaptureIdleLabel();

    bool _idleLabelCaptured = false;
};

}  // namespace ts
