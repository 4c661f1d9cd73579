#include "stage/blob_piece_controller.h"

#include "economy/incremental_manager.h"
#include "platform/core/scene.h"
#include "stage/collect_tube_controller.h"
#include "stage/piece_flight.h"

// A piece's worth is read when it arrives, so an upgrade bought meanwhile counts. Template
// copies are destroyed too; they do not go back to the pool.
void BlobPieceController::MoveStartPosition(const glm::vec3& startPosition) {
    platform::Handle<BlobPieceController> self(this);
    FlyPieceToTube(Object(), CollectTubeController.Get(), startPosition, [self] {
        if (!self) return;
        IncrementalManager* upgrades = IncrementalManager::instance();
        const float lbs = upgrades ? upgrades->GetValue(0) : 1.0f;
        if (::CollectTubeController* tube = self->CollectTubeController.Get()) tube->AddBlob(lbs);
        self->Object().scene().Destroy(self->Object());
    });
}
