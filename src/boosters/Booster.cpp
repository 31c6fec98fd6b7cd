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
    f("_growthMinutes", _growthMinutes);
    f("_maxDurationMinutes", _maxDurationMinutes);
}

void Booster::RefuseBadTuning() {
    KeepTuning(_growthMinutes >= 0, "_growthMinutes", _growthMinutes, kDefaultGrowthMinutes,
               "a number of minutes from 0 up");
    KeepTuning(_maxDurationMinutes >= 1, "_maxDurationMinutes", _maxDurationMinutes, kDefaultMaxDurationMinutes,
               "a number of minutes from 1 up");
}

void Booster::Awake() {
    RefuseBadTuning();
    const std::string key = GetPlacementName();
    Preferences& prefs = scene().preferences();
    if (!prefs.HasKey(key)) return;
    const int saved = prefs.GetInt(key, _durationMinutes);
    // A zero or negative duration would give a booster that ends as it starts.
    if (saved < 1) {
        WarnOnce("BadSavedDuration:" + key, "saved duration " + std::to_string(saved) + " under \"" + key + "\" is not a number of minutes; keeping " + std::to_string(_durationMinutes));
        return;
    }
    // Play never grows a booster past _maxDurationMinutes; a save that says more was edited or damaged.
    if (saved > _maxDurationMinutes) {
        WarnOnce("LongSavedDuration:" + key, "saved duration " + std::to_string(saved) + " under \"" + key +
                                                 "\" is longer than a booster grows; using " +
                                                 std::to_string(_maxDurationMinutes));
        _durationMinutes = _maxDurationMinutes;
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
    // The fields may have been set since Awake.
    RefuseBadTuning();
    if (_durationMinutes >= _maxDurationMinutes) return;
    // Capped, so an odd value (an old save, a designer's 11) still stops at the maximum; the sum
    // is taken in a wider type so a large step cannot overflow.
    _durationMinutes = static_cast<int>(
        std::min<long long>(static_cast<long long>(_durationMinutes) + _growthMinutes, _maxDurationMinutes));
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
