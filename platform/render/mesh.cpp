/*
 * Holds indexed triangle geometry and keeps its arrays consistent: normals and texture coordinates
 * are either empty or one per vertex, and triangle indices stay below the vertex count. Vertices
 * therefore go in first, since the other setters check against them. The setters, Clear and
 * RecalculateNormals raise version_, while bounds follow the vertices. Combine bakes several
 * transformed meshes into one by filling the arrays directly, then rebuilding what depends on
 * them.
 */
#include "platform/render/mesh.h"

#include <cmath>
#include <stdexcept>

namespace platform {

// With an unchanged count the normals, texture coordinates and triangles stay as they were, so
// after moving vertices the normals are old until RecalculateNormals or SetNormals runs.
void Mesh::SetVertices(std::span<const glm::vec3> vertices) {
    ++version_;
    const bool resized = vertices.size() != vertices_.size();
    vertices_.assign(vertices.begin(), vertices.end());
    if (resized) {
        if (normals_.size() != vertices_.size()) normals_.clear();
        if (uv_.size() != vertices_.size()) uv_.clear();
        // Keep only whole triangles whose corners still exist.
        std::size_t kept = 0;
        // Compacts in place, which works because kept never passes t. Shrinking from 4 vertices to
        // 3 with triangles 0,1,2 and 0,2,3 keeps the first and drops the second, leaving kept at
        // 3.
        for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
            if (triangles_[t] < vertices_.size() && triangles_[t + 1] < vertices_.size() &&
                triangles_[t + 2] < vertices_.size()) {
                for (int k = 0; k < 3; ++k) triangles_[kept++] = triangles_[t + k];
            }
        }
        triangles_.resize(kept);
    }
    RecalculateBounds();
}

void Mesh::SetNormals(std::span<const glm::vec3> normals) {
    ++version_;
    if (!normals.empty() && normals.size() != vertices_.size()) {
        throw std::invalid_argument("Mesh normals must match the vertex count");
    }
    normals_.assign(normals.begin(), normals.end());
}

void Mesh::SetUV(std::span<const glm::vec2> uv) {
    ++version_;
    if (!uv.empty() && uv.size() != vertices_.size()) {
        throw std::invalid_argument("Mesh texture coordinates must match the vertex count");
    }
    uv_.assign(uv.begin(), uv.end());
}

void Mesh::SetTriangles(std::span<const std::uint32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        throw std::invalid_argument("Mesh triangle indices must come in threes");
    }
    // Every index is checked before anything is assigned, so a throw leaves the old triangles and
    // version in place.
    for (std::uint32_t index : triangles) {
        if (index >= vertices_.size()) {
            throw std::invalid_argument("Mesh triangle index past the vertices");
        }
    }
    triangles_.assign(triangles.begin(), triangles.end());
    ++version_;
}

void Mesh::RecalculateBounds() {
    bounds_ = Bounds::FromPoints(vertices_);
}

void Mesh::RecalculateNormals() {
    ++version_;
    normals_.assign(vertices_.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // The cross product's length is twice the area, which weights larger faces more.
        const glm::vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (glm::vec3& n : normals_) {
        const float len = glm::length(n);
        // Vertices in no triangle, or only in zero-area ones, sum to about zero and get straight
        // up instead of a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

void Mesh::Clear() {
    ++version_;
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    triangles_.clear();
    bounds_ = Bounds();
}

MeshRef Mesh::Copy() const {
    return std::make_shared<Mesh>(*this);
}

MeshRef Mesh::Combine(std::span<const CombineInstance> parts) {
    auto out = std::make_shared<Mesh>("Combined Mesh");
    bool allNormals = true, anyUV = false;
    std::size_t vertexTotal = 0, indexTotal = 0;
    for (const CombineInstance& p : parts) {
        if (!p.mesh) continue;
        vertexTotal += p.mesh->vertices_.size();
        indexTotal += p.mesh->triangles_.size();
        // One part lacking normals is enough to have them all recomputed for the result, whereas
        // one part with texture coordinates makes parts without them get zeros.
        allNormals = allNormals && p.mesh->normals_.size() == p.mesh->vertices_.size();
        anyUV = anyUV || !p.mesh->uv_.empty();
    }
    out->vertices_.reserve(vertexTotal);
    out->triangles_.reserve(indexTotal);
    for (const CombineInstance& p : parts) {
        if (!p.mesh) continue;
        const Mesh& m = *p.mesh;
        // Taken before this part's vertices are appended, so it shifts the part's indices to its
        // own block: after a first part of 4 vertices, index 2 becomes 6.
        const auto base = static_cast<std::uint32_t>(out->vertices_.size());
        // Normals need the inverse transpose; a flattening matrix has none, so keep its
        // rotation part and let the normalisation below sort out the length.
        const glm::mat3 linear(p.transform);
        const glm::mat3 normalMatrix = std::abs(glm::determinant(linear)) > 1e-12f
                                           ? glm::transpose(glm::inverse(linear))
                                           : linear;
        for (std::size_t i = 0; i < m.vertices_.size(); ++i) {
            out->vertices_.push_back(glm::vec3(p.transform * glm::vec4(m.vertices_[i], 1.0f)));
            if (allNormals) {
                const glm::vec3 n = normalMatrix * m.normals_[i];
                const float len = glm::length(n);
                out->normals_.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
            }
            if (anyUV) out->uv_.push_back(m.uv_.empty() ? glm::vec2(0.0f) : m.uv_[i]);
        }
        for (std::uint32_t index : m.triangles_) out->triangles_.push_back(base + index);
    }
    if (!allNormals) out->RecalculateNormals();
    out->RecalculateBounds();
    return out;
}

}  // namespace platform
