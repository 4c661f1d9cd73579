/*
 * Holds a body's set-up, velocity, gathered force and sleep requests, and enters it in the physics
 * world while the component is enabled. The kinematic, mass, damping and rotation setters store a
 * field and call Changed, which reaches the world only while the body has a slot. Velocity setters
 * raise velocityDirty_ instead, leaving the value to be picked up at the next step.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_world.h"

namespace platform {

Rigidbody::~Rigidbody() {
    if (slot_ >= 0) {
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveBody(*this);
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (!kinematic) velocityDirty_ = true;  // a body let go starts with the velocity it was given
    Changed();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
}

void Rigidbody::SetMass(float mass) {
    // The test is also false for NaN, so mass_ stays above zero and AddForce can divide by it.
    mass_ = mass > 0.0f ? mass : 1.0f;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    Changed();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    Changed();
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    velocity_ = v;
    velocityDirty_ = true;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    velocityDirty_ = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    // With mass 2, an acceleration of 3 stores a force of 6 for the next step, while an impulse of
    // 6 adds 3 to the velocity at once.
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingForce_ += force * mass_;
            break;
        case ForceMode::Impulse:
            velocity_ += force / mass_;
            velocityDirty_ = true;
            break;
        case ForceMode::VelocityChange:
            velocity_ += force;
            velocityDirty_ = true;
            break;
    }
    wakeRequest_ = true;
    sleepRequest_ = false;
}

void Rigidbody::Sleep() {
    sleepRequest_ = true;
    // Each request clears the opposite one, so the last call before a step wins.
    wakeRequest_ = false;
    velocity_ = glm::vec3(0.0f);
    angularVelocity_ = glm::vec3(0.0f);
    sleeping_ = true;
}

void Rigidbody::WakeUp() {
    wakeRequest_ = true;
    sleepRequest_ = false;
    sleeping_ = false;
}

void Rigidbody::OnEnable() {
    // Enabling creates the world if there is none yet; the removal paths only look for an existing
    // one.
    engine().GetOrAddSystem<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveBody(*this);
}

void Rigidbody::Changed() {
    if (slot_ < 0) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->BodyChanged(*this);
}

}  // namespace platform
