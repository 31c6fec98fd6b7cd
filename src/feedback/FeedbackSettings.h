#pragma once
// Whether the player wants to hear sounds and feel taps. Both are on until the player switches
// them off in the settings, and the choice is kept in the preferences across restarts.
#include <string_view>

#include "persistence/SaveLoadSystem.h"
#include "platform/Preferences.h"

namespace ts {

class FeedbackSettings {
public:
    // Int 1 (on) or 0 (off); a missing key means on. Listed with every other key of the game.
    static constexpr std::string_view kSoundKey = PreferenceKeys::IsSoundOn;
    static constexpr std::string_view kHapticsKey = PreferenceKeys::IsHapticsOn;

    static bool IsSoundOn(const Preferences& prefs) { return prefs.GetInt(kSoundKey, 1) != 0; }
    static bool IsHapticsOn(const Preferences& prefs) { return prefs.GetInt(kHapticsKey, 1) != 0; }
    static void SetSoundOn(Preferences& prefs, bool on) { prefs.SetInt(kSoundKey, on ? 1 : 0); }
    static void SetHapticsOn(Preferences& prefs, bool on) { prefs.SetInt(kHapticsKey, on ? 1 : 0); }
};

}  // namespace ts
