#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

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

int ParticleEffect::particleCount() const {
    const double perLifetime = static_cast<double>(emissionRate_) * startLifetime_;
    if (playing_) return static_cast<int>(std::min(sinceClear_, perLifetime));
    if (sinceStop_ >= startLifetime_) return 0;
    const double left = static_cast<double>(emissionRate_) * (startLifetime_ - sinceStop_);
    return static_cast<int>(std::min(sinceClear_, left));
}

void ParticleEffect::OnEnable() {
    if (playOnAwake_) ApplySelf(Op::Play);
}

void ParticleEffect::OnDisable() {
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
    float emitting = dt;
    time_ += dt;
    if (time_ >= duration_) {
        if (loop_ && duration_ > 0.0f) {
            time_ = std::fmod(time_, duration_);
        } else {
            // The part of the frame past the end emits nothing.
            emitting = std::max(0.0f, dt - (time_ - duration_));
            time_ = duration_;
            playing_ = false;
            sinceStop_ = dt - emitting;
        }
    }
    const double count = static_cast<double>(emissionRate_) * emitting;
    emitted_ += count;
    sinceClear_ += count;
}

}  // namespace platform
