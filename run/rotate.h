#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

/// Spins an object about the vertical axis at 100 degrees per second, keeping its tilt.
class Rotate : public platform::Component {
public:
    void OnStart() override;
    void OnUpdate() override;

private:
    glm::vec3 angle_{0.0f};
};
