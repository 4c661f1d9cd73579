#include "shooting/obstacle_controller.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween.h"

namespace tw = platform::tween;

void ObstacleController::OnUpdate() {
    platform::SceneObject* spinner = rotateObject.Get();
    if (!spinner || glm::dot(direction, direction) <= 0.0f) return;
    spinner->transform().Rotate(direction, speed * engine().time().deltaTime(),
                                platform::Space::Self);
}

// Two stickmen can touch the obstacle in one step: each call sinks it again, and the first
// sink to finish removes it.
void ObstacleController::CloseObstacle() {
    ++closeCount;
    if (auto* sphere = Object().GetComponent<platform::SphereCollider>()) sphere->SetEnabled(false);
    platform::Handle<platform::SceneObject> self(&Object());
    tw::MoveY(transform(), -5.0f, 0.25f).SetEase(tw::Ease::InBack).OnComplete([self] {
        if (platform::SceneObject* o = self.Get()) o->scene().Destroy(*o);
    });
}
