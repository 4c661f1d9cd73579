#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

class PhysicsWorld;

/// How AddForce applies its vector.
enum class ForceMode {
    /// A continuous force (newtons) over the next physics step; depends on mass.
    Force,
    /// A continuous acceleration over the next physics step; ignores mass.
    Acceleration,
    /// An instant kick (newton-seconds): velocity changes by impulse / mass at once.
    Impulse,
    /// An instant change of velocity; ignores mass.
    VelocityChange,
};

/// Makes its object (and the colliders on it and below it) a body of the physics world.
///
/// A dynamic body (isKinematic false) is moved by the world: gravity, forces, impulses and
/// collisions; after each physics step its object's world position and rotation are written
/// back. Placing the object from game code teleports the body. A kinematic body is moved only
/// by game code through its transform; it pushes dynamic bodies and counts as "having a rigid
/// body" for contact reports. Velocity and forces may be set at any time, also before the body
/// first steps; they are kept here and handed to the world at the next step.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    /// True when only game code moves the body.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    /// True when the world's gravity acts on the body.
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    /// Mass in kilograms (values at or below zero are taken as 1).
    float mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear damping per second in [0, 1).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    /// Angular damping per second in [0, 1).
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    /// True when collisions never turn the body.
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    /// World velocity in units per second (after the last step, plus impulses since).
    glm::vec3 velocity() const { return velocity_; }
    void SetVelocity(const glm::vec3& v);
    /// World angular velocity in radians per second.
    glm::vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const glm::vec3& w);

    /// Applies a force, acceleration, impulse or velocity change through the centre of mass.
    /// Has no effect on a kinematic body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Same as AddForce with ForceMode::Impulse.
    void AddImpulse(const glm::vec3& impulse) { AddForce(impulse, ForceMode::Impulse); }

    /// Puts a dynamic body to rest until something touches it or WakeUp is called.
    void Sleep();
    /// Wakes a sleeping body.
    void WakeUp();
    /// True while the world keeps the body at rest.
    bool IsSleeping() const { return sleeping_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void Changed();  // tells the world the body's set-up changed

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 pendingForce_{0.0f};  // force to apply over the next step (already includes mass)
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    bool sleeping_ = false;
    bool velocityDirty_ = false;  // velocity set by game code since the last step
    bool sleepRequest_ = false;
    bool wakeRequest_ = false;
    int slot_ = -1;  // index of this body in the physics world, -1 when out
};

}  // namespace platform
