#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/bounds.h"

namespace platform {

class Mesh;

/// Shared reference to a mesh asset; mesh holders and templates share meshes this way.
using MeshRef = std::shared_ptr<Mesh>;

/// One part of a mesh combination: a mesh and the matrix that places it in the result's space.
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 transform{1.0f};
};

/// Triangle mesh in local space: vertices, optional normals and texture coordinates, and one
/// list of triangle indices (three per triangle). Writing vertices recomputes the bounds.
class Mesh {
public:
    Mesh() = default;
    /// Makes an empty mesh with a name.
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    /// The mesh's name (for logs and tools).
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// Vertex positions in local space.
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    /// Rewrites the vertex positions and recomputes the bounds. A count that differs from the
    /// current one drops normals and texture coordinates of a different length and any triangle
    /// that would point past the new vertices.
    void SetVertices(std::span<const glm::vec3> vertices);
    /// Number of vertices.
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    /// Vertex normals (empty or one per vertex).
    const std::vector<glm::vec3>& normals() const { return normals_; }
    /// Sets the normals; a count other than the vertex count throws std::invalid_argument.
    void SetNormals(std::span<const glm::vec3> normals);
    /// Texture coordinates (empty or one per vertex).
    const std::vector<glm::vec2>& uv() const { return uv_; }
    /// Sets the texture coordinates; a count other than the vertex count throws.
    void SetUV(std::span<const glm::vec2> uv);

    /// Triangle indices, three per triangle.
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    /// Sets the triangles; a count not a multiple of 3 or an index past the vertices throws
    /// std::invalid_argument and leaves the mesh unchanged.
    void SetTriangles(std::span<const std::uint32_t> triangles);

    /// Local bounding box of the vertices (as of the last vertex write or RecalculateBounds).
    const Bounds& bounds() const { return bounds_; }
    /// Recomputes the bounding box from the vertices.
    void RecalculateBounds();
    /// Recomputes smooth normals from the triangles (area-weighted).
    void RecalculateNormals();
    /// Removes every vertex, normal, texture coordinate and triangle.
    void Clear();

    /// Counts every change of vertices, normals, texture coordinates or triangles, so a GPU
    /// copy knows when to upload again.
    std::uint64_t version() const { return version_; }

    /// A deep copy of this mesh that can be rewritten without touching the original.
    MeshRef Copy() const;

    /// Combines meshes, each moved by its matrix, into one new mesh with one triangle list.
    /// Normals follow the matrices; entries without a mesh are skipped; an empty list gives an
    /// empty mesh.
    static MeshRef Combine(std::span<const CombineInstance> parts);

    /// An axis-aligned box of the given size centred on the origin (24 vertices, flat faces).
    static MeshRef Box(const glm::vec3& size = glm::vec3(1.0f));
    /// A UV sphere centred on the origin; rings >= 2 and segments >= 3 (smaller values are
    /// raised to these).
    static MeshRef Sphere(int rings = 8, int segments = 16, float radius = 0.5f);
    /// A capsule along y centred on the origin; `height` is the full height including the caps.
    static MeshRef Capsule(float radius = 0.5f, float height = 2.0f, int rings = 8,
                           int segments = 16);
    /// A flat plane on x/z facing up (+y) centred on the origin, split into cells per side.
    static MeshRef Plane(const glm::vec2& size = glm::vec2(10.0f), int cells = 1);
    /// A capped cylinder along y centred on the origin.
    static MeshRef Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
    /// A flat disc on x/z facing up (+y) centred on the origin (shadows, coins); segments >= 3.
    static MeshRef Disc(float radius = 0.5f, int segments = 24);
    /// A slab made by extruding an outline on x/z along y by `thickness`, centred on the origin
    /// (each point's .x is x and .y is z). The outline must be star-shaped around its centroid
    /// (convex shapes, stars, blades); either winding works. Fewer than three points give an empty
    /// mesh.
    static MeshRef Extrude(std::span<const glm::vec2> outline, float thickness);
    /// A flat star on x/z with `points` tips (at least 3), the first tip towards +z.
    static MeshRef Star(int points = 5, float outerRadius = 0.5f, float innerRadius = 0.2f,
                        float thickness = 0.1f);

private:
    std::string name_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<std::uint32_t> triangles_;
    Bounds bounds_;
    std::uint64_t version_ = 0;
};

}  // namespace platform
