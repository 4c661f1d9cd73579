/*
 * Turns damage into pieces that fly to the collect tube. A routine shortly after start finds the
 * tube, registers the weight held and works out how many pieces the placed list lacks. Hits then
 * add up in Touch, which calls SpawnBlob until the releases catch up with the damage or PieceLeft
 * finds nothing more to give.
 */
#include "stage/blob_big_controller.h"

#include <algorithm>
#include <cmath>

#include "feedback/haptic_manager.h"
#include "platform/core/engine.h"
#include "platform/pool/object_pool.h"
#include "shooting/projectile_controller.h"
#include "stage/blob_piece_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/spawn_manager.h"
#include "stage/stage1_controller.h"

void BlobBigController::OnStart() {
    StartRoutine(StartSequence());
}

// The collect tube registers itself with its pouring area before its first frame; 0.05 s
// later it is surely there.
platform::Routine BlobBigController::StartSequence() {
    co_await platform::WaitSeconds{0.05f};
    collectTubeController = Stage1Controller::CollectTubeFor(Object());
    maxBlobLbs = maxHealth;
    SetBlobCount();
    if (CollectTubeController* tube = collectTubeController.Get()) {
        tube->AddBeganBlobValue(maxBlobLbs);
    }
    // With maxHealth 10.5 and 6 placed pieces, 10 - 6 leaves 4 to copy from the template. With 12
    // placed it is -2: no copies are made, and ListPiecesToRelease stops the list at 10.
    blobDiffrent = static_cast<int>(std::floor(maxHealth)) - static_cast<int>(blobs.size());
}

void BlobBigController::SetBlobCount() {
    for (const auto& piece : blobs) {
        if (BlobPieceController* p = piece.Get()) p->Object().SetActive(false);
    }
    const int shown = ListPiecesToRelease();
    for (int i = 0; i < shown; ++i) {
        if (BlobPieceController* p = blobs[i].Get()) p->Object().SetActive(true);
    }
}

// Only the list pieces that are shown may leave: a list longer than the lbs held would
// otherwise release hidden pieces and pay out more than was registered.
int BlobBigController::ListPiecesToRelease() const {
    // A negative maxHealth counts as 0, so no list piece is shown or released.
    const int held = static_cast<int>(std::floor(std::max(maxHealth, 0.0f)));
    return std::min(held, static_cast<int>(blobs.size()));
}

bool BlobBigController::PieceLeft() const {
    return blobDiffrent > 0 || blobCounter < ListPiecesToRelease();
}

void BlobBigController::Touch(float projectilePower) {
    // Fractions carry over between hits. From zero, a hit of 0.5 releases the first piece at once
    // (0.5 > 0), a second brings the total to 1.0 and releases none, and a third releases the next
    // (1.5 > 1).
    currentHealth += projectilePower;
    while (currentHealth > static_cast<float>(spawnBlobCount) && PieceLeft()) SpawnBlob();
    // Measured against the lbs, not the pieces: at 10.5 lbs the tenth piece leaves once the damage
    // passes 9, but hits are taken until 10.5.
    if (currentHealth >= maxBlobLbs) isOpen = false;
}

void BlobBigController::SpawnBlob() {
    BlobPieceController* piece = nullptr;
    if (blobDiffrent > 0) {
        blobDiffrent -= 1;
        if (blobPieceController) {
            auto& pool = engine().GetOrAddSystem<platform::ObjectPool>();
            piece = pool.Spawn(blobPieceController, transform().position())
                        .GetComponent<BlobPieceController>();
        }
    } else if (blobCounter < static_cast<int>(blobs.size())) {
        piece = blobs[blobCounter].Get();
        blobCounter += 1;
    }
    if (piece) {
        piece->CollectTubeController = collectTubeController;
        SpawnManager* spawner = Object().GetComponent<SpawnManager>();
        const glm::vec3 point = spawner ? spawner->GenerateSpawnPoint() : transform().position();
        piece->MoveStartPosition(point);
    }
    // Counted even when no piece was found (no template, or an empty handle), so a gap uses up its
    // share of the damage and is not made up by the next piece.
    spawnBlobCount += 1;
    if (General::HapticManager* haptics = General::HapticManager::instance()) {
        haptics->HeavyImpact();
    }
}

void BlobBigController::OnTriggerEnter(const platform::Contact& contact) {
    if (!isOpen) return;
    ProjectileController* projectile = ProjectileController::FromContact(contact);
    if (!projectile) return;
    Touch(projectile->Power());
    projectile->Despawn();
}

void BlobBigController::OnUpdate() {
    if (!engine().developerMode() || !engine().input().GetKeyDown(platform::Key::M)) return;
    if (isOpen) Touch(1.0f);
}
