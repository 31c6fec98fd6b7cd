/*
 * Switches one booster button between its idle and running looks and keeps the countdown text on
 * it. SetRunningLook swaps widgets and colours and starts Timer, which rewrites the text once a
 * frame and puts the idle look back when the time runs out. The idle label is read from the scene
 * before it is first overwritten, since nothing else remembers it. A widget that is not set is
 * skipped, so a button may lack some of them.
 */
#include "boosters/BoosterVisual.h"

#include <cmath>
#include <cstdio>

#include "platform/ComponentCast.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/TweenAnimation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

namespace ts {

TS_REGISTER_COMPONENT(BoosterVisual)

namespace {
// Keeps the label short (and inside the string's own buffer) whatever the float holds.
constexpr long long kMaxMinutes = 9999999;

void SetShown(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void SetShown(Text* t, bool on) {
    if (t) t->gameObject().SetActive(on);
}

// Writes into the caller's buffer and returns the length, so the per-frame path builds no string.
// 125.9 s gives "2:05"; zero, negative, NaN and infinite input give "0:00".
size_t WriteTimeTo(float seconds, char* out, size_t size) {
    long long whole = 0;
    if (std::isfinite(seconds) && seconds > 0.0f) {
        // The cap comes before the cast because converting a float too large for long long is
        // undefined. The longest text is "9999999:59", 10 characters, which also keeps snprintf's
        // result below the buffer size.
        const double capped = std::fmin(static_cast<double>(seconds), static_cast<double>(kMaxMinutes * 60 + 59));
        whole = static_cast<long long>(capped);  // truncates: 59.9 s is still 0:59
    }
    // Whole minutes, not the minutes within the hour: a refreshed booster can pass an hour.
    const int n = std::snprintf(out, size, "%lld:%02lld", whole / 60, whole % 60);
    return n < 0 ? 0 : static_cast<size_t>(n);
}
}  // namespace

void BoosterVisual::Fields(FieldSink& f) {
    f("_boosterImage", _boosterImage);
    f("_boosterIcon", _boosterIcon);
    f("_rewardicon", _rewardicon);
    f("_timerText", _timerText);
    f("_refreshButton", _refreshButton);
    f("_boosterText", _boosterText);
    f("_additionalBoosterText", _additionalBoosterText);
    f("_mainImage", _mainImage);
    f("_shadow", _shadow);
    f("_mainOrange", _mainOrange);
    f("_darkOrange", _darkOrange);
    f("_mainBlue", _mainBlue);
    f("_darkBlue", _darkBlue);
}

void BoosterVisual::Start() { CaptureIdleLabel(); }

void BoosterVisual::CaptureIdleLabel() {
    // A flag, not a test for an empty label, since an empty label is a valid one. Without it a
    // refresh would store "REFRESH" as the idle label.
    if (_idleLabelCaptured) return;
    _idleLabelCaptured = true;
    if (const Text* label = _boosterText.Get()) _idleLabel = label->text;
}

std::string_view BoosterVisual::GetIcon() const {
    const Image* image = _boosterImage.Get();
    return image ? std::string_view(image->sprite) : std::string_view();
}

std::string BoosterVisual::FormatTime(float seconds) {
    char buffer[32];
    const size_t n = WriteTimeTo(seconds, buffer, sizeof buffer);
    return std::string(buffer, n);
}

void BoosterVisual::SetRunningLook(float duration) {
    // Started before this component's Start: the label is still the idle one, keep it.
    CaptureIdleLabel();
    // On a refresh the old Timer still runs; two of them would both subtract from _timeLeft and
    // the text would fall twice as fast.
    StopRoutine(_timerRoutine);
    PlayIcon(true);
    SetShown(_rewardicon.Get(), false);
    SetShown(_timerText.Get(), true);
    SetShown(_refreshButton.Get(), true);
    if (Text* label = _boosterText.Get()) label->SetText(kRefreshLabel);
    SetShown(_additionalBoosterText.Get(), false);
    if (Image* main = _mainImage.Get()) main->SetColor(_mainBlue);
    if (Shadow* shadow = _shadow.Get()) shadow->SetEffectColor(_darkBlue);
    _timerRoutine = StartRoutine(Timer(duration));
}

void BoosterVisual::SetIdleLook() {
    // Timer calls ApplyIdleLook directly instead of this method, so it does not stop the routine
    // it is running in.
    StopRoutine(_timerRoutine);
    ApplyIdleLook();
}

void BoosterVisual::ApplyIdleLook() {
    PlayIcon(false);
    SetShown(_rewardicon.Get(), true);
    SetShown(_timerText.Get(), false);
    SetShown(_refreshButton.Get(), false);
    if (Text* label = _boosterText.Get()) label->SetText(_idleLabel);
    SetShown(_additionalBoosterText.Get(), true);
    if (Image* main = _mainImage.Get()) main->SetColor(_mainOrange);
    if (Shadow* shadow = _shadow.Get()) shadow->SetEffectColor(_darkOrange);
}

Routine BoosterVisual::Timer(float duration) {
    _timeLeft = duration;
    while (_timeLeft > 0.0f) {
        // Written before the wait, so a 120 s boost shows 2:00 first. A duration of 0 or less
        // skips the loop and goes straight to the idle look.
        WriteTime();
        co_await NextFrame();
        _timeLeft -= time().deltaTime;
    }
    _timeLeft = 0.0f;
    ApplyIdleLook();
}

void BoosterVisual::WriteTime() {
    Text* timer = _timerText.Get();
    if (!timer) return;
    char buffer[32];
    const size_t n = WriteTimeTo(_timeLeft, buffer, sizeof buffer);
    timer->SetText(std::string_view(buffer, n));
}

void BoosterVisual::PlayIcon(bool play) {
    const Transform* icon = _boosterIcon.Get();
    if (!icon) return;
    for (const auto& c : icon->gameObject().components()) {
        auto* animation = detail::ComponentCast<TweenAnimation>(c.get());
        if (!animation) continue;
        if (play) {
            animation->DOPlay();
        } else {
            animation->DOPause();
        }
    }
}

}  // namespace ts
