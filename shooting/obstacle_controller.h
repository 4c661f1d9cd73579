#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

/// A spinning obstacle: a stickman that touches it is lost (unless it is the last one) and the
/// obstacle sinks away.
class ObstacleController : public platform::Component {
public:
    /// Times CloseObstacle was called.
    int closeCount = 0;

    /// Switches the obstacle's collider off and lets it sink away.
    void CloseObstacle();
};
