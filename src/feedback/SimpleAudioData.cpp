/*
 * Copies a sound's clip, volume and a random pitch onto an audio source. Every pitch comes from
 * one generator shared by all sounds, created on first use.
 */
#include "feedback/SimpleAudioData.h"

#include <algorithm>
#include <cmath>

#include "platform/Fields.h"
#include "platform/Random.h"
#include "platform/media/AudioSource.h"

namespace ts {

TS_REGISTER_COMPONENT(SimpleAudioData)

void SimpleAudioData::Fields(FieldSink& f) {
    f("audioClip", audioClip);
    f("volume", volume);
    f("_minPitch", _minPitch);
    f("_maxPitch", _maxPitch);
}

Random& SimpleAudioData::PitchRandom() {
    static Random random(0x50f7u);
    return random;
}

// Sorting the bounds turns 1.1 and 0.9 into the range 0.9 to 1.1. A bound that is not finite gives
// normal pitch without a draw.
float SimpleAudioData::RandomPitch(float minPitch, float maxPitch) {
    if (!std::isfinite(minPitch) || !std::isfinite(maxPitch)) return 1.0f;
    return PitchRandom().Range(std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
}

void SimpleAudioData::ApplyTo(AudioSource& source) const {
    // Assigning the same short clip name again reuses the string's storage: no allocation.
    if (source.clip != audioClip) source.clip = audioClip;
    // std::clamp would let NaN through, so non-finite volumes become 1 first; 1.5 also ends as 1,
    // and -0.2 as 0.
    source.volume = std::clamp(std::isfinite(volume) ? volume : 1.0f, 0.0f, 1.0f);
    source.pitch = RandomPitch(_minPitch, _maxPitch);
}

}  // namespace ts
