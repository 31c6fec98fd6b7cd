#pragma once
// Makes the scene's audio sources heard. Every clip a source starts goes to a voice of the
// output, at the source's volume and pitch; a source that stops, is muted or goes away takes its
// voices with it. With no output (no audio device) it only counts, so the game behaves the same.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Event.h"
#include "platform/Object.h"

namespace ts {

class AudioOutput;
class AudioSource;
class Scene;
class SoundBank;

class AudioPlayer {
public:
    // `output` may be null (silence); it must outlive the player.
    AudioPlayer(Scene& scene, const SoundBank& bank, AudioOutput* output);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Once a frame, after the scene's step: follows mute and volume, frees ended voices and
    // applies the player's sound setting.
    void Update();

    // Clips started so far, by the bank's clip index; started but unknown to the bank counts
    // under `unknownStarts`.
    const std::vector<int>& startCounts() const { return starts_; }
    int unknownStarts() const { return unknownStarts_; }
    int StartsOf(std::string_view clip) const;
    // "coin 12, pickup 30, ..." for the clips that were started.
    std::string Summary() const;
    size_t ActiveVoices() const;

    static constexpr size_t kMaxVoices = 32;

private:
    struct Voice {
        Ref<AudioSource> source;
        int voice = -1;
        bool oneShot = false;
    };
    void OnStarted(AudioSource& source, std::string_view clip, bool oneShot);
    void OnStopped(AudioSource& source);
    void Release(Voice& v);
    static float Loudness(const AudioSource& source);

    Scene& scene_;
    const SoundBank& bank_;
    AudioOutput* output_;
    std::array<Voice, kMaxVoices> voices_{};
    std::vector<int> starts_;
    int unknownStarts_ = 0;
    float master_ = -1.0f;
    EventHandle startedHandle_, stoppedHandle_;
};

}  // namespace ts
