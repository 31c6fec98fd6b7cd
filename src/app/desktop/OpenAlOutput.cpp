/*
 * Plays sound clips through one OpenAL context, which the output object owns together with its
 * device. Load fills one buffer per clip, so a clip's number is its place in the bank, and Start
 * binds that buffer to an idle source and returns the source's index as the voice. The other calls
 * address the sound by that voice. Nothing records which voices are free: OpenAL is asked for each
 * source's state when it matters.
 */
#include "app/desktop/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/audio/SoundBank.h"

namespace ts {
namespace {

// The most sounds that can be heard at once.
constexpr size_t kVoices = 32;

class OpenAlOutput final : public AudioOutput {
public:
    // Takes ownership of both handles; the destructor releases them.
    OpenAlOutput(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    ~OpenAlOutput() override {
        alcMakeContextCurrent(context_);
        if (sourcesMade_) {
            // Sources go before buffers, since OpenAL will not delete a buffer still attached to a
            // source. The context must then stop being current before it is destroyed, and the
            // device closes last.
            alSourceStopv(static_cast<ALsizei>(sources_.size()), sources_.data());
            alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        }
        if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    bool Init(std::string& error) {
        // Clears any earlier error, so the check below reports on this call alone.
        alGetError();
        alGenSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        if (alGetError() != AL_NO_ERROR) {
            error = "the device gives no sources to play on";
            return false;
        }
        sourcesMade_ = true;
        for (ALuint s : sources_) alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // no 3D placement: heard as is
        return true;
    }

    bool Load(const SoundBank& bank, std::string& error) override {
        alGetError();
        buffers_.assign(bank.clips().size(), 0);
        if (buffers_.empty()) return true;
        alGenBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        if (alGetError() != AL_NO_ERROR) {
            // No names were made, so the list is emptied: Start then refuses every clip and the
            // destructor has no buffers to delete.
            buffers_.clear();
            error = "the device refused sound buffers";
            return false;
        }
        for (size_t i = 0; i < buffers_.size(); ++i) {
            const SoundClip& c = bank.clips()[i];
            // OpenAL copies the samples. The size is in bytes over both channels: one second of
            // stereo at 44100 Hz is 88200 samples, or 176400 bytes.
            alBufferData(buffers_[i], c.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, c.samples.data(),
                         static_cast<ALsizei>(c.samples.size() * sizeof(int16_t)), c.sampleRate);
            if (alGetError() != AL_NO_ERROR) {
                error = "the device refused the clip \"" + c.name + "\"";
                return false;
            }
        }
        return true;
    }

    // Takes the first source that is not playing. Returns -1 for an unknown clip or when all
    // voices are busy; a running sound is never cut off for a new one. A voice number is reused
    // once its sound has ended, so an old one may then name a different sound.
    int Start(int clip, float volume, float pitch, bool loop) override {
        if (clip < 0 || static_cast<size_t>(clip) >= buffers_.size()) return -1;
        for (size_t i = 0; i < sources_.size(); ++i) {
            if (IsPlaying(static_cast<int>(i))) continue;
            const ALuint s = sources_[i];
            // A source may take a new buffer only when it is not playing or paused, and IsPlaying
            // is false for a paused one too.
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<size_t>(clip)]));
            alSourcef(s, AL_GAIN, volume);
            // OpenAL accepts only positive pitch, so 0 plays at 0.25, two octaves down.
            alSourcef(s, AL_PITCH, std::clamp(pitch, 0.25f, 4.0f));
            alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            alSourcePlay(s);
            return static_cast<int>(i);
        }
        return -1;
    }

    void Stop(int voice) override {
        if (Valid(voice)) alSourceStop(sources_[static_cast<size_t>(voice)]);
    }
    void SetVolume(int voice, float volume) override {
        if (Valid(voice)) alSourcef(sources_[static_cast<size_t>(voice)], AL_GAIN, volume);
    }
    bool IsPlaying(int voice) const override {
        if (!Valid(voice)) return false;
        // The starting value stands if the query fails, so the voice then counts as idle.
        ALint state = AL_STOPPED;
        alGetSourcei(sources_[static_cast<size_t>(voice)], AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    // The listener's gain multiplies each source's own: 0.5 here with a voice at 0.8 is heard at
    // 0.4.
    void SetMasterVolume(float volume) override { alListenerf(AL_GAIN, volume); }
    std::string DeviceName() const override {
        const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        return name ? name : "an unnamed device";
    }

private:
    // Also turns away the -1 of a failed Start, so callers can pass it on to Stop or SetVolume
    // without effect.
    bool Valid(int voice) const { return sourcesMade_ && voice >= 0 && static_cast<size_t>(voice) < sources_.size(); }

    ALCdevice* device_;
    ALCcontext* context_;
    std::array<ALuint, kVoices> sources_{};
    bool sourcesMade_ = false;
    std::vector<ALuint> buffers_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenOpenAlOutput(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the audio device gives no playback context";
        return nullptr;
    }
    auto output = std::make_unique<OpenAlOutput>(device, context);
    // From here the object owns the handles, so returning null destroys it and closes context and
    // device.
    if (!output->Init(error)) return nullptr;
    return output;
}

}  // namespace ts
