/*
 * Gives a pooled player its key, the index of its game object's id, and reports it free only while
 * its source exists and is silent.
 */
#include "feedback/AudioController.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/media/AudioSource.h"

namespace ts {

TS_REGISTER_COMPONENT(AudioController)

void AudioController::Fields(FieldSink& f) { f("source", source); }

int AudioController::Id() const { return static_cast<int>(gameObject().Id().index); }

bool AudioController::IsFree() const {
    const AudioSource* s = source.Get();
    return s && !s->isPlaying();
}

}  // namespace ts
