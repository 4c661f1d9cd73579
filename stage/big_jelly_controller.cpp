/*
 * Runs a jelly target that gives up its pieces one hit at a time. Shortly after start a routine
 * finds the collect tube and registers the weight of all pieces with it. A hit goes from
 * OnTriggerEnter to Touch, which wobbles the remaining pieces, has SpawnLbs send off the front one
 * and compares the hits with the count taken at start.
 */
#include "stage/big_jelly_controller.h"

#include "feedback/haptic_manager.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "shooting/projectile_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/jelly_physics.h"
#include "stage/jelly_piece_controller.h"
#include "stage/spawn_manager.h"
#include "stage/stage1_controller.h"

namespace tw = platform::tween;

void BigJellyController::OnStart() {
    StartRoutine(StartSequence());
}

platform::Routine BigJellyController::StartSequence() {
    co_await platform::WaitSeconds{0.05f};
    // Taken once, because SpawnLbs shrinks the list: with 20 pieces the tube is told 20 lbs and
    // the 20th hit closes the jelly.
    allPiecesCount = static_cast<int>(jellyPieces.size());
    collectTubeController = Stage1Controller::CollectTubeFor(Object());
    if (CollectTubeController* tube = collectTubeController.Get()) {
        tube->AddBeganBlobValue(static_cast<float>(allPiecesCount) * CalculateJellyPeieceLBS());
    }
}

// Every hit counts one, whatever the projectile's power.
void BigJellyController::Touch(float /*projectilePower*/) {
    // Runs before SpawnLbs, so the front piece also gets JellyOpen(false) here and then
    // JellyOpen(true) on its release.
    for (const auto& piece : jellyPieces) {
        JellyPhysics* physics = piece ? piece->GetComponent<JellyPhysics>() : nullptr;
        if (physics) physics->JellyOpen(false);
    }
    SpawnLbs();
    damageCount += 1;
    if (damageCount >= allPiecesCount) {
        isOpen = false;
        Object().SetActive(false);
    }
    DamageEffect();
}

void BigJellyController::SpawnLbs() {
    if (jellyPieces.empty()) return;
    platform::SceneObject* piece = jellyPieces.front().Get();
    // Removed before the null check: an empty handle uses up its hit instead of staying in front
    // and blocking the pieces behind it.
    jellyPieces.erase(jellyPieces.begin());
    if (piece) {
        if (JellyPhysics* physics = piece->GetComponent<JellyPhysics>()) physics->JellyOpen(true);
        piece->SetActive(true);
        if (JellyPieceController* flyer = piece->GetComponent<JellyPieceController>()) {
            // The tube is handed over before MoveStartPosition, so the piece has it when its
            // flight begins.
            flyer->CollectTubeController = collectTubeController;
            SpawnManager* spawner = spawnManager.Get();
            const glm::vec3 point =
                spawner ? spawner->GenerateSpawnPoint() : transform().position();
            flyer->MoveStartPosition(point, CalculateJellyPeieceLBS());
        }
    }
    if (General::HapticManager* haptics = General::HapticManager::instance()) {
        haptics->MediumImpact();
    }
}

void BigJellyController::DamageEffect() {
    if (tw::IsTweening(transform())) return;
    tw::NewSequence(Object())
        .Append(tw::ShakeRotation(transform(), 0.2f, rotationTween, rotationPower, 90.0f, true))
        .Join(
            tw::ShakePosition(transform(), 0.2f, positionTween, positionPower, 90.0f, false, true));
}

void BigJellyController::OnTriggerEnter(const platform::Contact& contact) {
    // A closed jelly leaves the projectile alone, and it flies on.
    if (!isOpen) return;
    ProjectileController* projectile = ProjectileController::FromContact(contact);
    if (!projectile) return;
    Touch(projectile->Power());
    projectile->Despawn();
}

void BigJellyController::OnUpdate() {
    if (!engine().developerMode() || !engine().input().GetKeyDown(platform::Key::M)) return;
    if (isOpen) Touch(1.0f);
}
