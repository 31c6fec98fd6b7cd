#pragma once
// Sound as data: the game says what plays, the front end makes it heard. A source knows it is
// playing until its clip's length (at its pitch) has passed in real time, or until stopped; a
// looping source plays until stopped. Clip lengths come from the scene's AudioClips registry,
// which the front end fills from its sound files (tests fill it by hand).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Scene.h"

namespace ts {

class AudioSource;

// Clip name -> length in seconds, per scene; also where the front end hears plays and stops.
class AudioClips : public SceneSystem {
public:
    explicit AudioClips(Scene&) {}
    // A negative or non-finite length is refused.
    void Set(std::string_view clip, float seconds);
    // Seconds, or a negative number for a clip nobody registered.
    float Length(std::string_view clip) const;
    bool Has(std::string_view clip) const { return Length(clip) >= 0.0f; }

    // (source, clip, oneShot): a clip starts on a source.
    Event<AudioSource&, std::string_view, bool> Started;
    // Play or one-shot sounds on the source end early.
    Event<AudioSource&> Stopped;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, float, Hash, std::equal_to<>> lengths_;
};

class AudioSource : public Component {
    TS_COMPONENT(AudioSource)
public:
    std::string clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate: 2 plays a clip in half its length
    bool mute = false;    // a muted source still plays, silently
    bool loop = false;
    bool playOnAwake = false;  // scenes opt in, so no source sounds just for being loaded

    void Fields(FieldSink& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts `clip` from the beginning. An unknown clip logs once and plays for no time.
    void Play();
    void Stop();
    // Plays `oneShot` over whatever the source plays, without changing `clip`; never loops.
    void PlayOneShot(std::string_view oneShot);
    bool isPlaying() const;

    // Bumped by every Play and PlayOneShot, so a front end can spot new sounds by polling.
    uint32_t PlayCount() const { return playCount_; }

private:
    // Real seconds the named clip lasts at this source's pitch; 0 for an unknown clip.
    double PlayLength(std::string_view name);
    double Now() const;

    bool playing_ = false;
    double playEnd_ = 0.0;     // unscaled time the main clip ends (unless looping)
    double oneShotEnd_ = 0.0;  // unscaled time the last one-shot ends
    uint32_t playCount_ = 0;
};

}  // namespace ts
