#pragma once

#include <glm/glm.hpp>
#include <span>

namespace platform {

/// Axis-aligned bounding box given by its centre and half-size (extents).
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    /// Makes a box from its centre and its full size.
    Bounds(const glm::vec3& centre, const glm::vec3& size) : center(centre), extents(size * 0.5f) {}

    /// Full size along each axis.
    glm::vec3 size() const { return extents * 2.0f; }
    /// Sets the full size, keeping the centre.
    void SetSize(const glm::vec3& size) { extents = size * 0.5f; }
    /// Lowest corner.
    glm::vec3 min() const { return center - extents; }
    /// Highest corner.
    glm::vec3 max() const { return center + extents; }
    /// Sets the box from its two corners.
    void SetMinMax(const glm::vec3& lo, const glm::vec3& hi);
    /// Grows the box so that it holds the point.
    void Encapsulate(const glm::vec3& point);
    /// Grows the box so that it holds the other box.
    void Encapsulate(const Bounds& other);
    /// True when the point lies inside or on the box.
    bool Contains(const glm::vec3& point) const;
    /// True when the two boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
    /// The axis-aligned box around this box after a transform (all eight corners moved).
    Bounds Transformed(const glm::mat4& matrix) const;
    /// The tightest box around the points; a zero box at the origin when there are none.
    static Bounds FromPoints(std::span<const glm::vec3> points);

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace platform
