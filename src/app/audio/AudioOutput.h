#pragma once
// Where sounds become audible: a small set of voices that each play one clip of the sound bank.
// The desktop implements it with OpenAL; a browser can implement it with its own audio.
// Nothing here allocates once the clips are loaded.
#include <string>

namespace ts {

class SoundBank;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Takes the clips it will be asked for; a clip is named by its index in the bank. False
    // with `error` when the device refuses them.
    virtual bool Load(const SoundBank& bank, std::string& error) = 0;
    // Starts clip `clip` on a free voice and returns the voice, or -1 when every voice is busy.
    virtual int Start(int clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Scales every voice: 0 silences the game, 1 is full volume.
    virtual void SetMasterVolume(float volume) = 0;
    // The device's name, for the one line that says where the sound goes.
    virtual std::string DeviceName() const = 0;
};

}  // namespace ts
