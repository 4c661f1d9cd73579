#pragma once

#include <algorithm>
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

/// A tube's liquid for the front-end to draw: a fill level and two liquid colours.
class LiquidVolume : public Component {
public:
    /// Fill level from 0 (empty) to 1 (full).
    float level() const { return level_; }
    /// Sets the fill level, clamped to 0..1 (NaN counts as 0).
    void SetLevel(float level) { level_ = level > 0.0f ? std::min(level, 1.0f) : 0.0f; }
    /// Main liquid colour.
    glm::vec4 color() const { return color_; }
    void SetColor(const glm::vec4& c) { color_ = c; }
    /// Second liquid colour (the layer the game tints per tube).
    glm::vec4 secondColor() const { return secondColor_; }
    void SetSecondColor(const glm::vec4& c) { secondColor_ = c; }

    /// Joins the render pipeline's liquids.
    void OnEnable() override;
    /// Leaves the render pipeline's liquids.
    void OnDisable() override;
    /// Slot in the pipeline's registry (-1 when not in it); kept by the registry.
    int registrySlot = -1;

private:
    float level_ = 0.0f;
    glm::vec4 color_{1.0f};
    glm::vec4 secondColor_{1.0f};
};

}  // namespace platform
