#include "platform/TweenAnimation.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace ts {

TS_REGISTER_COMPONENT(TweenAnimation)

void TweenAnimation::Fields(FieldSink& f) {
    f("_animationType", _animationType);
    f("_endValue", _endValue);
    f("_isRelative", _isRelative);
    f("_duration", _duration);
    f("_delay", _delay);
    f("_ease", _ease);
    f("_loops", _loops);
    f("_loopType", _loopType);
    f("_autoPlay", _autoPlay);
    f("_ignoreTimeScale", _ignoreTimeScale);
}

void TweenAnimation::Start() {
    if (_autoPlay) DOPlay();
}

void TweenAnimation::OnEnable() {
    // Comes back the way it was left: a pulse hidden with its panel pulses again when shown.
    if (resumeOnEnable_) tween_.Play();
    resumeOnEnable_ = false;
}

void TweenAnimation::OnDisable() {
    resumeOnEnable_ = tween_.IsPlaying();
    tween_.Pause();
}

void TweenAnimation::OnDestroy() { tween_.Kill(); }

void TweenAnimation::DOPlay() {
    if (tween_.IsActive()) {
        tween_.Play();
        return;
    }
    if (hasStart_) {
        ApplyStart();
    } else {
        CaptureStart();
    }
    tween_ = CreateTween();
}

void TweenAnimation::DOPause() { tween_.Pause(); }

void TweenAnimation::DORestart() {
    if (tween_.IsActive()) {
        tween_.Restart();
    } else {
        DOPlay();
    }
}

void TweenAnimation::DORewind() {
    if (!hasStart_) return;  // never played: already at its start
    tween_.Restart();
    tween_.Pause();
    // Restart leaves a tween still inside its first delay alone; the start is ours to put back.
    ApplyStart();
}

void TweenAnimation::CaptureStart() {
    Transform& t = transform();
    switch (_animationType) {
        case TweenAnimationType::Move: startValue_ = t.position(); break;
        case TweenAnimationType::LocalMove: startValue_ = t.localPosition(); break;
        case TweenAnimationType::Scale: startValue_ = t.localScale(); break;
        case TweenAnimationType::Rotate:
            startRotation_ = t.rotation();
            startValue_ = EulerFromQuat(startRotation_);
            break;
        case TweenAnimationType::LocalRotate:
            startRotation_ = t.localRotation();
            startValue_ = EulerFromQuat(startRotation_);
            break;
    }
    hasStart_ = true;
}

void TweenAnimation::ApplyStart() {
    Transform& t = transform();
    switch (_animationType) {
        case TweenAnimationType::Move: t.SetPosition(startValue_); break;
        case TweenAnimationType::LocalMove: t.SetLocalPosition(startValue_); break;
        case TweenAnimationType::Scale: t.SetLocalScale(startValue_); break;
        case TweenAnimationType::Rotate: t.SetRotation(startRotation_); break;
        case TweenAnimationType::LocalRotate: t.SetLocalRotation(startRotation_); break;
    }
}

Tween TweenAnimation::CreateTween() {
    TweenEngine& engine = scene().tweens();
    Transform& t = transform();
    const glm::vec3 end = _isRelative ? startValue_ + _endValue : _endValue;
    Tween tw;
    switch (_animationType) {
        case TweenAnimationType::Move: tw = engine.Move(t, end, _duration); break;
        case TweenAnimationType::LocalMove: tw = engine.LocalMove(t, end, _duration); break;
        case TweenAnimationType::Scale: tw = engine.Scale(t, end, _duration); break;
        case TweenAnimationType::Rotate: tw = engine.Rotate(t, end, _duration); break;
        case TweenAnimationType::LocalRotate: tw = engine.LocalRotate(t, end, _duration); break;
    }
    tw.SetEase(_ease).SetLoops(_loops, _loopType).SetDelay(_delay).SetUpdate(_ignoreTimeScale);
    return tw;
}

}  // namespace ts
