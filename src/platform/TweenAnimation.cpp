/*
 * Plays one tween on the object's own transform, starting from a value captured the first time a
 * tween has to be built. DOPlay is the single place a tween is made: it captures or restores the
 * start, then stores what CreateTween returns, and the other controls act on that stored handle.
 * The captured start outlives the tween, so a replay begins at the same place and a relative end
 * does not accumulate.
 */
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
    if (_resumeOnEnable) _tween.Play();
    // Used up by one enable, so the answer always comes from the latest OnDisable.
    _resumeOnEnable = false;
}

void TweenAnimation::OnDisable() {
    // Read before the pause, which would hide that the tween was running. One already held by
    // DOPause gives false here and stays held when the object is shown again.
    _resumeOnEnable = _tween.IsPlaying();
    _tween.Pause();
}

void TweenAnimation::OnDestroy() { _tween.Kill(); }

void TweenAnimation::DOPlay() {
    // A tween that is paused or running is reused, so repeated calls do not stack several tweens
    // on one transform.
    if (_tween.IsActive()) {
        _tween.Play();
        return;
    }
    // The engine calls in CreateTween take an end but no start, so the object has to stand at its
    // start before the tween is made.
    if (_hasStart) {
        ApplyStart();
    } else {
        CaptureStart();
    }
    _tween = CreateTween();
}

void TweenAnimation::DOPause() { _tween.Pause(); }

void TweenAnimation::DORestart() {
    if (_tween.IsActive()) {
        _tween.Restart();
    } else {
        DOPlay();
    }
}

void TweenAnimation::DORewind() {
    if (!_hasStart) return;  // never played: already at its start
    _tween.Restart();
    _tween.Pause();
    // Restart leaves a tween still inside its first delay alone; the start is ours to put back.
    ApplyStart();
}

void TweenAnimation::CaptureStart() {
    Transform& t = transform();
    switch (_animationType) {
        case TweenAnimationType::Move: _startValue = t.position(); break;
        case TweenAnimationType::LocalMove: _startValue = t.localPosition(); break;
        case TweenAnimationType::Scale: _startValue = t.localScale(); break;
        case TweenAnimationType::Rotate:
            _startRotation = t.rotation();
            // The Euler form serves the end value's arithmetic; the quaternion is kept beside it
            // so that ApplyStart restores the exact rotation without a round trip through angles.
            _startValue = EulerFromQuat(_startRotation);
            break;
        case TweenAnimationType::LocalRotate:
            _startRotation = t.localRotation();
            _startValue = EulerFromQuat(_startRotation);
            break;
    }
    _hasStart = true;
}

void TweenAnimation::ApplyStart() {
    Transform& t = transform();
    switch (_animationType) {
        case TweenAnimationType::Move: t.SetPosition(_startValue); break;
        case TweenAnimationType::LocalMove: t.SetLocalPosition(_startValue); break;
        case TweenAnimationType::Scale: t.SetLocalScale(_startValue); break;
        case TweenAnimationType::Rotate: t.SetRotation(_startRotation); break;
        case TweenAnimationType::LocalRotate: t.SetLocalRotation(_startRotation); break;
    }
}

Tween TweenAnimation::CreateTween() {
    TweenEngine& engine = scene().tweens();
    Transform& t = transform();
    // Added per component: a start of (1, 2, 0) with _endValue (0, 3, 0) ends at (1, 5, 0) when
    // relative, at (0, 3, 0) otherwise. _startValue must be captured by now.
    const glm::vec3 end = _isRelative ? _startValue + _endValue : _endValue;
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
