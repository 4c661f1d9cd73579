#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/collider.h"

namespace platform::physics_detail {

/// One collider's shape as placed in the world, for trigger overlap tests.
struct PlacedShape {
    /// Kind of shape.
    ColliderShape kind = ColliderShape::Box;
    /// World centre.
    glm::vec3 pos{0.0f};
    /// World rotation.
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    /// Box: half extents; sphere: x is the radius; capsule: the radius across and the half
    /// length (caps included) along `axis`.
    glm::vec3 half{0.5f};
    /// Box only: the rounding the collision library gives box corners when they meet round
    /// shapes (the box's collision margin).
    float margin = 0.0f;
    /// Capsule only: local axis of the capsule (0 = x, 1 = y, 2 = z).
    int axis = 1;
};

/// True when the two shapes touch. Handles every pair of box, sphere and capsule at any
/// rotation, with the same rules as the collision library's contact tests: box corners met by
/// round shapes are rounded by the box's margin; pairs other than box-box and sphere-sphere
/// also count when they lie at most `slop` apart (the library reports those near misses as
/// contacts); box-box and sphere-sphere pairs start touching only when they really touch and,
/// when `touching` says they touched at the last test, keep touching within `slop`.
bool ShapesOverlap(const PlacedShape& a, const PlacedShape& b, float slop, bool touching);

}  // namespace platform::physics_detail
