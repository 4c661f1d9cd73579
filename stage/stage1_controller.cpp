/*
 * Resolves a target's collect tube afresh on each call, through a parent lookup and then two
 * handles, each result tested before it is used.
 */
#include "stage/stage1_controller.h"

#include "platform/core/scene_object.h"
#include "stage/collect_tube_controller.h"
#include "stage/stage2_controller.h"

CollectTubeController* Stage1Controller::CollectTubeFor(const platform::SceneObject& target) {
    Stage1Controller* area = target.GetComponentInParent<Stage1Controller>();
    Stage2Controller* pouring = area ? area->stage2Controller.Get() : nullptr;
    return pouring ? pouring->CollectTubeController.Get() : nullptr;
}
