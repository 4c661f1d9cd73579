/*
 * Carries a pooled projectile from the thrower's hand to the end of its range. Spawning leaves it
 * at rest with its collider off, MoveOpen detaches it and starts the flight, and OnUpdate then
 * moves it along world +z. Once the range is used up, two flags shared by OnUpdate and
 * OnFixedUpdate hold it there until a physics step has run; only then does it return to the pool.
 */
#include "shooting/projectile_controller.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "frame/game_config_behaviour.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/pool/object_pool.h"
#include "run/player_controller.h"

namespace {

const Reusable::Managers::GameConfig* Config() {
    return Reusable::Managers::GameConfigBehaviour::CurrentConfig();
}

// Normalised linear interpolation along the shorter arc: cheaper than a slerp and close to it
// for the small steps of one frame.
glm::quat Nlerp(const glm::quat& from, glm::quat to, float t) {
    // A quaternion and its negative are the same rotation, so the flip changes only the path of
    // the blend, not where it ends.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

float ProjectileController::Power() const {
    const auto* cfg = Config();
    const auto* record = cfg ? cfg->Stickman(projectileType_) : nullptr;
    const float power = record ? record->Power : 0.0f;
    PlayerController* crowd = PlayerController::Instance();
    return power + (crowd ? crowd->DamageMultiply() : 0.0f);
}

ProjectileController* ProjectileController::FromContact(const platform::Contact& contact) {
    platform::SceneObject* other = contact.otherObject;
    if (!other || !other->activeInHierarchy()) return nullptr;
    return other->GetComponent<ProjectileController>();
}

void ProjectileController::OnCreate() {
    boxCollider_ = Object().GetComponent<platform::BoxCollider>();
}

void ProjectileController::SetColliderEnabled(bool on) {
    if (platform::BoxCollider* box = boxCollider_.Get()) box->SetEnabled(on);
}

void ProjectileController::OnSpawned() {
    isMovable = false;
    rangeReached_ = false;
    rangeSeenByPhysics_ = false;
    const auto* cfg = Config();
    PlayerController* crowd = PlayerController::Instance();
    // Read while the projectile is still at the hand: a range bonus gained between pick-up and
    // throw counts only from the next spawn.
    distance = (cfg ? cfg->projectileLife : 0.0f) + (crowd ? crowd->FireRangeMultiply() : 0.0f);
    transform().SetLocalPosition(glm::vec3(0.0f));
    transform().SetLocalEulerAngles(glm::vec3(0.0f));
    if (platform::SceneObject* body = rotationObject.Get())
        body->transform().SetLocalEulerAngles(glm::vec3(0.0f));
    // Off while held, so nothing is hit before the throw.
    SetColliderEnabled(false);
}

void ProjectileController::OnDespawned() {
    isMovable = false;
    SetColliderEnabled(false);
}

void ProjectileController::MoveOpen() {
    startPos = transform().position();
    // The world pose is kept on detaching, so the flight starts at the hand without a jump.
    transform().SetParent(nullptr, true);
    isMovable = true;
    SetColliderEnabled(true);
}

void ProjectileController::OnFixedUpdate() {
    if (rangeReached_) rangeSeenByPhysics_ = true;
}

void ProjectileController::OnUpdate() {
    if (!isMovable) return;
    // Comes before the movement so the projectile stays put at its end point; at a high frame rate
    // several frames can pass before a physics step does.
    if (rangeReached_) {
        if (rangeSeenByPhysics_) Despawn();
        return;
    }
    const float dt = engine().time().deltaTime();
    const auto* cfg = Config();
    const float speed = cfg ? cfg->projectileSpeed : 0.0f;
    platform::Transform& t = transform();
    t.SetPosition(t.position() + glm::vec3(0.0f, 0.0f, 1.0f) * (speed * dt));
    // Covers dt * 5 of the remaining turn: a tenth at 0.02 s. The cap at 1 keeps a frame longer
    // than 0.2 s from overshooting.
    t.SetRotation(
        Nlerp(t.rotation(), platform::EulerToQuat(moveRotation), std::min(dt * 5.0f, 1.0f)));
    platform::SceneObject* body = rotationObject.Get();
    if (isRotationOpen && body && glm::dot(rotationDirection, rotationDirection) > 0.0f) {
        body->transform().Rotate(glm::normalize(rotationDirection), rotationSpeed * dt,
                                 platform::Space::Self);
    }
    CheckDistance();
}

void ProjectileController::CheckDistance() {
    // Thrown from z = 10 with a distance of 20, it ends at 30; a frame that carries it to 30.4
    // puts it back at 30.
    const float end = startPos.z + distance;
    glm::vec3 p = transform().position();
    if (p.z <= end) return;
    // Despawning here, before the next physics step, would hide a door the flight crossed
    // this frame; the step sweeps the projectile up to the end of its range first.
    p.z = end;
    transform().SetPosition(p);
    rangeReached_ = true;
}

void ProjectileController::Despawn() {
    engine().GetOrAddSystem<platform::ObjectPool>().Despawn(Object());
}
