/*
 * Tracks which sounds should be heard, without producing any: a play stores the unscaled time its
 * sound ends and raises Started on the scene's AudioClips, and isPlaying compares the stored times
 * with the clock. Length and pitch are read once, as a sound starts, so changing either later does
 * not move its end. Disabling the component stops the clip and its one-shots together.
 */
#include "platform/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/Fields.h"
#include "platform/Log.h"

namespace ts {

TS_REGISTER_COMPONENT(AudioSource)

void AudioClips::Set(std::string_view clip, float seconds) {
    if (clip.empty() || !std::isfinite(seconds) || seconds < 0.0f) {
        Log::WarnOnce("audio-clip-length:" + std::string(clip),
                      "audio clip \"" + std::string(clip) + "\": length " + std::to_string(seconds) + " refused");
        return;
    }
    // The transparent hash lets a string_view be looked up directly; a string is built only for a
    // new clip.
    auto it = lengths_.find(clip);
    if (it != lengths_.end()) {
        it->second = seconds;
    } else {
        lengths_.emplace(std::string(clip), seconds);
    }
}

float AudioClips::Length(std::string_view clip) const {
    auto it = lengths_.find(clip);
    return it == lengths_.end() ? -1.0f : it->second;
}

void AudioSource::Fields(FieldSink& f) {
    f("clip", clip);
    f("volume", volume);
    f("pitch", pitch);
    f("mute", mute);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

double AudioSource::Now() const { return scene().clock().unscaledTime; }

double AudioSource::PlayLength(std::string_view name) {
    const float length = scene().System<AudioClips>().Length(name);
    if (length < 0.0f) {
        WarnOnce("unknownClip:" + std::string(name), "clip \"" + std::string(name) + "\" is not registered; it plays for no time");
        return 0.0;
    }
    // A pitch at or below zero would never end; such a clip plays at normal speed.
    const float rate = pitch > 0.0f ? pitch : 1.0f;
    // A 3 second clip lasts 1.5 seconds at pitch 2, and 3 seconds at pitch 0 or -1.
    return static_cast<double>(length) / rate;
}

void AudioSource::Play() {
    if (clip.empty()) {
        WarnOnce("noClip", "no clip to play");
        return;
    }
    if (!isActiveAndEnabled()) {
        WarnOnce("inactive", "disabled or inactive; it cannot play");
        return;
    }
    const double length = PlayLength(clip);
    // Without this test, a looping clip of unknown or zero length would count as playing until
    // stopped.
    playing_ = length > 0.0;
    playEnd_ = Now() + length;
    ++playCount_;
    scene().System<AudioClips>().Started.Raise(*this, clip, false);
}

void AudioSource::PlayOneShot(std::string_view oneShot) {
    if (oneShot.empty()) return;
    if (!isActiveAndEnabled()) {
        WarnOnce("inactive", "disabled or inactive; it cannot play");
        return;
    }
    // One-shots share one end time, the latest: if one ends at 12, a new one ending at 10.5 leaves
    // it at 12.
    oneShotEnd_ = std::max(oneShotEnd_, Now() + PlayLength(oneShot));
    ++playCount_;
    scene().System<AudioClips>().Started.Raise(*this, oneShot, true);
}

void AudioSource::Stop() {
    // Read before the state is cleared, so a source whose sounds already ran out raises no
    // Stopped.
    const bool wasPlaying = isPlaying();
    playing_ = false;
    oneShotEnd_ = 0.0;
    if (wasPlaying)
        if (auto* clips = scene().FindSystem<AudioClips>()) clips->Stopped.Raise(*this);
}

bool AudioSource::isPlaying() const {
    const double now = Now();
    if (playing_ && (loop || now < playEnd_)) return true;
    return now < oneShotEnd_;
}

}  // namespace ts
