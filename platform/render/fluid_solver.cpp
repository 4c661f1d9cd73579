#include "platform/render/fluid_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/draw_list.h"
#include "platform/render/hash_mix.h"
#include "platform/render/liquid_volume.h"
#include "platform/render/mesh.h"
#include "platform/render/render_pipeline.h"

namespace platform {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.2831853f;
// Seconds a drop lies in the pool, at the least, before it has faded out.
constexpr float kPoolSeconds = 0.9f;
// How far a landed drop runs on outwards, as a share of the spread.
constexpr float kSlide = 0.35f;
// The lowest drops rise to this share of the jet's height.
constexpr float kLowestJet = 0.55f;
// The pool's see-through shade of the drops' colour.
constexpr float kPoolShade = 0.8f;
constexpr float kPoolAlpha = 0.6f;
// A falling drop is drawn longer along its way by this much per unit of speed (at most
// kMaxStretch more), so the jet reads as a stream rather than loose beads.
constexpr float kStretchPerSpeed = 0.07f;
constexpr float kMaxStretch = 1.4f;

// The path of one launch of a drop: what it rises to, where it lands, how bright it is.
struct Launch {
    glm::vec3 direction;  // sideways, unit length
    float source;         // sideways offset at the source
    float landing;        // sideways distance at which it lands
    float speedUp;        // upward speed at the source
    float flight;         // seconds in the air
    float shade;          // brightness factor
};

Launch MakeLaunch(std::uint32_t seed, float jetHeight, float spread) {
    const std::uint32_t a = HashMix32(seed), b = HashMix32(a), c = HashMix32(b), d = HashMix32(c);
    const float height = jetHeight * (kLowestJet + (1.0f - kLowestJet) * HashToUnit(a));
    const float angle = kTwoPi * HashToUnit(b);
    Launch l;
    l.direction = glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
    l.source = 0.08f * spread * HashToUnit(d);
    l.landing = spread * (0.2f + 0.8f * std::sqrt(HashToUnit(c)));
    l.speedUp = std::sqrt(2.0f * kGravity * height);
    l.flight = 2.0f * l.speedUp / kGravity;
    l.shade = 0.88f + 0.24f * HashToUnit(d ^ 0x9e3779b9u);
    return l;
}

// A drop of diameter `size` at `at`, drawn `stretch` times longer along `along` (unit length).
glm::mat4 DropMatrix(const glm::vec3& at, const glm::vec3& along, float size, float stretch) {
    const glm::vec3 helper = std::abs(along.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(helper, along));
    const glm::vec3 third = glm::cross(along, side);
    return glm::mat4(glm::vec4(side * size, 0.0f), glm::vec4(along * (size * stretch), 0.0f),
                     glm::vec4(third * size, 0.0f), glm::vec4(at, 1.0f));
}

// A drop `age` seconds into its flight, its bottom at the path, drawn longer as it speeds.
glm::mat4 FlyingDrop(const Launch& l, float age, const glm::vec3& origin, float size) {
    const float run = l.landing - l.source;
    const float rise = l.speedUp * age - 0.5f * kGravity * age * age;
    const glm::vec3 at = origin + l.direction * (l.source + run * age / l.flight) +
                         glm::vec3(0.0f, rise + 0.5f * size, 0.0f);
    const glm::vec3 velocity =
        l.direction * (run / l.flight) + glm::vec3(0.0f, l.speedUp - kGravity * age, 0.0f);
    const float speed = glm::length(velocity);
    const glm::vec3 along = speed > 1e-4f ? velocity / speed : glm::vec3(0, 1, 0);
    return DropMatrix(at, along, size, 1.0f + std::min(speed * kStretchPerSpeed, kMaxStretch));
}

// A landed drop: it runs on outwards, flattens and shrinks away by the cycle's end.
glm::mat4 PooledDrop(const Launch& l, float age, float cycle, const glm::vec3& origin, float size,
                     float spread) {
    const float lying = age - l.flight;
    const float left = 1.0f - lying / std::max(cycle - l.flight, 1e-3f);
    const float reach = l.landing + kSlide * spread * (1.0f - std::exp(-3.0f * lying));
    const float now = size * std::sqrt(std::max(left, 0.0f));
    const glm::vec3 at = origin + l.direction * reach + glm::vec3(0.0f, 0.2f * now, 0.0f);
    return glm::scale(glm::translate(glm::mat4(1.0f), at),
                      glm::vec3(1.4f * now, 0.45f * now, 1.4f * now));
}

}  // namespace

void FluidSolver::SetParticleCount(int n) {
    particleCount_ = std::clamp(n, 0, kMaxParticles);
}

float FluidSolver::CycleSeconds() const {
    return 2.0f * std::sqrt(2.0f * jetHeight_ / kGravity) + kPoolSeconds;
}

float FluidSolver::RunningSeconds() const {
    if (!isActiveAndEnabled()) return 0.0f;
    return static_cast<float>(engine().time().timeAsDouble() - enabledAt_);
}

const Mesh& FluidSolver::DropMesh() {
    static const MeshRef drop = Mesh::Sphere(4, 8, 0.5f);
    return *drop;
}

void FluidSolver::CollectDrawItems(DrawList& out) const {
    const float t = RunningSeconds();
    if (particleCount_ == 0 || particleSize_ <= 0.0f || jetHeight_ <= 0.0f || t <= 0.0f) return;
    const float cycle = CycleSeconds();
    const glm::vec3 origin = transform().position();
    DrawItem item;
    item.mesh = &DropMesh();
    for (int i = 0; i < particleCount_; ++i) {
        // Each drop leaves the source once a cycle, at its own moment in the cycle.
        const auto index = static_cast<std::uint32_t>(i);
        const float launches = t / cycle - HashToUnit(HashMix32(index * 2654435761u + 1u));
        if (launches < 0.0f) continue;
        const float round = std::floor(launches);
        const float age = (launches - round) * cycle;
        const Launch l = MakeLaunch(index * 7919u + static_cast<std::uint32_t>(round) * 104729u,
                                    jetHeight_, spread_);
        item.color = glm::vec4(glm::min(glm::vec3(color_) * l.shade, glm::vec3(1.0f)), 1.0f);
        item.model = age < l.flight ? FlyingDrop(l, age, origin, particleSize_)
                                    : PooledDrop(l, age, cycle, origin, particleSize_, spread_);
        out.items.push_back(item);
    }
    AddPool(out, origin, t);
}

// The pool spreads from nothing as the first drops land and holds its size while drops keep
// falling into it.
void FluidSolver::AddPool(DrawList& out, const glm::vec3& origin, float seconds) const {
    const float firstLanding = 2.0f * std::sqrt(2.0f * kLowestJet * jetHeight_ / kGravity);
    const float grown = std::clamp((seconds - 0.5f * firstLanding) / CycleSeconds(), 0.0f, 1.0f);
    if (grown <= 0.0f || spread_ <= 0.0f) return;
    const float radius = spread_ * (1.0f + kSlide) * grown;
    DrawItem pool;
    pool.mesh = &LiquidVolume::ColumnMesh();
    pool.transparent = true;
    pool.color = glm::vec4(glm::vec3(color_) * kPoolShade, kPoolAlpha);
    // Just clear of the ground it lies on, so the two do not fight for depth far away.
    pool.model = glm::scale(glm::translate(glm::mat4(1.0f), origin + glm::vec3(0.0f, 0.03f, 0.0f)),
                            glm::vec3(radius, 0.02f, radius));
    out.items.push_back(pool);
}

void FluidSolver::OnEnable() {
    enabledAt_ = engine().time().timeAsDouble();
    RenderPipeline::Of(engine()).fluidSolvers().Add(*this);
}

void FluidSolver::OnDisable() {
    RenderPipeline::Of(engine()).fluidSolvers().Remove(*this);
}

}  // namespace platform
