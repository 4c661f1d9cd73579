#pragma once

#include <algorithm>
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

struct DrawList;
class Mesh;

/// A tube's liquid: a fill level and two liquid colours, drawn as an upright column of
/// `radius` centred on the object and `height` tall when full, filled from its bottom: the main
/// colour below and a thin top layer in the second colour, both a little see-through.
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
    /// Radius of the column, in the object's units (inside the tube's glass).
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }
    /// Height of the full column, in the object's units.
    float height() const { return height_; }
    void SetHeight(float h) { height_ = h; }

    /// The column's shared mesh: a capped cylinder of radius 1 from y = -0.5 to 0.5.
    static const Mesh& ColumnMesh();
    /// Adds the liquid's column and its top layer (nothing when empty).
    void CollectDrawItems(DrawList& out) const;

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
    float radius_ = 0.4f;
    float height_ = 1.8f;
};

}  // namespace platform
