#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

/// A spinning obstacle: a stickman that touches it is lost (unless it is the last one) and the
/// obstacle sinks away.
class ObstacleController : public platform::Component {
public:
    /// The part that spins (set in the editor).
    platform::Handle<platform::SceneObject> rotateObject;
    /// Spin axis in the spinning part's own axes.
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    /// Spin in degrees per second.
    float speed = 180.0f;
    /// Times CloseObstacle was called.
    int closeCount = 0;

    /// Switches the obstacle's collider off and lets it sink away; it is destroyed once sunk.
    void CloseObstacle();

    void OnUpdate() override;
};
