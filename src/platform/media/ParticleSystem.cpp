/*
 * Keeps the start time and count of an effect's plays, and works out from the clock whether it is
 * still playing. Nothing is updated per frame.
 */
#include "platform/media/ParticleSystem.h"

#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace ts {

TS_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::Fields(FieldSink& f) {
    f("duration", duration);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
    f("burstCount", burstCount);
    f("color", color);
    f("useUnscaledTime", useUnscaledTime);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(); }

double ParticleSystem::Now() const {
    const Clock& c = scene().clock();
    // Change useUnscaledTime only between plays: playStart_ is a reading of the clock chosen at
    // Play.
    return useUnscaledTime ? c.unscaledTime : c.time;
}

void ParticleSystem::Play() {
    if (!isActiveAndEnabled()) {
        WarnOnce("inactive", "disabled or inactive; it cannot play");
        return;
    }
    // Written as a negation so that NaN is refused along with negative values.
    if (!(duration >= 0.0f)) {
        WarnOnce("duration", "duration " + std::to_string(duration) + " is not a duration; it does not play");
        return;
    }
    playing_ = true;
    playStart_ = Now();
    ++playCount_;
}

void ParticleSystem::Stop() { playing_ = false; }

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    // Started at 10 with duration 1, it plays at 10.9 but no longer at 11.
    return loop || Now() < playStart_ + duration;
}

float ParticleSystem::PlayingFor() const { return isPlaying() ? static_cast<float>(Now() - playStart_) : 0.0f; }

}  // namespace ts
