/*
 * Converts an axis-aligned box between its two corners and its centre with half-size; growing a
 * box goes through the corners and back, so centre and extents change together.
 */
#include "platform/render/bounds.h"

#include <limits>

namespace platform {

// Expects lo <= hi on each axis, since swapped corners give negative extents. On one axis, 2 and 6
// give centre 4 and extent 2.
void Bounds::SetMinMax(const glm::vec3& lo, const glm::vec3& hi) {
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Bounds::Encapsulate(const glm::vec3& point) {
    SetMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(const glm::vec3& point) const {
    const glm::vec3 lo = min(), hi = max();
    return glm::all(glm::greaterThanEqual(point, lo)) && glm::all(glm::lessThanEqual(point, hi));
}

bool Bounds::Intersects(const Bounds& other) const {
    return glm::all(glm::lessThanEqual(min(), other.max())) &&
           glm::all(glm::greaterThanEqual(max(), other.min()));
}

Bounds Bounds::Transformed(const glm::mat4& matrix) const {
    // The box of a moved box: centre moves as a point, extents through the absolute matrix.
    const glm::vec3 c = glm::vec3(matrix * glm::vec4(center, 1.0f));
    glm::vec3 e(0.0f);
    // Absolute values keep the axes from cancelling: half-size 1 by 1 turned 45 degrees about z
    // becomes about 1.41 by 1.41.
    for (int col = 0; col < 3; ++col) {
        e += glm::abs(glm::vec3(matrix[col])) * extents[col];
    }
    Bounds out;
    out.center = c;
    out.extents = e;
    return out;
}

Bounds Bounds::FromPoints(std::span<const glm::vec3> points) {
    if (points.empty()) return Bounds();
    // Starts inverted so that the first point sets both corners.
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Bounds out;
    out.SetMinMax(lo, hi);
    return out;
}

}  // namespace platform
