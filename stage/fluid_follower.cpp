#include "stage/fluid_follower.h"

#include "run/player_movement_controller.h"

void FluidFollower::OnStart() {
    if (PlayerMovementController* movement = PlayerMovementController::Instance()) {
        player = movement->HorizontalMovementObject;
    }
}

// Distance is measured along the track only; the follower never falls back below it.
void FluidFollower::OnUpdate() {
    platform::SceneObject* crowd = player.Get();
    if (!crowd) return;
    const float crowdZ = crowd->transform().position().z;
    glm::vec3 own = transform().position();
    if (own.z - crowdZ < tiggerDistance) {
        own.z = crowdZ + tiggerDistance;
        transform().SetPosition(own);
    }
}
