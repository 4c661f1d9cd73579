/*
 * Stops the tube from following by disabling its follower component; without a tube or a follower
 * the call changes nothing.
 */
#include "stage/stage2_controller.h"

#include "stage/collect_tube_controller.h"
#include "stage/fluid_follower.h"

void Stage2Controller::CloseStage2() {
    ::CollectTubeController* tube = CollectTubeController.Get();
    if (!tube) return;
    if (FluidFollower* follower = tube->Object().GetComponent<FluidFollower>()) {
        follower->SetEnabled(false);
    }
}
