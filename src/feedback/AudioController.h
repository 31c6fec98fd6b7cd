#pragma once
// One player of the audio manager's pool: an audio source the manager hands a sound to when
// the source has nothing left to play.
#include "platform/Object.h"
#include "world/PooledObject.h"

namespace ts {

class AudioSource;

class AudioController : public PooledObject {
    TS_COMPONENT(AudioController)
public:
    // source: the audio source this player plays through.
    Ref<AudioSource> source;

    void Fields(FieldSink& f) override;

    // The manager's key for this player: its object's identity, unique among live objects.
    int Id() const;
    // Has a source and the source is not playing.
    bool IsFree() const;
};

}  // namespace ts
