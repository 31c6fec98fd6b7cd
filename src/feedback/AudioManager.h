#pragma once
// A small pool of audio players for a sound that can fire many times in a row (money being
// picked up): each play takes a player that is not busy, so overlapping sounds do not cut each
// other off. When every player is busy a new one is made; the pool never shrinks.
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace ts {

class AudioController;
class SimpleAudioData;
class Transform;

class AudioManager : public Component {
    TS_COMPONENT(AudioManager)
public:
    // audioControllerPrefab: the template of a player (an AudioController with its source).
    // startAudioControllerCount: players made by Init.
    // sourceParent: where the players live (this object when not set).
    Ref<AudioController> audioControllerPrefab;
    int startAudioControllerCount = 5;
    Ref<Transform> sourceParent;

    void Fields(FieldSink& f) override;

    // Starts the pool afresh with startAudioControllerCount players.
    void Init();
    // Plays `data` on a free player (a new one if all are busy) and returns the player's id;
    // 0 when there is nothing to play with (no data, or no player could be made).
    int Play(const SimpleAudioData* data);

    size_t ControllerCount() const { return _controllers.size(); }
    AudioController* Find(int id) const;

private:
    AudioController* FreeController();
    AudioController* CreateController();

    // The players in the order they were made, under their ids.
    std::vector<std::pair<int, Ref<AudioController>>> _controllers;
};

}  // namespace ts
