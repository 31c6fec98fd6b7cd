#pragma once
// A sound as designers set it up: which clip, how loud, and how far its pitch may wander from
// one play to the next, so a sound heard many times in a row does not drone. Lives on an asset
// object in the prefabs; the sounds handler points at it.
#include <string>

#include "platform/Component.h"

namespace ts {

class AudioSource;
class Random;

class SimpleAudioData : public Component {
    TS_COMPONENT(SimpleAudioData)
public:
    // audioClip: the clip's name. volume: 0..1. _minPitch, _maxPitch: each play draws its pitch
    //   uniformly from this range (a reversed range is read the right way round).
    std::string audioClip;
    float volume = 1.0f;
    float _minPitch = 0.9f;
    float _maxPitch = 1.1f;

    void Fields(FieldSink& f) override;

    // Gives `source` this clip and volume and a fresh pitch from the range.
    void ApplyTo(AudioSource& source) const;

    // Pitch variation draws from its own generator: how a sound is pitched must never change
    // what happens in the shop, which draws from the game's generator.
    static Random& PitchRandom();
    static float RandomPitch(float minPitch, float maxPitch);
};

}  // namespace ts
