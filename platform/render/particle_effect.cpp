#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/constants.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/draw_list.h"
#include "platform/render/hash_mix.h"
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

namespace {

// Newest particles drawn at most per effect, so a runaway rate cannot flood the frame.
constexpr int kMaxDrawn = 1024;

// Four numbers in [0, 1) for one particle.
glm::vec4 ParticleDice(int index, int play) {
    std::uint32_t h = HashMix32(static_cast<std::uint32_t>(index) * 0x9e3779b9U ^
                                HashMix32(static_cast<std::uint32_t>(play) + 0x51ed27U));
    glm::vec4 dice;
    for (int k = 0; k < 4; ++k) {
        h = HashMix32(h + 0x632be5abU);
        dice[k] = HashToUnit(h);
    }
    return dice;
}

// A direction inside the cone of half-angle `spread` (radians) around `axis`, evenly over
// the cone's cap.
glm::vec3 ConeDirection(const glm::vec3& axis, float spread, float u, float v) {
    const float cosTheta = 1.0f - u * (1.0f - std::cos(spread));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = glm::two_pi<float>() * v;
    const glm::vec3 helper = std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 e1 = glm::normalize(glm::cross(axis, helper));
    const glm::vec3 e2 = glm::cross(axis, e1);
    return axis * cosTheta + (e1 * std::cos(phi) + e2 * std::sin(phi)) * sinTheta;
}

// A bright, saturated colour for a hue in [0, 1).
glm::vec4 BrightHue(float hue) {
    const glm::vec3 k(0.0f, 2.0f / 3.0f, 1.0f / 3.0f);
    glm::vec3 c;
    for (int i = 0; i < 3; ++i) {
        const float x = std::fabs(std::fmod(hue + k[i], 1.0f) * 6.0f - 3.0f) - 1.0f;
        c[i] = std::clamp(x, 0.0f, 1.0f);
    }
    return glm::vec4(c, 1.0f);
}

}  // namespace

// Particle i left the effect when the running emission sum passed i + 1, so its age follows
// from the sum alone; after a stop every particle has aged by the time since.
void ParticleEffect::CollectBillboards(DrawList& out) const {
    if (!isActiveAndEnabled() || emissionRate_ <= 0.0f || startLifetime_ <= 0.0f) return;
    const int newest = emittedCount();
    const int count = std::min(particleCount(), kMaxDrawn);
    if (count <= 0) return;
    Spray spray;
    spray.origin = transform().position();
    const float len = glm::length(direction_);
    spray.axis =
        transform().TransformDirection(len > 1e-6f ? direction_ / len : glm::vec3(0, 1, 0));
    spray.spread = glm::radians(std::clamp(spreadAngle_, 0.0f, 180.0f));
    spray.pull = glm::vec3(0.0f, -9.81f * gravity_, 0.0f);
    const float lateBy = playing_ ? 0.0f : sinceStop_;
    BillboardItem item;
    for (int i = std::max(0, newest - count); i < newest; ++i) {
        const float age = static_cast<float>((emitted_ - (i + 1)) / emissionRate_) + lateBy;
        if (Place(i, age, spray, item)) out.billboards.push_back(item);
    }
}

bool ParticleEffect::Place(int index, float age, const Spray& spray, BillboardItem& item) const {
    const glm::vec4 dice = ParticleDice(index, playCount_);
    const float life = startLifetime_ * (0.75f + 0.25f * dice.w);
    if (age < 0.0f || age >= life) return false;
    const float t = age / life;
    const float speed = startSpeed_ * (0.55f + 0.45f * dice.z);
    const glm::vec3 velocity = ConeDirection(spray.axis, spray.spread, dice.x, dice.y) * speed;
    item.position = spray.origin + velocity * age + 0.5f * spray.pull * age * age;
    item.size = startSize_ * (1.0f - 0.5f * t);
    glm::vec4 color = startColor_;
    if (colorVariation_ > 0.0f) {
        const glm::vec3 own(BrightHue(std::fmod(dice.x * 7.0f + dice.w * 3.0f, 1.0f)));
        const float k = std::clamp(colorVariation_, 0.0f, 1.0f);
        color = glm::vec4(glm::vec3(color) + (own - glm::vec3(color)) * k, color.a);
    }
    color.a *= 1.0f - t * t;
    item.color = color;
    return true;
}

}  // namespace platform
