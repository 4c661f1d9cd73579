#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/engine.h"

namespace platform {

class Collider;
class Rigidbody;

/// The physics world of the engine: colliders and rigid bodies register with it, it steps
/// rigid-body motion and finds contacts every fixed step, and delivers them to components.
/// Reach it with `Engine::Current().GetOrAddSystem<PhysicsWorld>()`.
///
/// Each physics step, in order: game-code placement of every collider and kinematic body is
/// taken from the transforms; dynamic bodies move; contacts are found; dynamic bodies' objects
/// get their new placement; then contacts are compared with the previous step and delivered.
///
/// Which pairs report: two colliders whose layers collide (see SetLayerCollision) report when at
/// least one of them is a trigger or at least one has a rigid body (kinematic included). Two
/// plain colliders (neither a trigger nor on a rigid body) never report. Colliders of the same
/// rigid body, or on the same object, never report each other.
///
/// What is reported, after the step and outside the collision code, to every component on each
/// collider's object that is not being destroyed while that object is active (and also on the
/// object of the collider's rigid body, when that is a different object):
/// - OnTriggerEnter when a pair with a trigger starts touching, OnTriggerStay every step while it
///   keeps touching, OnTriggerExit the first step it no longer does;
/// - OnCollisionEnter when a pair of two non-trigger colliders starts touching.
/// Stays go only to components that override OnTriggerStay: one that does not gets its first
/// stay (the empty default notes that it takes none) and no more after that.
/// A collider that moved since the previous step by more than half its smallest size is swept
/// along the straight line between the two places, so a small, fast one enters a thin trigger
/// it passed through within one step (and exits in the next step). The sweep looks only at
/// colliders the layer and pair rules let it report with and that it is not touching already
/// (those keep their pair as it is). To put a collider somewhere
/// else without touching what lies between, switch it off, move it and switch it on again (as
/// the object pool does).
/// Cost: when many colliders joined in a frame or a scene load (a level switching on), they are
/// handed to the collision library at the end of that frame or load, in the order the next step
/// would have used, so the step finds them in place (and looks for all their pairs in one pass
/// over the broadphase); only colliders whose transform changed are
/// read and moved; a pair of which neither side moved is not tested again (it keeps touching or
/// not), while exits of pairs whose collider left still come in the next step. Pairs with a trigger
/// get an exact overlap test of box, sphere and capsule shapes and never reach the collision
/// library's narrowphase, whose pass visits only pairs of two solid colliders. A moving trigger's
/// broadphase bounds reach 16 steps of its last motion ahead, so one moving steadily is put
/// into the broadphase again about every 17 steps, not every step; sweeps through that room
/// ahead of it cost nothing (they test a trigger's shape only when they meet its own bounds).
/// A moving plain collider's (a projectile's) bounds reach 1 step ahead, and when many are put
/// in again in one step, their new pairs come from the objects they may report with, not from a
/// walk over every collider.
/// Touching means overlapping or, for pairs with a round shape, at most 0.001 apart; a box-box
/// or sphere-sphere pair that touches keeps touching while it stays within that distance. A
/// collider that is disabled, deactivated or destroyed while touching leaves its pairs with an
/// exit in the next step. When the other side has been destroyed
/// meanwhile, the exit's Contact::other, otherObject and otherBody are nullptr (handlers of exits
/// must check). Handlers may disable, deactivate or destroy anything; delivery order is
/// deterministic: pairs in the order of the colliders' registration slots. All of a step's contacts
/// are found before any is delivered: switching a collider off in a handler stops its reports from
/// the next step, not the ones of this step that are still to come, so a handler that must act once
/// per object keeps its own flag. Components of objects destroyed meanwhile get nothing.
/// Dynamic bodies move the same way whatever else the world holds and whichever order the
/// collision library found its pairs in: bodies are grouped by the contact points between them
/// (not by overlapping bounds) and the solver takes contacts in the order of the colliders' and
/// bodies' registration slots. A body also wakes only from a kinematic collider it touches.
/// Their motion still follows the order colliders and bodies registered in.
class PhysicsWorld : public EngineSystem {
public:
    /// Number of physics layers (SceneObject::layer is in [0, kLayerCount)).
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Acceleration of gravity on bodies that use it (world units per second squared).
    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& g) { gravity_ = g; }

    /// Sets whether colliders on layers a and b can touch (both orders). All pairs start on.
    void SetLayerCollision(int a, int b, bool collide);
    /// Makes layers a and b ignore each other (or stop ignoring).
    void IgnoreLayerCollision(int a, int b, bool ignore = true) {
        SetLayerCollision(a, b, !ignore);
    }
    /// True when colliders on layers a and b can touch.
    bool GetLayerCollision(int a, int b) const;
    /// Bit mask of the layers that layer a touches.
    std::uint32_t LayerMask(int layer) const;

    /// Number of colliders in the world (diagnostics and tests).
    int colliderCount() const;
    /// Number of collision shapes the world holds, shared by colliders of one kind and size
    /// (diagnostics and tests).
    int shapeCount() const;
    /// Number of touching pairs after the last step (diagnostics and tests).
    int pairCount() const;

    /// What the last step had to do (diagnostics and tests).
    struct StepStats {
        /// Trigger pairs whose overlap was tested (pairs of which neither side moved are not).
        int overlapTests = 0;
        /// Colliders swept from their previous place.
        int sweeps = 0;
        /// Colliders that a sweep tested its shape against (after the layer and pair rules,
        /// and not those it touches already).
        int sweepShapeTests = 0;
    };
    /// Figures of the last step.
    const StepStats& lastStepStats() const;

    /// Steps the world by one fixed step and delivers contacts (engine hook).
    void OnPhysicsStep(float fixedDelta) override;
    /// Takes a large batch of colliders that joined this frame into the collision library
    /// ahead of the next step (engine hook), so a level's start does not weigh on one step.
    void OnEndOfFrame() override;
    /// Takes a large batch of the loaded scene's colliders in likewise (engine hook).
    void OnSceneLoaded() override;
    /// Colliders handed to the collision library ahead of their first step so far
    /// (diagnostics and tests).
    int takenInAhead() const;

    /// Registers an enabled collider (called by Collider).
    void AddCollider(Collider& collider);
    /// Unregisters a collider; its pairs end with an exit in the next step (called by Collider).
    void RemoveCollider(Collider& collider);
    /// Tells the world a collider's shape, trigger flag or centre changed.
    void ColliderChanged(Collider& collider);
    /// Registers an enabled rigid body (called by Rigidbody).
    void AddBody(Rigidbody& body);
    /// Unregisters a rigid body (called by Rigidbody).
    void RemoveBody(Rigidbody& body);
    /// Tells the world a body's set-up (kinematic, mass, gravity, damping) changed.
    void BodyChanged(Rigidbody& body);

    /// The engine's physics world if one was made, without making one (for teardown paths).
    static PhysicsWorld* Find();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, kLayerCount> layerMasks_;
};

}  // namespace platform
