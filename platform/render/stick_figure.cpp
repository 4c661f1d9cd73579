#include "platform/render/stick_figure.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/animator.h"
#include "platform/render/mesh.h"

namespace platform {
namespace {

using D = StickDimensions;

constexpr float kTwoPi = glm::two_pi<float>();
// Seconds the fall takes from standing to lying.
constexpr float kFallSeconds = 0.45f;
// How quickly the pose weights follow the animator (per second).
constexpr float kBlendRate = 12.0f;
// World units a figure moves per run cycle, and the cadence limits that keep it readable.
constexpr float kStride = 1.7f;
constexpr float kMinCadence = 1.3f, kMaxCadence = 2.6f;
// Ground speed above which the legs run.
constexpr float kRunSpeed = 0.5f;

// Directions of the bones; blending directions keeps every bone its length.
struct Bones {
    glm::vec3 body{0, 1, 0};
    glm::vec3 upperArm[2], forearm[2], thigh[2], shin[2];
    glm::vec3 pelvisShift{0.0f};  // before the feet are put on the ground
    float lift = 0.0f;            // after, so a hop leaves the ground
};

// A limb direction: `swing` turns it forward (+z) from hanging straight down, `spread` lifts
// it out to its own side (side 0 is +x).
glm::vec3 Limb(float swing, float spread, int side) {
    const float outward = side == 0 ? 1.0f : -1.0f;
    return glm::vec3(outward * std::sin(spread), -std::cos(spread) * std::cos(swing),
                     std::cos(spread) * std::sin(swing));
}

// The body leaning forward by `lean` and sideways (+x) by `tilt`.
glm::vec3 Upright(float lean, float tilt = 0.0f) {
    return glm::normalize(glm::vec3(std::sin(tilt), std::cos(lean), std::sin(lean)));
}

void SetArm(Bones& b, int side, float swing, float spread, float bend, float handSpread) {
    b.upperArm[side] = Limb(swing, spread, side);
    b.forearm[side] = Limb(swing + bend, handSpread, side);
}

void SetLeg(Bones& b, int side, float swing, float spread, float knee) {
    b.thigh[side] = Limb(swing, spread, side);
    b.shin[side] = Limb(swing - knee, spread, side);
}

glm::vec3 Toward(const glm::vec3& from, const glm::vec3& to, float w) {
    const glm::vec3 mixed = from + (to - from) * w;
    const float len = glm::length(mixed);
    return len > 1e-4f ? mixed / len : to;
}

void ArmToward(Bones& b, const Bones& t, int side, float w) {
    b.upperArm[side] = Toward(b.upperArm[side], t.upperArm[side], w);
    b.forearm[side] = Toward(b.forearm[side], t.forearm[side], w);
}

void LegToward(Bones& b, const Bones& t, int side, float w) {
    b.thigh[side] = Toward(b.thigh[side], t.thigh[side], w);
    b.shin[side] = Toward(b.shin[side], t.shin[side], w);
}

void AllToward(Bones& b, const Bones& t, float w) {
    if (w <= 0.0f) return;
    b.body = Toward(b.body, t.body, w);
    for (int side = 0; side < 2; ++side) {
        ArmToward(b, t, side, w);
        LegToward(b, t, side, w);
    }
    b.pelvisShift += (t.pelvisShift - b.pelvisShift) * w;
    b.lift += (t.lift - b.lift) * w;
}

Bones Idle(float time) {
    const float breathe = std::sin(kTwoPi * 0.5f * time);
    Bones b;
    b.body = Upright(0.02f);
    for (int side = 0; side < 2; ++side) {
        SetArm(b, side, 0.04f * breathe, 0.14f, 0.25f, 0.1f);
        SetLeg(b, side, 0.0f, 0.05f, 0.05f);
    }
    b.pelvisShift.y = 0.006f * breathe;
    return b;
}

// Legs in opposite phase, each knee folding while its leg swings forward; arms against legs.
Bones Run(float phase) {
    const float a = kTwoPi * phase;
    const float s = std::sin(a), c = std::cos(a);
    Bones b;
    b.body = Upright(0.22f);
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? 1.0f : -1.0f;
        SetLeg(b, side, 0.75f * sign * s, 0.04f, 0.25f + 1.15f * std::max(0.0f, sign * c));
        SetArm(b, side, -0.65f * sign * s, 0.16f, 1.45f, 0.1f);
    }
    return b;
}

struct ThrowKey {
    float at, swing, bend;
};

// An overarm throw: the hand drops past the hip, rises behind, cocks behind the head and whips
// over the top, straight at the release (0.5), then follows through forward and down. The
// swing keeps turning one way, so a whole throw is one turn of the shoulder.
constexpr ThrowKey kThrow[] = {
    {0.00f, 0.8f, 0.30f},          {0.15f, 0.0f, 0.40f},  {0.35f, -2.0f, 1.20f},
    {0.44f, -2.9f, 1.90f},         {0.50f, -4.0f, 0.25f}, {0.62f, -5.1f, 0.35f},
    {1.00f, 0.8f - kTwoPi, 0.30f},
};

void ThrowArm(float p, float& swing, float& bend) {
    p = p - std::floor(p);
    std::size_t k = 0;
    while (k + 2 < std::size(kThrow) && p > kThrow[k + 1].at) ++k;
    const ThrowKey &a = kThrow[k], &b = kThrow[k + 1];
    float t = std::clamp((p - a.at) / (b.at - a.at), 0.0f, 1.0f);
    t = t * t * (3.0f - 2.0f * t);
    swing = a.swing + (b.swing - a.swing) * t;
    bend = a.bend + (b.bend - a.bend) * t;
}

Bones Throw(float phase) {
    Bones b;
    b.body = Upright(0.15f);
    float swing = 0.0f, bend = 0.0f;
    ThrowArm(phase, swing, bend);
    SetArm(b, 0, swing, 0.22f, bend, 0.18f);
    SetArm(b, 1, 0.55f, 0.3f, 0.7f, 0.2f);  // the free arm forward for balance
    return b;
}

// Both hands up over the head, meeting under the load.
Bones Carry() {
    Bones b;
    for (int side = 0; side < 2; ++side) SetArm(b, side, 3.0f, 0.32f, 0.12f, -0.12f);
    return b;
}

Bones Jump() {
    Bones b;
    b.body = Upright(0.1f);
    for (int side = 0; side < 2; ++side) SetArm(b, side, 2.5f, 0.65f, 0.3f, 0.75f);
    SetLeg(b, 0, 1.05f, 0.08f, 1.9f);
    SetLeg(b, 1, 0.55f, 0.08f, 1.4f);
    return b;
}

// Arms up and waving, hips swaying, knees lifting in turn, a hop on every beat.
Bones Dance(float time) {
    const float a = kTwoPi * 2.0f * time;
    const float s = std::sin(a);
    Bones b;
    b.body = Upright(0.0f, 0.12f * s);
    SetArm(b, 0, 2.6f, 0.5f + 0.35f * s, 0.4f, 0.2f + 0.5f * s);
    SetArm(b, 1, 2.6f, 0.5f - 0.35f * s, 0.4f, 0.2f - 0.5f * s);
    for (int side = 0; side < 2; ++side) {
        const float up = std::max(0.0f, side == 0 ? s : -s);
        SetLeg(b, side, 0.9f * up, 0.08f, 1.8f * up);
    }
    b.pelvisShift.x = 0.05f * s;
    b.lift = 0.05f * std::fabs(std::sin(a * 0.5f));
    return b;
}

// Lying on its back: arms and legs spread out.
Bones Sprawl() {
    Bones b;
    for (int side = 0; side < 2; ++side) {
        SetArm(b, side, 0.2f, 1.25f, 0.3f, 1.35f);
        SetLeg(b, side, 0.05f, 0.28f, 0.15f);
    }
    return b;
}

Bones Blend(const StickMotion& m) {
    Bones b = Idle(m.time);
    const Bones run = Run(m.runPhase);
    b.body = Toward(b.body, run.body, m.run);
    for (int side = 0; side < 2; ++side) {
        LegToward(b, run, side, m.run);
        ArmToward(b, run, side, m.run);
    }
    if (m.attack > 0.0f) {
        const Bones toss = Throw(m.attackPhase);
        b.body = Toward(b.body, toss.body, m.attack * 0.6f);
        ArmToward(b, toss, 0, m.attack);
        ArmToward(b, toss, 1, m.attack * 0.5f);
    }
    if (m.carry > 0.0f) {
        const Bones carry = Carry();
        for (int side = 0; side < 2; ++side) ArmToward(b, carry, side, m.carry);
    }
    if (m.jump > 0.0f) AllToward(b, Jump(), m.jump);
    if (m.dance > 0.0f) AllToward(b, Dance(m.time), m.dance);
    if (m.fall > 0.0f) AllToward(b, Sprawl(), m.fall);
    return b;
}

void Solve(const Bones& b, StickJoints& j) {
    j.pelvis = glm::vec3(0.0f, D::kLegRadius + D::kThigh + D::kShin, 0.0f) + b.pelvisShift;
    j.neck = j.pelvis + b.body * D::kBody;
    j.head = j.neck + b.body * D::kHeadRadius;
    const glm::vec3 side = glm::normalize(glm::cross(b.body, glm::vec3(0, 0, 1)));
    const glm::vec3 shoulders = j.neck - b.body * 0.05f;
    for (int i = 0; i < 2; ++i) {
        const float sign = i == 0 ? 1.0f : -1.0f;
        j.shoulder[i] = shoulders + side * (sign * (D::kBodyRadius + D::kArmRadius));
        j.elbow[i] = j.shoulder[i] + b.upperArm[i] * D::kUpperArm;
        j.hand[i] = j.elbow[i] + b.forearm[i] * D::kForearm;
        j.hip[i] = j.pelvis + glm::vec3(sign * 0.07f, 0.0f, 0.0f);
        j.knee[i] = j.hip[i] + b.thigh[i] * D::kThigh;
        j.foot[i] = j.knee[i] + b.shin[i] * D::kShin;
    }
}

template <class Fn>
void ForEachJoint(StickJoints& j, Fn&& fn) {
    for (glm::vec3* p : {&j.head, &j.neck, &j.pelvis}) fn(*p);
    for (int i = 0; i < 2; ++i) {
        for (glm::vec3* p :
             {&j.shoulder[i], &j.elbow[i], &j.hand[i], &j.hip[i], &j.knee[i], &j.foot[i]}) {
            fn(*p);
        }
    }
}

// Turns the figure backwards about a point on the ground at its heels, far enough that the
// head comes to rest on the ground.
void Fell(StickJoints& j, float fall) {
    const float angle = -0.5f * glm::pi<float>() * fall;
    const float c = std::cos(angle), s = std::sin(angle);
    const glm::vec3 pivot(0.0f, D::kHeadRadius, 0.0f);
    ForEachJoint(j, [&](glm::vec3& p) {
        const glm::vec3 r = p - pivot;
        p = pivot + glm::vec3(r.x, r.y * c - r.z * s, r.y * s + r.z * c);
    });
}

}  // namespace

StickJoints PoseStickFigure(const StickMotion& motion) {
    const Bones bones = Blend(motion);
    StickJoints j;
    Solve(bones, j);
    // Down onto the lower foot unless jumping, then any hop on top.
    const float lowest = std::min(j.foot[0].y, j.foot[1].y);
    const float ground = (D::kLegRadius - lowest) * (1.0f - std::clamp(motion.jump, 0.0f, 1.0f));
    const float shift = ground + bones.lift;
    ForEachJoint(j, [shift](glm::vec3& p) { p.y += shift; });
    if (motion.fall > 0.0f) Fell(j, std::min(motion.fall, 1.0f));
    return j;
}

namespace {

// The figure's meshes, made once and shared by every figure. Each limb mesh is a capsule whose
// cap centres lie one bone length apart, so joints come out round at any angle.
struct FigureMeshes {
    MeshRef head = Mesh::Sphere(8, 14, D::kHeadRadius);
    MeshRef body = Mesh::Capsule(D::kBodyRadius, D::kBody + 2.0f * D::kBodyRadius, 6, 10);
    MeshRef upperArm = Mesh::Capsule(D::kArmRadius, D::kUpperArm + 2.0f * D::kArmRadius, 4, 8);
    MeshRef forearm = Mesh::Capsule(D::kArmRadius, D::kForearm + 2.0f * D::kArmRadius, 4, 8);
    MeshRef thigh = Mesh::Capsule(D::kLegRadius, D::kThigh + 2.0f * D::kLegRadius, 4, 8);
    MeshRef shin = Mesh::Capsule(D::kLegRadius, D::kShin + 2.0f * D::kLegRadius, 4, 8);
};

const FigureMeshes& Meshes() {
    static const FigureMeshes meshes;
    return meshes;
}

// Places a capsule along y so that it runs from `a` to `b`.
glm::mat4 BoneMatrix(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    const glm::vec3 y = len > 1e-6f ? d / len : glm::vec3(0, 1, 0);
    const glm::vec3 helper = std::fabs(y.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    const glm::vec3 z = glm::normalize(glm::cross(helper, y));
    const glm::vec3 x = glm::cross(y, z);
    return glm::mat4(glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(z, 0),
                     glm::vec4((a + b) * 0.5f, 1));
}

}  // namespace

glm::mat4 StickFigure::FigureToWorld() const {
    const glm::mat4 feet = glm::translate(glm::mat4(1.0f), footOffset_);
    return transform().localToWorldMatrix() * glm::scale(feet, glm::vec3(height_ / D::kHeight));
}

Bounds StickFigure::bounds() const {
    // Room for arms overhead and for lying down backwards.
    const Bounds local(glm::vec3(0.0f, 0.75f, -0.3f), glm::vec3(1.4f, 1.5f, 2.8f));
    return local.Transformed(FigureToWorld());
}

void StickFigure::CollectDrawItems(DrawList& out) const {
    if (!isActiveAndEnabled()) return;
    const StickJoints j = PoseStickFigure(motion_);
    const glm::mat4 toWorld = FigureToWorld();
    DrawItem item;
    const auto& slots = sharedMaterials();
    if (!slots.empty() && slots[0]) {
        item.material = slots[0].get();
        item.color = slots[0]->color();
        item.transparent = item.color.a < 0.999f || slots[0]->shader() == "Transparent";
    }
    const FigureMeshes& m = Meshes();
    const auto emit = [&](const MeshRef& mesh, const glm::mat4& local) {
        item.mesh = mesh.get();
        item.model = toWorld * local;
        out.items.push_back(item);
    };
    emit(m.head, glm::translate(glm::mat4(1.0f), j.head));
    emit(m.body, BoneMatrix(j.pelvis, j.neck));
    for (int i = 0; i < 2; ++i) {
        emit(m.upperArm, BoneMatrix(j.shoulder[i], j.elbow[i]));
        emit(m.forearm, BoneMatrix(j.elbow[i], j.hand[i]));
        emit(m.thigh, BoneMatrix(j.hip[i], j.knee[i]));
        emit(m.shin, BoneMatrix(j.knee[i], j.foot[i]));
    }
}

void StickFigure::OnCreate() {
    static const int death = Animator::StringToHash("Death");
    if (const Animator* a = animator.Get()) deathsBefore_ = a->TriggerCount(death);
}

void StickFigure::OnLateUpdate() {
    const float dt = engine().time().deltaTime();
    MeasureSpeed(dt);
    FollowAnimator(dt);
    motion_.time = engine().time().time();
    primed_ = true;
}

// Ground speed from the figure's own world movement, smoothed over a few frames, so legs run
// however the figure is moved (formation slots, tweens, the crowd's rig).
void StickFigure::MeasureSpeed(float dt) {
    const glm::vec3 at = transform().position();
    if (primed_ && dt > 0.0f) {
        const float moved = glm::length(glm::vec2(at.x - lastPosition_.x, at.z - lastPosition_.z));
        speed_ += (moved / dt - speed_) * std::min(1.0f, dt * 10.0f);
    }
    lastPosition_ = at;
    const float cadence = std::clamp(speed_ / kStride, kMinCadence, kMaxCadence);
    motion_.runPhase = std::fmod(motion_.runPhase + dt * cadence, 1000.0f);
}

// Eases each weight towards what the animator says; the first frame takes the targets as they
// are, so a figure made mid-run does not start from standing.
void StickFigure::FollowAnimator(float dt) {
    static const int kRun = Animator::StringToHash("Run"),
                     kAttack = Animator::StringToHash("Attack"),
                     kJump = Animator::StringToHash("Jump"), kFire = Animator::StringToHash("Fire"),
                     kDeath = Animator::StringToHash("Death"),
                     kDance = Animator::StringToHash("Dance");
    const Animator* a = animator.Get();
    const bool dead = a && a->TriggerCount(kDeath) > deathsBefore_;
    if (dead) fallSeconds_ = fallSeconds_ < 0.0f ? 0.0f : fallSeconds_ + dt;
    const bool alive = a && !dead;
    const bool attacking = alive && a->GetBool(kAttack);
    const bool running = alive && (a->GetBool(kRun) || attacking) && speed_ > kRunSpeed;
    const float rate = primed_ ? std::min(1.0f, dt * kBlendRate) : 1.0f;
    const auto ease = [rate](float& w, bool on) { w += ((on ? 1.0f : 0.0f) - w) * rate; };
    ease(motion_.run, running);
    ease(motion_.attack, attacking);
    ease(motion_.carry, alive && a->GetBool(kFire));
    ease(motion_.jump, alive && a->GetBool(kJump));
    ease(motion_.dance, alive && a->GetBool(kDance));
    if (a) FollowThrow(*a, dt);
    const float f = dead ? std::min(fallSeconds_ / kFallSeconds, 1.0f) : 0.0f;
    motion_.fall = f * f;
}

// The throw follows the animator's attack loop, so the arm lets go when the projectile does;
// without the loop it keeps its own clock at the attack speed.
void StickFigure::FollowThrow(const Animator& a, float dt) {
    static const int kSpeed = Animator::StringToHash("AttackSpeed");
    if (a.IsLoopActive("Attack")) {
        motion_.attackPhase = a.LoopProgress("Attack");
        return;
    }
    attackClock_ = std::fmod(attackClock_ + dt * std::max(a.GetFloat(kSpeed), 0.0f), 1.0f);
    motion_.attackPhase = attackClock_;
}

}  // namespace platform
