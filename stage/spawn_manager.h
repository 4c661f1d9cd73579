#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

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

private:
    glm::vec3 FallbackPoint() const;

    bool warned_ = false;
};
