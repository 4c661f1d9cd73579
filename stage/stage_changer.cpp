/*
 * Looks up the pouring area at start, leaving the handle untouched if none is found, and disables
 * the box collider on entry whatever the stage type.
 */
#include "stage/stage_changer.h"

#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "stage/stage2_controller.h"

void StageChanger::OnStart() {
    if (Stage2Controller* area = Object().GetComponentInParent<Stage2Controller>()) {
        stage2Controller = area;
    }
}

void StageChanger::PlayerEnter() {
    if (auto* box = Object().GetComponent<platform::BoxCollider>()) box->SetEnabled(false);
}
