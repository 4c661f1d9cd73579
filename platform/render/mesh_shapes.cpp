// Simple shapes so templates can give objects a look without model files.
#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "platform/render/mesh.h"

namespace platform {
namespace {

// Collects a shape in parallel lists. Add grows all three vertex lists together, which keeps one
// normal and one texture coordinate per vertex.
struct Builder {
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> t;

    std::uint32_t Add(const glm::vec3& p, const glm::vec3& normal, const glm::vec2& tex) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(tex);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    // Two counter-clockwise triangles (seen from the normal side) over a quad a-b-c-d.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        t.insert(t.end(), {a, b, c, a, c, d});
    }
    // Vertices go in first because the other setters check their counts or indices against the
    // vertices already stored. An empty builder gives an empty mesh that still has its name.
    MeshRef Finish(std::string name) {
        auto mesh = std::make_shared<Mesh>(std::move(name));
        mesh->SetVertices(v);
        mesh->SetNormals(n);
        mesh->SetUV(uv);
        mesh->SetTriangles(t);
        return mesh;
    }
};

// A grid of rings x (segments + 1) vertices around the y axis; radiusAt/heightAt give the
// profile for a ring parameter in [0, 1] from bottom to top, normalAt its outward normal.
template <class Profile>
void Revolve(Builder& b, int rings, int segments, Profile profile) {
    const auto first = static_cast<std::uint32_t>(b.v.size());
    // Both loops run one step past the cell count. The extra column repeats the first position
    // with a texture u of 1 instead of 0, so the texture closes at the seam; 8 rings and 16
    // segments give 9 x 17 = 153 vertices.
    for (int r = 0; r <= rings; ++r) {
        const float s = static_cast<float>(r) / static_cast<float>(rings);
        const auto [radius, height, normalY] = profile(s);
        for (int k = 0; k <= segments; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / segments;
            const glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
            // Horizontal length that makes the normal a unit vector: normalY 0.6 gives 0.8. The
            // clamp keeps rounding from putting a negative number under the root.
            const float flat = std::sqrt(std::max(0.0f, 1.0f - normalY * normalY));
            b.Add(dir * radius + glm::vec3(0, height, 0),
                  glm::vec3(dir.x * flat, normalY, dir.z * flat),
                  glm::vec2(static_cast<float>(k) / segments, s));
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int k = 0; k < segments; ++k) {
            const std::uint32_t a =
                first + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(k);
            b.Quad(a, a + 1, a + row + 1, a + row);
        }
    }
}

// What a profile returns for one ring. Revolve unpacks the fields by position, so reordering them
// would silently swap values.
struct Ring {
    float radius, height, normalY;
};

}  // namespace

MeshRef Mesh::Box(const glm::vec3& size) {
    Builder b;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[axis] * sign;
            // Applying the sign to u and taking w from the cross product keeps u, w and n
            // right-handed, so one corner order faces outward for both signs.
            const glm::vec3 u = axes[(axis + 1) % 3] * sign;
            const glm::vec3 w = glm::cross(n, u);
            // Multiplying by h picks the half extent along each axis: size (2, 4, 6) puts the +x
            // face at x = 1, with du = (0, 2, 0) and dw = (0, 0, 3).
            const glm::vec3 c = n * h;
            const glm::vec3 du = u * h, dw = w * h;
            const auto a = b.Add(c - du - dw, n, {0, 0});
            b.Add(c + du - dw, n, {1, 0});
            b.Add(c + du + dw, n, {1, 1});
            b.Add(c - du + dw, n, {0, 1});
            b.Quad(a, a + 1, a + 2, a + 3);
        }
    }
    return b.Finish("Box");
}

MeshRef Mesh::Sphere(int rings, int segments, float radius) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    Builder b;
    Revolve(b, rings, segments, [&](float s) {
        // Latitude from -90 degrees at s = 0 to +90 at s = 1. The rings at the poles shrink to a
        // point, so one triangle of each quad there has no area.
        const float phi = glm::pi<float>() * (s - 0.5f);
        return Ring{radius * std::cos(phi), radius * std::sin(phi), std::sin(phi)};
    });
    return b.Finish("Sphere");
}

MeshRef Mesh::Capsule(float radius, float height, int rings, int segments) {
    rings = std::max(rings, 2) & ~1;  // even, so both caps get the same number of rings
    segments = std::max(segments, 3);
    // Half the straight part: radius 0.5 and height 2 give 0.5. A height below two radii gives 0,
    // which leaves a plain sphere taller than the height asked for.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    Builder b;
    // The lower half-sphere, then the upper one; the ring between them spans the straight part.
    Revolve(b, rings + 1, segments, [&](float s) {
        // Recovers the row number, rounding because the product may land just under it. With 8
        // rings, rows 0 to 4 form the lower cap and 5 to 9 the upper; rows 4 and 5 both get
        // capRing 4, the equator, at heights -half and +half.
        const int r = static_cast<int>(std::lround(s * static_cast<float>(rings + 1)));
        const bool upper = r > rings / 2;
        const int capRing = upper ? r - 1 : r;
        const float phi = glm::pi<float>() * (static_cast<float>(capRing) / rings - 0.5f);
        const float shift = upper ? half : -half;
        return Ring{radius * std::cos(phi), radius * std::sin(phi) + shift, std::sin(phi)};
    });
    return b.Finish("Capsule");
}

MeshRef Mesh::Plane(const glm::vec2& size, int cells) {
    cells = std::max(cells, 1);
    Builder b;
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const glm::vec2 f(static_cast<float>(x) / cells, static_cast<float>(z) / cells);
            b.Add(glm::vec3((f.x - 0.5f) * size.x, 0.0f, (f.y - 0.5f) * size.y), {0, 1, 0}, f);
        }
    }
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
            const std::uint32_t a = z * row + x;
            // Stepping along z before x makes the cell face +y.
            b.Quad(a, a + row, a + row + 1, a + 1);
        }
    }
    return b.Finish("Plane");
}

MeshRef Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    const float h = height * 0.5f;
    // With one ring, s is just 0 or 1 and picks the bottom or top edge.
    Revolve(b, 1, segments, [&](float s) { return Ring{radius, s > 0.5f ? h : -h, 0.0f}; });
    for (float sign : {1.0f, -1.0f}) {
        const glm::vec3 n(0, sign, 0);
        // Caps add their own rim vertices, since the wall's carry sideways normals.
        const auto centre = b.Add(n * h, n, {0.5f, 0.5f});
        for (int k = 0; k <= segments; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / segments;
            b.Add(glm::vec3(std::sin(a) * radius, sign * h, std::cos(a) * radius), n,
                  glm::vec2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)));
        }
        for (int k = 0; k < segments; ++k) {
            const auto a = centre + 1 + static_cast<std::uint32_t>(k);
            // Rim angles run from +z towards +x, counter-clockwise seen from above, so the bottom
            // cap swaps two corners to face down.
            if (sign > 0) {
                b.t.insert(b.t.end(), {centre, a, a + 1});
            } else {
                b.t.insert(b.t.end(), {centre, a + 1, a});
            }
        }
    }
    return b.Finish("Cylinder");
}

MeshRef Mesh::Disc(float radius, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    const glm::vec3 up(0, 1, 0);
    const auto centre = b.Add(glm::vec3(0.0f), up, {0.5f, 0.5f});
    for (int k = 0; k <= segments; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / segments;
        b.Add(glm::vec3(std::sin(a) * radius, 0.0f, std::cos(a) * radius), up,
              glm::vec2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)));
    }
    // The rim's repeated last vertex lets a + 1 work for the final triangle without wrapping.
    for (int k = 0; k < segments; ++k) {
        const auto a = centre + 1 + static_cast<std::uint32_t>(k);
        b.t.insert(b.t.end(), {centre, a, a + 1});
    }
    return b.Finish("Disc");
}

namespace {

// Twice the signed area of an outline on x/z, positive when a fan around its centroid faces up.
float WindingArea(std::span<const glm::vec2> outline) {
    float area = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
        // Turning from z to x counts as positive: (0, 1), (1, 0), (0, 0) gives 1, twice its area
        // of 0.5.
        area += p.y * q.x - p.x * q.y;
    }
    return area;
}

// One cap of an extruded outline: a fan around the centroid at height y facing `sign` (+1 up).
void ExtrudeCap(Builder& b, std::span<const glm::vec2> ring, glm::vec2 centroid, float y,
                float sign) {
    const glm::vec3 n(0, sign, 0);
    const auto centre = b.Add(glm::vec3(centroid.x, y, centroid.y), n, {0.5f, 0.5f});
    for (const glm::vec2& p : ring) b.Add(glm::vec3(p.x, y, p.y), n, p - centroid);
    const auto count = static_cast<std::uint32_t>(ring.size());
    for (std::uint32_t k = 0; k < count; ++k) {
        // The outline has no repeated end point, so the last corner wraps: with 4 corners, k = 3
        // pairs corner 3 with corner 0.
        const std::uint32_t a = centre + 1 + k, c = centre + 1 + (k + 1) % count;
        if (sign > 0) {
            b.t.insert(b.t.end(), {centre, a, c});
        } else {
            b.t.insert(b.t.end(), {centre, c, a});
        }
    }
}

}  // namespace

MeshRef Mesh::Extrude(std::span<const glm::vec2> outline, float thickness) {
    Builder b;
    if (outline.size() < 3) return b.Finish("Extrude");
    std::vector<glm::vec2> ring(outline.begin(), outline.end());
    // Reverses the copy, not the caller's outline. The cap fans and the side normals below both
    // rely on this winding.
    if (WindingArea(ring) < 0.0f) std::reverse(ring.begin(), ring.end());
    glm::vec2 centroid(0.0f);
    for (const glm::vec2& p : ring) centroid += p;
    centroid /= static_cast<float>(ring.size());
    const float h = thickness * 0.5f;
    ExtrudeCap(b, ring, centroid, h, 1.0f);
    ExtrudeCap(b, ring, centroid, -h, -1.0f);
    // Each side gets vertices of its own, so the edges stay sharp.
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const glm::vec2 p = ring[i], q = ring[(i + 1) % ring.size()];
        const glm::vec2 e = q - p;
        const float len = glm::length(e);
        // A repeated point makes a zero-length edge, which would divide by zero below.
        if (len <= 0.0f) continue;
        // The edge turned to point outward: from (0, 1) to (1, 0), e = (1, -1) gives a normal
        // along (1, 0, 1).
        const glm::vec3 n(-e.y / len, 0.0f, e.x / len);
        const auto a = b.Add(glm::vec3(p.x, -h, p.y), n, {0, 0});
        b.Add(glm::vec3(q.x, -h, q.y), n, {1, 0});
        b.Add(glm::vec3(q.x, h, q.y), n, {1, 1});
        b.Add(glm::vec3(p.x, h, p.y), n, {0, 1});
        b.Quad(a, a + 1, a + 2, a + 3);
    }
    return b.Finish("Extrude");
}

MeshRef Mesh::Star(int points, float outerRadius, float innerRadius, float thickness) {
    points = std::max(points, 3);
    std::vector<glm::vec2> outline;
    outline.reserve(static_cast<std::size_t>(points) * 2);
    // Corners alternate between tip and notch: 5 points make 10 corners, 36 degrees apart. Sine in
    // x and cosine in z put corner 0 on +z.
    for (int k = 0; k < points * 2; ++k) {
        const float a = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(points);
        const float r = k % 2 == 0 ? outerRadius : innerRadius;
        outline.emplace_back(std::sin(a) * r, std::cos(a) * r);
    }
    MeshRef star = Extrude(outline, thickness);
    star->SetName("Star");
    return star;
}

}  // namespace platform
