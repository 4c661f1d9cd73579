/*
 * Compares the blob's z with the crowd's on each update and reacts at two distances: the sine
 * deformer, switched off at start, comes on below the first, and the whole object goes inactive
 * below the second.
 */
#include "stage/blob_open_controller.h"

#include "platform/render/sine_deformer.h"
#include "run/player_movement_controller.h"

void BlobOpenController::OnStart() {
    if (PlayerMovementController* movement = PlayerMovementController::Instance()) {
        player = movement->HorizontalMovementObject;
    }
    waveDeformer = Object().GetComponent<platform::SineDeformer>();
    if (platform::SineDeformer* deformer = waveDeformer.Get()) deformer->SetEnabled(false);
}

float BlobOpenController::Distance() const {
    platform::SceneObject* crowd = player.Get();
    // Positive while the blob lies further along z than the crowd; sideways offset does not count.
    return crowd ? transform().position().z - crowd->transform().position().z : 0.0f;
}

void BlobOpenController::OnUpdate() {
    if (!isOpen || !player) return;
    const float distance = Distance();
    if (distance < openDistance) {
        if (platform::SineDeformer* deformer = waveDeformer.Get()) deformer->SetEnabled(true);
    }
    if (distance < closeDistance) Object().SetActive(false);
}
