#pragma once
// The phone's vibration motor as the game sees it: a light or a medium tap. Taps are counted by
// strength and announced, so a front end can make them felt (a vibration on the web, a small
// screen nudge on the desktop) and a headless run can report them.
#include <array>

#include "platform/Event.h"
#include "platform/Scene.h"

namespace ts {

enum class HapticStrength { Light, Medium };

class Haptics : public SceneSystem {
public:
    explicit Haptics(Scene&) {}

    void Impact(HapticStrength strength) {
        ++counts_[static_cast<size_t>(strength)];
        Tapped.Raise(strength);
    }
    void LightImpact() { Impact(HapticStrength::Light); }
    void MediumImpact() { Impact(HapticStrength::Medium); }

    int Count(HapticStrength strength) const { return counts_[static_cast<size_t>(strength)]; }

    Event<HapticStrength> Tapped;

private:
    std::array<int, 2> counts_{};
};

}  // namespace ts
