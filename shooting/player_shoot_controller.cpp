#include "shooting/player_shoot_controller.h"

#include "platform/core/engine.h"
#include "platform/pool/object_pool.h"
#include "run/player_controller.h"

void PlayerShootController::OnStart() {
    PlayerController::PlayerTouchDoorAction.Add(this, &PlayerShootController::RefreshMultiply);
    listening_ = true;
}

void PlayerShootController::SetAttack(bool isOpen, int stickmanType) {
    isShootOpen = isOpen;
    stickmanIndex = stickmanType;
}

void PlayerShootController::RefreshMultiply() {}

void PlayerShootController::CreateProjectile() {
    if (currentProjectile_ || !isCreateProjectileOpen_ || !ProjectilePrefab) return;
    platform::Transform* hand =
        ProjectileSpawnPoint ? &ProjectileSpawnPoint->transform() : &transform();
    auto& pool = engine().GetOrAddSystem<platform::ObjectPool>();
    currentProjectile_ = &pool.Spawn(ProjectilePrefab, hand);
}

void PlayerShootController::ThrowProjectile() {
    if (!currentProjectile_) return;
    currentProjectile_->transform().SetParent(nullptr, true);
    currentProjectile_.Reset();
}

void PlayerShootController::DeleteProjectile() {
    if (!currentProjectile_) return;
    engine().GetOrAddSystem<platform::ObjectPool>().Despawn(*currentProjectile_);
    currentProjectile_.Reset();
}

void PlayerShootController::Death() {
    if (!listening_) return;
    PlayerController::PlayerTouchDoorAction.Remove(this, &PlayerShootController::RefreshMultiply);
    listening_ = false;
}
