/*
 * Plays sounds through a growing pool of players, kept as a list of id and reference pairs. Init
 * fills the pool; Play takes the first idle player or makes one, applies the sound's settings to
 * its source, starts it and returns the id, which Find turns back into the player.
 */
#include "feedback/AudioManager.h"

#include <algorithm>
#include <string>

#include "feedback/AudioController.h"
#include "feedback/SimpleAudioData.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/media/AudioSource.h"

namespace ts {

TS_REGISTER_COMPONENT(AudioManager)

void AudioManager::Fields(FieldSink& f) {
    f("audioControllerPrefab", audioControllerPrefab);
    f("startAudioControllerCount", startAudioControllerCount);
    f("sourceParent", sourceParent);
}

void AudioManager::Init() {
    _controllers.clear();
    if (startAudioControllerCount < 0) {
        WarnOnce("NegativeCount", "startAudioControllerCount " + std::to_string(startAudioControllerCount) +
                                      " is negative; starting with none");
    }
    // Room for a few more than the start, so the first growth does not move the list.
    _controllers.reserve(static_cast<size_t>(std::max(startAudioControllerCount, 0)) * 2 + 4);
    // Stops at the first failure, since the rest would be copied from the same template.
    for (int i = 0; i < startAudioControllerCount; ++i)
        if (!CreateController()) break;
}

int AudioManager::Play(const SimpleAudioData* data) {
    if (!data) return 0;
    AudioController* controller = FreeController();
    if (!controller) return 0;
    // Needs no null check: IsFree demands a source, and CreateController turns away copies without
    // one.
    AudioSource* source = controller->source.Get();
    data->ApplyTo(*source);
    source->Play();
    return controller->Id();
}

AudioController* AudioManager::Find(int id) const {
    for (const auto& [key, ref] : _controllers)
        if (key == id) return ref.Get();
    return nullptr;
}

// Looks in list order and adds one player when none is idle, so the pool grows to the number of
// sounds that overlap.
AudioController* AudioManager::FreeController() {
    for (const auto& entry : _controllers)
        if (AudioController* c = entry.second.Get(); c && c->IsFree()) return c;
    return CreateController();
}

AudioController* AudioManager::CreateController() {
    AudioController* prefab = audioControllerPrefab.Get();
    if (!prefab) {
        WarnOnce("NoPrefab", "audioControllerPrefab is not set; its sounds are skipped");
        return nullptr;
    }
    Transform* parent = sourceParent.Get();
    AudioController* copy = scene().Instantiate(*prefab, parent ? parent : &transform());
    if (!copy || !copy->source.Get()) {
        WarnOnce("NoSource", "the audio controller template has no source; its sounds are skipped");
        // Left alone, a rejected copy would stay in the scene, with another added at each further
        // attempt.
        if (copy) scene().Destroy(copy->gameObject());
        return nullptr;
    }
    const int id = copy->Id();
    // A player destroyed by someone else may have left its slot (and so its id) to this one.
    for (auto& entry : _controllers)
        if (entry.first == id) {
            // Overwriting keeps one entry per id, so Find, which stops at the first match, reaches
            // the new player and not the dead one.
            entry.second = copy;
            return copy;
        }
    _controllers.emplace_back(id, copy);
    return copy;
}

}  // namespace ts
