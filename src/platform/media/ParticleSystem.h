#pragma once
// A particle effect as data the renderer draws. Every Play is a fresh burst: PlayCount() goes up
// and the renderer starts the effect again from that moment (PlayTime()), even if the last one
// is still showing. A non-looping effect plays for `duration` seconds of game time (or real time
// with useUnscaledTime); a looping one until stopped.
#include <cstdint>

#include "platform/Color.h"
#include "platform/Component.h"

namespace ts {

class ParticleSystem : public Component {
    TS_COMPONENT(ParticleSystem)
public:
    float duration = 1.0f;  // seconds
    bool loop = false;
    bool playOnAwake = false;
    int burstCount = 20;    // particles emitted at the start of each play (per cycle when looping)
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool useUnscaledTime = false;

    void Fields(FieldSink& f) override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    // Stops emitting; the renderer lets the particles already out fade.
    void Stop();
    bool isPlaying() const;

    uint32_t PlayCount() const { return playCount_; }
    // Clock time (scaled or not, as the effect counts) of the last Play.
    double PlayTime() const { return playStart_; }
    // Seconds into the current play; 0 when not playing.
    float PlayingFor() const;

private:
    double Now() const;
    bool playing_ = false;
    double playStart_ = 0.0;
    uint32_t playCount_ = 0;
};

}  // namespace ts
