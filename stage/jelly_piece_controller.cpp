/*
 * Readies a jelly piece's mesh for wobbling when the piece starts, and later sends it to the
 * collect tube, where its stored amount is added before the piece is destroyed.
 */
#include "stage/jelly_piece_controller.h"

#include "platform/core/scene.h"
#include "platform/render/mesh_filter.h"
#include "stage/collect_tube_controller.h"
#include "stage/jelly_physics.h"
#include "stage/piece_flight.h"

void JellyPieceController::OnStart() {
    JellyPhysicsOpen();
}

void JellyPieceController::JellyPhysicsOpen() {
    JellyPhysics* physics = Object().GetComponent<JellyPhysics>();
    platform::MeshFilter* filter = Object().GetComponent<platform::MeshFilter>();
    if (physics && filter) physics->JellyProcess(*filter);
}

void JellyPieceController::MoveStartPosition(const glm::vec3& startPosition, float lbs) {
    platform::Handle<JellyPieceController> self(this);
    lbs_ = lbs;  // kept here so the arrival call captures only the handle (no memory for it)
    FlyPieceToTube(Object(), CollectTubeController.Get(), startPosition, [self] {
        if (!self) return;
        // The tube is looked up on arrival, not captured at the start, so if it is gone by then
        // the piece is still destroyed and nothing is added.
        if (::CollectTubeController* tube = self->CollectTubeController.Get())
            tube->AddBlob(self->lbs_);
        self->Object().scene().Destroy(self->Object());
    });
}
