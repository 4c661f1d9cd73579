#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.h"

/// Makes a track object patrol sideways between world x -1.9 and 1.9 while the run is going.
class ObjectMovementController : public platform::Component {
public:
    /// Whether the object patrols at all (set in the editor).
    bool canMove = false;
    /// World units per second (set in the editor).
    float speed = 0.0f;

    /// The point being approached.
    glm::vec3 target() const { return target_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    void GoToTarget();
    void NextTarget();

    std::vector<glm::vec3> targetPosList_;
    glm::vec3 target_{0.0f};
    int pointIndex_ = 0;
    float startSpeed_ = 0.0f;
};
