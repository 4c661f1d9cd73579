#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

/// A particle effect's play state and look, for the front-end to draw. Playing runs the
/// effect's clock in game time and emits `emissionRate` particles per second; a non-looping
/// effect stops by itself once its clock reaches `duration`. Play, Stop and Clear act on the
/// effects of child objects too unless asked not to. An effect with `playOnAwake` starts each
/// time it is switched on; switching it off stops and clears it.
class ParticleEffect : public Component {
public:
    /// Starts the effect (and its children's) from the beginning; an effect already playing
    /// goes on; effects on inactive objects are not started.
    void Play(bool withChildren = true);
    /// Stops emitting (and its children); particles already out live out their lifetime.
    void Stop(bool withChildren = true);
    /// Removes every particle that is out (and its children's), without stopping emission.
    void Clear(bool withChildren = true);

    /// True while emitting.
    bool isPlaying() const { return playing_; }
    /// True while playing or while particles are still out.
    bool IsAlive() const { return playing_ || particleCount() > 0; }

    /// Colour new particles start with.
    glm::vec4 startColor() const { return startColor_; }
    void SetStartColor(const glm::vec4& c) { startColor_ = c; }
    /// Length of one cycle in seconds.
    float duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    /// Whether cycles repeat until Stop.
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    /// Whether the effect plays each time it is switched on.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    /// Particles emitted per second while playing.
    float emissionRate() const { return emissionRate_; }
    void SetEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    /// Seconds a particle lives.
    float startLifetime() const { return startLifetime_; }
    void SetStartLifetime(float seconds) { startLifetime_ = seconds; }

    /// Seconds into the current play (wraps per cycle when looping).
    float time() const { return time_; }
    /// Times the effect was started by Play or play-on-awake.
    int playCount() const { return playCount_; }
    /// Particles emitted since the effect was last started.
    int emittedCount() const;
    /// Particles out now (emitted within the last lifetime and not cleared).
    int particleCount() const;

    /// Joins the render pipeline's effects and plays when set to play on awake.
    void OnEnable() override;
    /// Leaves the render pipeline's effects, stops and clears.
    void OnDisable() override;
    void OnUpdate() override;
    /// Slot in the pipeline's registry (-1 when not in it); kept by the registry.
    int registrySlot = -1;

private:
    enum class Op { Play, Stop, Clear };
    void Apply(Op op, bool withChildren);
    void ApplySelf(Op op);
    void Advance(float dt);

    glm::vec4 startColor_{1.0f};
    float duration_ = 5.0f;
    bool loop_ = true;
    bool playOnAwake_ = true;
    float emissionRate_ = 10.0f;
    float startLifetime_ = 5.0f;

    bool playing_ = false;
    float time_ = 0.0f;
    double emitted_ = 0.0;
    double sinceClear_ = 0.0;  // particles emitted since the last Clear (or start)
    float sinceStop_ = 0.0f;   // seconds since emission stopped
    int playCount_ = 0;
};

}  // namespace platform
