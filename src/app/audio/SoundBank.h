#pragma once
// The game's sound files, read once at start-up: 16-bit or 8-bit PCM WAV files, mono or
// stereo, one clip per file named after the file (content/sounds/coin.wav is the clip "coin").
// The bank tells the scene how long each clip lasts, so sources report playing for exactly that
// long whether or not anything is heard, and gives a front end the samples to play.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

class AudioClips;

struct SoundClip {
    std::string name;
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved when stereo
    float Seconds() const {
        return sampleRate > 0 && channels > 0 ? static_cast<float>(samples.size() / static_cast<size_t>(channels)) / static_cast<float>(sampleRate) : 0.0f;
    }
};

// Decodes one WAV file; false with `error` saying what is wrong with it.
bool ReadWav(const std::string& path, SoundClip& clip, std::string& error);

class SoundBank {
public:
    // Every .wav file in `folder`, in name order. A missing folder is an empty bank; a file
    // that cannot be read is left out with one line in `problems`.
    static SoundBank LoadFolder(const std::string& folder, std::vector<std::string>& problems);
    // The sounds/ folder beside a scene file, as every front end loads it before the scene.
    static SoundBank LoadBeside(const std::string& sceneFile, std::vector<std::string>& problems);

    // Tells the scene every clip's length.
    void RegisterLengths(AudioClips& clips) const;

    // Index of a clip by name, or -1.
    int IndexOf(std::string_view name) const;
    const std::vector<SoundClip>& clips() const { return clips_; }
    void Add(SoundClip clip) { clips_.push_back(std::move(clip)); }

private:
    std::vector<SoundClip> clips_;
};

}  // namespace ts
