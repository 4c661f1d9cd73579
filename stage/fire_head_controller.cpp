#include "stage/fire_head_controller.h"

#include "stage/collect_tube_controller.h"

void FireHeadController::FirstHeadMoveToStickman(platform::Transform* parent, float /*time*/) {
    transform().SetParent(parent, true);
}

void FireHeadController::FireHeadDrop() {
    if (CollectTubeController* tube = collectTubeController.Get()) {
        transform().SetParent(&tube->transform(), true);
    }
}
