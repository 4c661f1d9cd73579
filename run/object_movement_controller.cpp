/*
 * Walks an object back and forth between two points that share its starting y and z, moving only
 * while the run is started.
 */
#include "run/object_movement_controller.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "run/game_manager.h"

void ObjectMovementController::OnStart() {
    if (canMove) {
        const glm::vec3 p = transform().position();
        targetPosList_.emplace_back(-1.9f, p.y, p.z);
        targetPosList_.emplace_back(1.9f, p.y, p.z);
        target_ = targetPosList_.front();
    }
    startSpeed_ = speed;
}

void ObjectMovementController::OnUpdate() {
    GoToTarget();
}

void ObjectMovementController::GoToTarget() {
    GameManager* manager = GameManager::Instance();
    if (!manager || !manager->isGameStarted || !canMove) return;
    const glm::vec3 position = transform().position();
    glm::vec3 d = target_ - position;
    const float length = glm::length(d);
    // The guard avoids dividing by zero when the object stands on its target.
    d = length > 0.00001f ? d / length : glm::vec3(0.0f);
    const glm::vec3 moved = position + d * speed * engine().time().deltaTime();
    transform().SetPosition(moved);
    if (glm::length(target_ - moved) <= 0.2f) NextTarget();
}

void ObjectMovementController::NextTarget() {
    if (pointIndex_ < static_cast<int>(targetPosList_.size()) - 1) {
        ++pointIndex_;
    } else {
        // After -1.9 and 1.9 the list becomes 1.9, -1.9 and restarts at index 0. The target is
        // thus 1.9 once more, which normally counts as reached on the next update, and then the
        // object turns toward -1.9.
        std::reverse(targetPosList_.begin(), targetPosList_.end());
        pointIndex_ = 0;
    }
    target_ = targetPosList_[pointIndex_];
}
