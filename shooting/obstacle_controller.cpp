#include "shooting/obstacle_controller.h"

#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

void ObstacleController::CloseObstacle() {
    ++closeCount;
    if (auto* sphere = Object().GetComponent<platform::SphereCollider>()) sphere->SetEnabled(false);
}
