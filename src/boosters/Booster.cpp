#include "boosters/Booster.h"

#include <algorithm>

#include "boosters/BoosterVisual.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"

namespace ts {

TS_REGISTER_COMPONENT(Booster)

void Booster::Fields(FieldSink& f) {
    f("_boosterVisual", _boosterVisual);
    f("_boosterType", _boosterType);
    f("_durationMinutes", _durationMinutes);
}

void Booster::Awake() {
    const std::string key = GetPlacementName();
    Preferences& prefs = scene().preferences();
    if (!prefs.HasKey(key)) return;
    const int saved = prefs.GetInt(key, _durationMinutes);
    // A zero or negative duration would give a booster that ends as it starts.
    if (saved < 1) {
        WarnOnce("BadSavedDuration:" + key, "saved duration " + std::to_string(saved) + " under \"" + key + "\" is not a number of minutes; keeping " + std::to_string(_durationMinutes));
        return;
    }
    // Play never grows a booster past kMaxDurationMinutes; a save that says more was edited or damaged.
    if (saved > kMaxDurationMinutes) {
        WarnOnce("LongSavedDuration:" + key, "saved duration " + std::to_string(saved) + " under \"" + key +
                                                 "\" is longer than a booster grows; using " +
                                                 std::to_string(kMaxDurationMinutes));
        _durationMinutes = kMaxDurationMinutes;
        return;
    }
    _durationMinutes = saved;
}

std::string Booster::GetPlacementName() const { return EnumName(_boosterType); }

std::string_view Booster::TitleOf(BoosterType type) {
    switch (type) {
        case BoosterType::SpeedBooster: return "Fast Speed";
        case BoosterType::MoneyBooster: return "Double Money";
        case BoosterType::StackBooster: return "Infinity stack";
        default: return "Unknown type";
    }
}

std::string_view Booster::GetTitle() const { return TitleOf(_boosterType); }

BoosterVisual* Booster::Visual(const char* what) const {
    BoosterVisual* visual = _boosterVisual.Get();
    if (!visual)
        WarnOnce("NoVisual", std::string("no _boosterVisual; ") + what);
    return visual;
}

std::string_view Booster::GetIcon() const {
    const BoosterVisual* visual = _boosterVisual.Get();
    return visual ? visual->GetIcon() : std::string_view();
}

bool Booster::IsActive() const {
    const BoosterVisual* visual = _boosterVisual.Get();
    return visual && visual->_isActive;
}

void Booster::SetActive(bool active) {
    if (BoosterVisual* visual = Visual("its running state is not kept")) visual->_isActive = active;
}

// Refreshes add to what is left, so hours of them can take it past any int.
int Booster::GetSecondsLeft() const { return _timeLeft > 0.0f ? ClampedInt(_timeLeft) : 0; }

void Booster::GrowDuration() {
    if (_durationMinutes >= kMaxDurationMinutes) return;
    // Capped, so an odd value (an old save, a designer's 11) still stops at the maximum.
    _durationMinutes = std::min(_durationMinutes + kGrowthMinutes, kMaxDurationMinutes);
    scene().preferences().SetInt(GetPlacementName(), _durationMinutes);
}

void Booster::Activate(float duration) {
    if (BoosterVisual* visual = Visual("no countdown is shown")) visual->SetRunningLook(duration);
    StopRoutine(_countdownRoutine);
    _countdownRoutine = StartRoutine(Countdown(duration));
    Activated.Raise(*this);
}

Routine Booster::Countdown(float duration) {
    _timeLeft = duration;
    while (_timeLeft > 0.0f) {
        co_await NextFrame();
        _timeLeft -= time().deltaTime;
    }
    Expired.Raise(this);
    _timeLeft = 0.0f;
}

}  // namespace ts
