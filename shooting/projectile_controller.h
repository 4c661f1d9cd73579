#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/contact.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace platform {
class BoxCollider;
}  // namespace platform

/// A pooled projectile: held at a stickman's hand, then thrown straight ahead (+z) until a
/// target's trigger takes it back to the pool or it passes its range.
class ProjectileController : public platform::Component {
public:
    /// Orientation in flight, as Euler angles in degrees.
    glm::vec3 moveRotation{0.0f};
    /// True from the throw until despawn.
    bool isMovable = false;
    /// World position at the moment of the throw.
    glm::vec3 startPos{0.0f};
    /// Range: how far past startPos.z the projectile may fly, fixed at spawn.
    float distance = 0.0f;
    /// The visible body that spins in flight.
    platform::Handle<platform::SceneObject> rotationObject;
    /// Whether the body spins.
    bool isRotationOpen = false;
    /// Spin axis in the body's own axes.
    glm::vec3 rotationDirection{0.0f, 0.0f, 1.0f};
    /// Spin in degrees per second about the (normalised) spin axis.
    float rotationSpeed = 0.0f;

    /// The thrower's stickman type.
    int ProjectileType() const { return projectileType_; }
    void SetProjectileType(int type) { projectileType_ = type; }
    /// Damage of a hit now: the type's power plus the crowd's damage bonus, read afresh.
    float Power() const;

    /// The projectile a target's trigger has just met, or nullptr when the other collider
    /// carries none or it has already gone back to the pool (taken by another target in the
    /// same step).
    static ProjectileController* FromContact(const platform::Contact& contact);

    /// Starts the flight from where the projectile is: detaches it and switches its collider on.
    void MoveOpen();
    /// At the end of the range: stops the projectile there and returns it to the pool once a
    /// physics step has seen it there, so a target it reached within its range still takes
    /// the hit, at any frame rate.
    void CheckDistance();
    /// Gives the projectile back to the object pool (targets call this after a hit).
    void Despawn();

    void OnCreate() override;
    void OnUpdate() override;
    /// Notes that a physics step is about to see a projectile that reached its range.
    void OnFixedUpdate() override;
    void OnSpawned() override;
    void OnDespawned() override;

private:
    void SetColliderEnabled(bool on);

    int projectileType_ = 0;
    // Reached the end of its range; and a physics step has run since.
    bool rangeReached_ = false;
    bool rangeSeenByPhysics_ = false;
    platform::Handle<platform::BoxCollider> boxCollider_;
};
