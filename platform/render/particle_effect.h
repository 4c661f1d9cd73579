#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

struct BillboardItem;
struct DrawList;

/// A particle effect's play state and look, for the front-end to draw. Playing runs the
/// effect's clock in game time and emits `emissionRate` particles per second; a non-looping
/// effect stops by itself once its clock reaches `duration`. Play, Stop and Clear act on the
/// effects of child objects too unless asked not to. An effect with `playOnAwake` starts each
/// time it is switched on; switching it off stops and clears it.
///
/// The look (speed, spread, size, gravity, colour spread) only shapes what is drawn: each
/// particle's path follows from its index and the play state, so drawing never changes the game.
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

    /// Speed particles leave the effect with, in world units per second.
    float startSpeed() const { return startSpeed_; }
    void SetStartSpeed(float unitsPerSecond) { startSpeed_ = unitsPerSecond; }
    /// Side of a particle's square when it starts; it shrinks to half over its life.
    float startSize() const { return startSize_; }
    void SetStartSize(float size) { startSize_ = size; }
    /// Direction particles leave along, in the effect's space.
    glm::vec3 direction() const { return direction_; }
    void SetDirection(const glm::vec3& d) { direction_ = d; }
    /// Half-angle in degrees of the cone around the direction (180 sprays every way).
    float spreadAngle() const { return spreadAngle_; }
    void SetSpreadAngle(float degrees) { spreadAngle_ = degrees; }
    /// Multiple of the world's gravity (9.81 units/s^2 down) that pulls the particles.
    float gravity() const { return gravity_; }
    void SetGravity(float g) { gravity_ = g; }
    /// How far each particle's colour strays from the start colour towards a bright hue of its
    /// own (0 all alike, 1 confetti).
    float colorVariation() const { return colorVariation_; }
    void SetColorVariation(float amount) { colorVariation_ = amount; }

    /// Adds one camera-facing square per particle out now, at the place its path has reached,
    /// fading out over its lifetime.
    void CollectBillboards(DrawList& out) const;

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
    // Where this frame's particles come from and what pulls on them, in world space.
    struct Spray {
        glm::vec3 origin, axis, pull;
        float spread;
    };
    bool Place(int index, float age, const Spray& spray, BillboardItem& item) const;
    void Apply(Op op, bool withChildren);
    void ApplySelf(Op op);
    void Advance(float dt);

    glm::vec4 startColor_{1.0f};
    float duration_ = 5.0f;
    bool loop_ = true;
    bool playOnAwake_ = true;
    float emissionRate_ = 10.0f;
    float startLifetime_ = 5.0f;
    float startSpeed_ = 2.0f;
    float startSize_ = 0.15f;
    glm::vec3 direction_{0.0f, 1.0f, 0.0f};
    float spreadAngle_ = 180.0f;
    float gravity_ = 0.0f;
    float colorVariation_ = 0.0f;

    bool playing_ = false;
    float time_ = 0.0f;
    double emitted_ = 0.0;
    double sinceClear_ = 0.0;  // particles emitted since the last Clear (or start)
    float sinceStop_ = 0.0f;   // seconds since emission stopped
    int playCount_ = 0;
};

}  // namespace platform
