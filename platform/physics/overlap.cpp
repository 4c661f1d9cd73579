#include "platform/physics/overlap.h"

#include <algorithm>
#include <cmath>

namespace platform::physics_detail {

namespace {

// A capsule's core segment (or a sphere's centre as a segment of no length) and its radius.
struct Segment {
    glm::vec3 a;
    glm::vec3 b;
    float radius;
};

Segment CoreOf(const PlacedShape& s) {
    if (s.kind == ColliderShape::Sphere) return {s.pos, s.pos, s.half.x};
    const float r = s.half[(s.axis + 1) % 3];
    glm::vec3 along(0.0f);
    along[s.axis] = std::max(0.0f, s.half[s.axis] - r);
    const glm::vec3 d = s.rot * along;
    return {s.pos - d, s.pos + d, r};
}

// Squared distance between two segments (Ericson, Real-Time Collision Detection 5.1.9).
float SegmentSegmentDistance2(const Segment& s1, const Segment& s2) {
    const glm::vec3 d1 = s1.b - s1.a;
    const glm::vec3 d2 = s2.b - s2.a;
    const glm::vec3 r = s1.a - s2.a;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    constexpr float kEps = 1e-12f;
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kEps && e <= kEps) return glm::dot(r, r);
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 diff = (s1.a + d1 * s) - (s2.a + d2 * t);
    return glm::dot(diff, diff);
}

// Squared distance from a point given in a box's local frame to the box of half extents `h`.
float PointBoxDistance2(const glm::vec3& local, const glm::vec3& h) {
    const glm::vec3 d = glm::abs(local) - h;
    const glm::vec3 out = glm::max(d, glm::vec3(0.0f));
    return glm::dot(out, out);
}

// Round shape (sphere or capsule) against a box with rounded corners.
bool RoundBoxOverlap(const Segment& seg, const PlacedShape& box, float slop) {
    const glm::quat inv = glm::inverse(box.rot);
    const glm::vec3 a = inv * (seg.a - box.pos);
    const glm::vec3 b = inv * (seg.b - box.pos);
    const glm::vec3 core = glm::max(box.half - glm::vec3(box.margin), glm::vec3(0.0f));
    const float reach = seg.radius + box.margin + slop;
    const float reach2 = reach * reach;
    // The distance to a convex box along a segment is convex: narrow the closest point down.
    float lo = 0.0f;
    float hi = 1.0f;
    const glm::vec3 d = b - a;
    // Distance changes no faster than the point moves: from the middle, the segment's ends are
    // half its length away, which rules most far pairs out at once.
    const float mid = std::sqrt(PointBoxDistance2(a + d * 0.5f, core));
    if (mid - 0.5f * glm::length(d) > reach) return false;
    if (mid <= reach) return true;
    if (glm::dot(d, d) > 1e-12f) {
        for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
            const float m1 = lo + (hi - lo) / 3.0f;
            const float m2 = hi - (hi - lo) / 3.0f;
            const float f1 = PointBoxDistance2(a + d * m1, core);
            if (f1 <= reach2) return true;
            if (f1 < PointBoxDistance2(a + d * m2, core)) {
                hi = m2;
            } else {
                lo = m1;
            }
        }
    }
    const float best = std::min({PointBoxDistance2(a, core), PointBoxDistance2(b, core),
                                 PointBoxDistance2(a + d * (0.5f * (lo + hi)), core)});
    return best <= reach2;
}

// Two oriented boxes: separating axis test over the 15 candidate axes.
bool BoxBoxOverlap(const PlacedShape& p, const PlacedShape& q, float slop) {
    const glm::mat3 ra = glm::mat3_cast(p.rot);
    const glm::mat3 rb = glm::mat3_cast(q.rot);
    const glm::vec3 t = q.pos - p.pos;
    auto separated = [&](const glm::vec3& axis) {
        const float len2 = glm::dot(axis, axis);
        if (len2 < 1e-10f) return false;  // parallel edges: covered by the face axes
        const glm::vec3 n = axis / std::sqrt(len2);
        float extent = 0.0f;
        for (int i = 0; i < 3; ++i) {
            extent += p.half[i] * std::abs(glm::dot(ra[i], n));
            extent += q.half[i] * std::abs(glm::dot(rb[i], n));
        }
        return std::abs(glm::dot(t, n)) - extent > slop;
    };
    for (int i = 0; i < 3; ++i) {
        if (separated(ra[i]) || separated(rb[i])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (separated(glm::cross(ra[i], rb[j]))) return false;
        }
    }
    return true;
}

}  // namespace

bool ShapesOverlap(const PlacedShape& a, const PlacedShape& b, float slop, bool touching) {
    const bool boxA = a.kind == ColliderShape::Box;
    const bool boxB = b.kind == ColliderShape::Box;
    // The library's box-box and sphere-sphere tests find new contacts only where the shapes
    // really touch, and keep them while they stay within `slop`; its other tests also report
    // near misses, of which those within `slop` count.
    const float keep = touching ? slop : 0.0f;
    if (boxA && boxB) return BoxBoxOverlap(a, b, keep);
    if (boxA) return RoundBoxOverlap(CoreOf(b), a, slop);
    if (boxB) return RoundBoxOverlap(CoreOf(a), b, slop);
    const Segment sa = CoreOf(a);
    const Segment sb = CoreOf(b);
    const bool spheres = a.kind == ColliderShape::Sphere && b.kind == ColliderShape::Sphere;
    const float reach = sa.radius + sb.radius + (spheres ? keep : slop);
    return SegmentSegmentDistance2(sa, sb) <= reach * reach;
}

}  // namespace platform::physics_detail
