/*
 * Turns the start and stop events of the scene's audio sources into voices on an output, and
 * counts the starts by bank index. A start claims a free entry in a fixed table that pairs a
 * source with an output voice. The per-frame update then carries volume and mute across and frees
 * entries whose sound or source has ended. Starts are counted before the output is consulted, so
 * the totals don't depend on a device or a free voice.
 */
#include "app/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>

#include "app/audio/AudioOutput.h"
#include "app/audio/SoundBank.h"
#include "feedback/FeedbackSettings.h"
#include "platform/Scene.h"
#include "platform/media/AudioSource.h"

namespace ts {

// The counters are sized here, so the bank needs all its clips by now: one added later would have
// an index past their end.
AudioPlayer::AudioPlayer(Scene& scene, const SoundBank& bank, AudioOutput* output)
    : scene_(scene), bank_(bank), output_(output), starts_(bank.clips().size(), 0) {
    AudioClips& clips = scene.System<AudioClips>();
    startedHandle_ = clips.Started.Add([this](AudioSource& s, std::string_view clip, bool oneShot) { OnStarted(s, clip, oneShot); });
    stoppedHandle_ = clips.Stopped.Add([this](AudioSource& s) { OnStopped(s); });
    // Applies the sound setting before the first clip can start; master_ begins at -1, so either
    // setting counts as a change and is sent.
    Update();
}

AudioPlayer::~AudioPlayer() {
    if (AudioClips* clips = scene_.FindSystem<AudioClips>()) {
        clips->Started.Remove(startedHandle_);
        clips->Stopped.Remove(stoppedHandle_);
    }
    for (Voice& v : voices_) Release(v);
}

float AudioPlayer::Loudness(const AudioSource& source) {
    // NaN would pass through the clamp unchanged, so it's caught here and becomes silence.
    if (source.mute || !std::isfinite(source.volume)) return 0.0f;
    return std::clamp(source.volume, 0.0f, 1.0f);
}

void AudioPlayer::OnStarted(AudioSource& source, std::string_view clip, bool oneShot) {
    const int index = bank_.IndexOf(clip);
    if (index < 0) {
        ++unknownStarts_;
        return;
    }
    ++starts_[static_cast<size_t>(index)];
    if (!output_) return;
    // Play restarts a source: what it played before ends (its one-shots carry on).
    if (!oneShot)
        for (Voice& v : voices_)
            if (v.voice >= 0 && !v.oneShot && v.source.Get() == &source) Release(v);
    auto slot = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.voice < 0; });
    if (slot == voices_.end()) return;  // more at once than anyone could tell apart
    // A pitch at or below zero plays at normal speed, as the source reckons its length.
    const float pitch = source.pitch > 0.0f && std::isfinite(source.pitch) ? source.pitch : 1.0f;
    const int voice = output_->Start(index, Loudness(source), pitch, !oneShot && source.loop);
    if (voice < 0) return;
    // The output handed out a voice whose sound ended before this frame's update noticed.
    for (Voice& v : voices_)
        if (v.voice == voice) {
            // Only the entry is cleared. Release would stop this voice number, which now plays the
            // new clip.
            v.voice = -1;
            v.source = nullptr;
        }
    // Filled after the loop, which would otherwise clear this entry too.
    slot->source = &source;
    slot->voice = voice;
    slot->oneShot = oneShot;
}

// Unlike a restart, this ends the source's one-shots as well.
void AudioPlayer::OnStopped(AudioSource& source) {
    for (Voice& v : voices_)
        if (v.voice >= 0 && v.source.Get() == &source) Release(v);
}

void AudioPlayer::Release(Voice& v) {
    if (v.voice >= 0 && output_) output_->Stop(v.voice);
    v.voice = -1;
    v.source = nullptr;
}

void AudioPlayer::Update() {
    const float master = FeedbackSettings::IsSoundOn(scene_.preferences()) ? 1.0f : 0.0f;
    if (!output_) return;
    if (master != master_) {
        master_ = master;
        output_->SetMasterVolume(master);
    }
    for (Voice& v : voices_) {
        if (v.voice < 0) continue;
        const AudioSource* source = v.source.Get();
        if (!source || !source->isActiveAndEnabled() || !output_->IsPlaying(v.voice)) {
            Release(v);
            continue;
        }
        output_->SetVolume(v.voice, Loudness(*source));
    }
}

int AudioPlayer::StartsOf(std::string_view clip) const {
    const int index = bank_.IndexOf(clip);
    return index < 0 ? 0 : starts_[static_cast<size_t>(index)];
}

std::string AudioPlayer::Summary() const {
    std::string out;
    // Counts of 2, 0 and 5 for coin, step and pickup, with one unknown start, give "coin 2, pickup
    // 5, unknown 1".
    for (size_t i = 0; i < starts_.size(); ++i) {
        if (starts_[i] == 0) continue;
        if (!out.empty()) out += ", ";
        out += bank_.clips()[i].name + " " + std::to_string(starts_[i]);
    }
    if (unknownStarts_ > 0) out += (out.empty() ? "" : ", ") + std::string("unknown ") + std::to_string(unknownStarts_);
    return out.empty() ? "none" : out;
}

// A sound that has ended still counts until the next Update frees its entry.
size_t AudioPlayer::ActiveVoices() const {
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.voice >= 0; }));
}

}  // namespace ts
