#pragma once
// One screen booster button: its kind, how long its next activation lasts (grows while the
// offer is passed over, kept in the preferences under the kind's name) and its countdown.
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "world/GameTypes.h"

namespace ts {

class BoosterVisual;

class Booster : public Component {
    TS_COMPONENT(Booster)
public:
    Ref<BoosterVisual> _boosterVisual;
    BoosterType _boosterType = BoosterType::SpeedBooster;
    int _durationMinutes = 2;
    int _growthMinutes = kDefaultGrowthMinutes;
    int _maxDurationMinutes = kDefaultMaxDurationMinutes;
    // Fields:
    //   _boosterVisual       look and countdown of this button
    //   _boosterType         which timed booster it offers
    //   _durationMinutes     minutes of the next activation; the saved value replaces it
    //   _growthMinutes       minutes each passed-over offer adds to _durationMinutes
    //   _maxDurationMinutes  what growth stops at; a saved duration above it is held to it

    // What the two fields above fall back to when a file gives a value out of their range.
    static constexpr int kDefaultGrowthMinutes = 2;
    static constexpr int kDefaultMaxDurationMinutes = 12;

    Event<Booster*> Expired;
    // Raised whenever a countdown starts, a refresh's included.
    Event<Booster&> Activated;

    // Run-time.
    RoutineHandle _countdownRoutine;
    float _timeLeft = 0.0f;

    void Fields(FieldSink& f) override;
    void Awake() override;

    // The kind's member name: the preference key and the advertisement placement.
    std::string GetPlacementName() const;
    std::string_view GetTitle() const;
    std::string_view GetIcon() const;
    bool IsActive() const;
    void SetActive(bool active);
    // Whole seconds left of the running countdown (truncated).
    int GetSecondsLeft() const;
    void GrowDuration();
    // Running look and a countdown of `duration` scaled seconds, restarted if one runs.
    void Activate(float duration);

    static std::string_view TitleOf(BoosterType type);

private:
    // Puts a tuning field out of its range back to its default, with a warning naming it.
    void RefuseBadTuning();
    Routine Countdown(float duration);
    BoosterVisual* Visual(const char* what) const;
};

}  // namespace ts
