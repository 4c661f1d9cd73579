#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"

/// A stickman's shooter: holds a projectile at the hand and throws it ahead while the stickman
/// attacks.
class PlayerShootController : public platform::Component {
public:
    /// Parent of the held projectile (the hand).
    platform::Handle<platform::SceneObject> ProjectileSpawnPoint;
    /// What the object pool copies for each projectile.
    platform::TemplateRef ProjectilePrefab;
    /// Attack switched on by the last SetAttack.
    bool isShootOpen = false;
    /// The stickman type given by the last SetAttack.
    int stickmanIndex = 0;

    /// Whether CreateProjectile may create a projectile.
    bool IsCreateProjectileOpen() const { return isCreateProjectileOpen_; }
    void SetIsCreateProjectileOpen(bool open) { isCreateProjectileOpen_ = open; }
    /// The projectile held at the hand, or nullptr.
    platform::SceneObject* currentProjectile() const { return currentProjectile_.Get(); }

    /// Switches the attack on or off for a stickman type.
    void SetAttack(bool isOpen, int stickmanType);
    /// Re-reads the crowd's fire-rate bonus.
    void RefreshMultiply();
    /// Puts a projectile in the hand unless one is held or creating is closed.
    void CreateProjectile();
    /// Throws the held projectile, if any.
    void ThrowProjectile();
    /// Returns the held projectile to the pool without throwing it.
    void DeleteProjectile();
    /// Stops listening for bonus changes (death or destruction of the stickman).
    void Death();

    void OnStart() override;

private:
    bool isCreateProjectileOpen_ = true;
    bool listening_ = false;
    platform::Handle<platform::SceneObject> currentProjectile_;
};
