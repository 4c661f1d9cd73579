#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.h"
#include "shooting/collectable_creator.h"

/// Chooses where released pieces land: a random point of the half ring in front of its own
/// world position, within world x limits, at a fixed height.
class SpawnManager : public platform::Component {
public:
    /// Draws tried before a region that allows no point is given up on.
    static constexpr int kMaxDraws = 4096;

    /// Outer radius of the landing ring (set in the editor).
    float radius_outer = 0.0f;
    /// Inner radius of the landing ring (set in the editor).
    float radius_inner = 0.0f;
    /// Smallest world x of a landing point (set in the editor).
    float min_x = 0.0f;
    /// Largest world x of a landing point (set in the editor).
    float max_x = 0.0f;
    /// World height of every landing point.
    float yPosition = 1.25f;

    /// A random landing point of the region; for a region that allows none, after kMaxDraws
    /// rejected draws, the point straight ahead on the inner ring with x held to the limits.
    glm::vec3 GenerateSpawnPoint();
    /// True when a world point lies in the landing region (its height is not checked).
    bool InRegion(const glm::vec3& point) const;
    /// Appends the editor guides to `out`: the outer ring in blue, then the inner ring in red.
    void DrawGizmos(std::vector<GizmoSphere>& out) const;

    /// Colour of the outer ring's guide.
    static constexpr glm::vec4 kOuterGuideColor{0.0f, 0.0f, 1.0f, 1.0f};
    /// Colour of the inner ring's guide.
    static constexpr glm::vec4 kInnerGuideColor{1.0f, 0.0f, 0.0f, 1.0f};

private:
    glm::vec3 FallbackPoint() const;

    bool warned_ = false;
};
