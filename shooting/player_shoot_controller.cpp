#include "shooting/player_shoot_controller.h"

#include <algorithm>

#include "frame/game_config_behaviour.h"
#include "platform/core/engine.h"
#include "platform/pool/object_pool.h"
#include "platform/render/animator.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"
#include "shooting/projectile_controller.h"

namespace {

float FireRateBonus() {
    PlayerController* crowd = PlayerController::Instance();
    return crowd ? crowd->FireRateMultiply() : 0.0f;
}

Reusable::Managers::StickmanData StickmanRecord(int type) {
    const auto* cfg = Reusable::Managers::GameConfigBehaviour::CurrentConfig();
    const auto* record = cfg ? cfg->Stickman(type) : nullptr;
    return record ? *record : Reusable::Managers::StickmanData{};
}

}  // namespace

platform::SceneObject* PlayerShootController::currentProjectile() const {
    ProjectileController* projectile = currentProjectile_.Get();
    return projectile ? &projectile->Object() : nullptr;
}

float PlayerShootController::CurrentAttackSpeed() const {
    return stickmanData.AttakSpeed + FireRateBonus();
}

// The stickman's own type from the start: the projectile it holds before its first attack
// switch must already be of its weapon, not of type 0.
void PlayerShootController::OnCreate() {
    if (auto* stickman = Object().GetComponentInParent<StickmanController>())
        stickmanIndex = stickman->stickmanType;
    animator_ = Object().GetComponent<platform::Animator>();
    if (platform::Animator* a = animator_.Get()) BindAttackAnimation(*a);
}

// The attack clip of a thrower picks a projectile up and lets it go at two of its frames; the
// loop's speed is "AttackSpeed", so at a speed of 1 a cycle of attackCycleSeconds is one throw.
// Other kinds play the same clip for show while their routine does the throwing.
void PlayerShootController::BindAttackAnimation(platform::Animator& a) {
    a.AddLoop(kAttackLoop, kAttackLoop, attackCycleSeconds, kAttackSpeed);
    platform::Handle<PlayerShootController> self(this);
    a.AddLoopEvent(kAttackLoop, createProjectileFrame, [self] {
        PlayerShootController* shooter = self.Get();
        if (shooter && shooter->stickmanData.IsProjectileThrower) shooter->CreateProjectile();
    });
    a.AddLoopEvent(kAttackLoop, throwProjectileFrame, [self] {
        PlayerShootController* shooter = self.Get();
        if (shooter && shooter->stickmanData.IsProjectileThrower) shooter->ThrowProjectile();
    });
}

void PlayerShootController::OnStart() {
    PlayerController::PlayerTouchDoorAction.Add(this, &PlayerShootController::RefreshMultiply);
    listening_ = true;
}

void PlayerShootController::OnDestroy() {
    Death();
}

void PlayerShootController::SetAttack(bool isOpen, int stickmanType) {
    stickmanData = StickmanRecord(stickmanType);
    isShootOpen = isOpen;
    stickmanIndex = stickmanType;
    if (stickmanData.IsProjectileThrower) {
        SetAnimationSpeed();
        return;
    }
    // One routine per shooter: a switch off and on again within one wait must not leave two
    // routines throwing side by side.
    StopRoutine(routine_);
    routine_ = StartRoutine(SpawnProjectile());
}

void PlayerShootController::RefreshMultiply() {
    if (stickmanData.IsProjectileThrower) SetAnimationSpeed();
}

// A rate at or below the floor parks the clip (speed 0) instead of playing it backwards or
// crawling through it; the next bonus change sets it going again.
void PlayerShootController::SetAnimationSpeed() {
    platform::Animator* a = animator_.Get();
    if (!a) return;
    const float speed = CurrentAttackSpeed();
    a->SetFloat(kAttackSpeed, speed > kFireRateFloor ? speed : 0.0f);
}

platform::Routine PlayerShootController::SpawnProjectile() {
    // Throws are timed on the game clock: a wait ends on a frame boundary, and the part of the
    // frame past the throw's time is taken off the next wait, so the rate is the same at any
    // frame rate instead of losing up to a frame per throw.
    const platform::Time& clock = engine().time();
    double due = clock.timeAsDouble();
    while (true) {
        GameManager* manager = GameManager::Instance();
        if (!manager || !manager->isGameStarted || !isShootOpen) co_return;
        const float rate = CurrentAttackSpeed();
        if (rate <= kFireRateFloor) {
            co_await platform::NextFrame{};
            due = clock.timeAsDouble();
            continue;
        }
        CreateProjectile();
        ThrowProjectile();
        // Never more than one throw behind: a frame longer than the interval costs throws
        // rather than a burst of them.
        due = std::max(due + 1.0 / rate, clock.timeAsDouble());
        co_await platform::WaitSeconds{static_cast<float>(due - clock.timeAsDouble())};
    }
}

void PlayerShootController::CreateProjectile() {
    auto& pool = engine().GetOrAddSystem<platform::ObjectPool>();
    // A held projectile that went back to the pool behind the shooter's back (a scene load
    // empties the pool) no longer blocks the hand.
    if (currentProjectile_ && !pool.IsSpawned(currentProjectile_->Object())) {
        currentProjectile_.Reset();
    }
    if (currentProjectile_ || !isCreateProjectileOpen_ || !ProjectilePrefab) return;
    platform::Transform* hand =
        ProjectileSpawnPoint ? &ProjectileSpawnPoint->transform() : &transform();
    platform::SceneObject& copy = pool.Spawn(ProjectilePrefab, hand);
    ProjectileController* projectile = copy.GetComponent<ProjectileController>();
    if (!projectile) {
        pool.Despawn(copy);
        return;
    }
    projectile->SetProjectileType(stickmanIndex);
    currentProjectile_ = projectile;
}

void PlayerShootController::ThrowProjectile() {
    ProjectileController* projectile = currentProjectile_.Get();
    currentProjectile_.Reset();
    if (!projectile) return;
    projectile->MoveOpen();
    ThrowAction.Invoke(stickmanIndex);
}

void PlayerShootController::DeleteProjectile() {
    ProjectileController* projectile = currentProjectile_.Get();
    currentProjectile_.Reset();
    if (projectile) projectile->Despawn();
}

void PlayerShootController::Death() {
    if (!listening_) return;
    PlayerController::PlayerTouchDoorAction.Remove(this, &PlayerShootController::RefreshMultiply);
    listening_ = false;
}
