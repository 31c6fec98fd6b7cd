#pragma once
// A looping tween set up in a scene file, such as the pulse on a button. The tween is made
// lazily (on Start when autoplaying, or on the first DOPlay), so its start is the value the
// object has when it first plays.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Enum.h"
#include "platform/Tween.h"

namespace ts {

enum class TweenAnimationType { Move, LocalMove, Scale, Rotate, LocalRotate };
template <>
struct EnumInfo<TweenAnimationType> {
    static constexpr std::string_view names[] = {"Move", "LocalMove", "Scale", "Rotate", "LocalRotate"};
};

class TweenAnimation : public Component {
    TS_COMPONENT(TweenAnimation)
public:
    void Fields(FieldSink& f) override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Creates the tween on the first call, resumes it after a pause, and replays it from the
    // start once a finite animation has finished.
    void DOPlay();
    // Holds the animation where it is.
    void DOPause();
    // From the start value, playing.
    void DORestart();
    // Back to the start value, paused.
    void DORewind();
    bool IsPlaying() const { return _tween.IsPlaying(); }
    Tween tween() const { return _tween; }

private:
    void CaptureStart();
    void ApplyStart();
    Tween CreateTween();

    TweenAnimationType _animationType = TweenAnimationType::Move;
    glm::vec3 _endValue{0.0f};
    bool _isRelative = false;  // end = start + _endValue (additive for scale too)
    float _duration = 1.0f;
    float _delay = 0.0f;
    Ease _ease = Ease::OutQuad;
    int _loops = -1;
    LoopType _loopType = LoopType::Yoyo;
    bool _autoPlay = true;
    bool _ignoreTimeScale = false;

    Tween _tween;
    bool _hasStart = false;
    glm::vec3 _startValue{0.0f};  // position or scale; Euler degrees for rotations
    glm::quat _startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _resumeOnEnable = false;
};

}  // namespace ts
