#pragma once

#include "frame/stickman_data.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"

namespace platform {
class Animator;
}  // namespace platform

class ProjectileController;

/// A stickman's shooter: holds a projectile at the hand and throws it ahead while the stickman
/// attacks, by the attack animation (throwers) or by a timed routine (the others).
class PlayerShootController : public platform::Component {
public:
    /// Below or at this many throws per second the crowd's fire has been stopped by red
    /// fire-rate doors: nothing is thrown until a later bonus lifts the rate above it.
    static constexpr float kFireRateFloor = 0.01f;
    /// Name of the attack loop, of the bool that plays it and of its speed parameter.
    static constexpr const char* kAttackLoop = "Attack";
    static constexpr const char* kAttackSpeed = "AttackSpeed";

    /// Raised with the stickman type at every throw that lets a projectile go (sounds
    /// listen to it); listeners add and remove themselves.
    static inline platform::Action<int> ThrowAction;

    /// Parent of the held projectile (the hand).
    platform::Handle<platform::SceneObject> ProjectileSpawnPoint;
    /// What the object pool copies for each projectile.
    platform::TemplateRef ProjectilePrefab;
    /// Attack switched on by the last SetAttack.
    bool isShootOpen = false;
    /// The stickman type given by the last SetAttack.
    int stickmanIndex = 0;
    /// The tuning record of the stickman type given by the last SetAttack.
    Reusable::Managers::StickmanData stickmanData;
    /// Length of one attack cycle at an "AttackSpeed" of 1 (so the speed is throws per second).
    float attackCycleSeconds = 1.0f;
    /// Fraction of the attack cycle at which the throwing arm picks up a new projectile.
    float createProjectileFrame = 0.1f;
    /// Fraction of the attack cycle at which the arm lets the projectile go.
    float throwProjectileFrame = 0.5f;

    /// Whether CreateProjectile may create a projectile.
    bool IsCreateProjectileOpen() const { return isCreateProjectileOpen_; }
    void SetIsCreateProjectileOpen(bool open) { isCreateProjectileOpen_ = open; }
    /// The object of the projectile held at the hand, or nullptr.
    platform::SceneObject* currentProjectile() const;
    /// The projectile held at the hand, or nullptr.
    ProjectileController* currentProjectileController() const { return currentProjectile_.Get(); }
    /// The animation controller on the shooter's own object, or nullptr.
    platform::Animator* animator() const { return animator_.Get(); }
    /// Throws per second the shooter aims at now: the type's speed plus the crowd's bonus.
    float CurrentAttackSpeed() const;

    /// Switches the attack on or off for a stickman type.
    void SetAttack(bool isOpen, int stickmanType);
    /// Re-reads the crowd's fire-rate bonus (throwers set their animation speed again).
    void RefreshMultiply();
    /// Puts a projectile in the hand unless one is held or creating is closed.
    void CreateProjectile();
    /// Throws the held projectile, if any.
    void ThrowProjectile();
    /// Returns the held projectile to the pool without throwing it.
    void DeleteProjectile();
    /// Stops listening for bonus changes (death or destruction of the stickman).
    void Death();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    platform::Routine SpawnProjectile();
    void BindAttackAnimation(platform::Animator& animator);
    void SetAnimationSpeed();

    bool isCreateProjectileOpen_ = true;
    bool listening_ = false;
    platform::RoutineId routine_;
    platform::Handle<platform::Animator> animator_;
    platform::Handle<ProjectileController> currentProjectile_;
};
