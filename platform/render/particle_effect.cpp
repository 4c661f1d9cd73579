#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_pipeline.h"

namespace platform {

void ParticleEffect::Play(bool withChildren) {
    Apply(Op::Play, withChildren);
}
void ParticleEffect::Stop(bool withChildren) {
    Apply(Op::Stop, withChildren);
}
void ParticleEffect::Clear(bool withChildren) {
    Apply(Op::Clear, withChildren);
}

namespace {

// Walks the child objects directly: no list is built, so hits can play effects freely.
template <class Fn>
void ForEachEffectBelow(const Transform& parent, Fn&& fn) {
    for (Transform* child : parent.children()) {
        for (const auto& c : child->Object().components()) {
            if (auto* effect = dynamic_cast<ParticleEffect*>(c.get())) {
                if (!effect->IsDestroying()) fn(*effect);
            }
        }
        ForEachEffectBelow(*child, fn);
    }
}

}  // namespace

void ParticleEffect::Apply(Op op, bool withChildren) {
    ApplySelf(op);
    if (withChildren) ForEachEffectBelow(transform(), [op](ParticleEffect& e) { e.ApplySelf(op); });
}

void ParticleEffect::ApplySelf(Op op) {
    switch (op) {
        case Op::Play:
            if (playing_ || !isActiveAndEnabled()) return;
            playing_ = true;
            time_ = 0.0f;
            emitted_ = 0.0;
            sinceStop_ = 0.0f;
            ++playCount_;
            return;
        case Op::Stop:
            if (playing_) sinceStop_ = 0.0f;
            playing_ = false;
            return;
        case Op::Clear:
            sinceClear_ = 0.0;
            return;
    }
}

namespace {

// Whole particles in a running sum, tolerant of the float steps that built it.
int WholeParticles(double count) {
    return static_cast<int>(std::floor(count + 1e-6));
}

}  // namespace

int ParticleEffect::emittedCount() const {
    return WholeParticles(emitted_);
}

int ParticleEffect::particleCount() const {
    const double perLifetime = static_cast<double>(emissionRate_) * startLifetime_;
    if (playing_) return WholeParticles(std::min(sinceClear_, perLifetime));
    if (sinceStop_ >= startLifetime_) return 0;
    const double left = static_cast<double>(emissionRate_) * (startLifetime_ - sinceStop_);
    return WholeParticles(std::min(sinceClear_, left));
}

void ParticleEffect::OnEnable() {
    RenderPipeline::Of(engine()).particleEffects().Add(*this);
    if (playOnAwake_) ApplySelf(Op::Play);
}

void ParticleEffect::OnDisable() {
    RenderPipeline::Of(engine()).particleEffects().Remove(*this);
    playing_ = false;
    sinceClear_ = 0.0;
    sinceStop_ = startLifetime_;
}

void ParticleEffect::OnUpdate() {
    Advance(engine().time().deltaTime());
}

void ParticleEffect::Advance(float dt) {
    if (!playing_) {
        sinceStop_ += dt;
        return;
    }
    // Emission follows the clock's own steps so that a whole play adds up to exactly
    // rate x duration however the frames fall.
    const float before = time_;
    const float after = time_ + dt;
    double emitting = static_cast<double>(after) - before;
    if (after < duration_) {
        time_ = after;
    } else if (loop_ && duration_ > 0.0f) {
        time_ = std::fmod(after, duration_);
    } else {
        // The part of the frame past the end emits nothing.
        emitting = std::max(0.0, static_cast<double>(duration_) - before);
        time_ = duration_;
        playing_ = false;
        sinceStop_ = after - duration_;
    }
    const double count = static_cast<double>(emissionRate_) * emitting;
    emitted_ += count;
    sinceClear_ += count;
}

}  // namespace platform
