#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "platform/gl/gl_api.h"

namespace platform {
class Mesh;
}

namespace platform::gl {

/// Vertex attribute locations shared by the mesh buffers and the scene shaders.
enum GlMeshAttribute : GLuint {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribUv = 2,
    /// First of the per-instance attributes the scene renderer binds (model matrix columns,
    /// colour, texture transform, flags).
    kAttribFirstInstance = 3,
};

/// One mesh on the GPU: a vertex array with interleaved positions, normals and texture
/// coordinates, and an index buffer.
struct GlMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    /// Number of indices to draw.
    GLsizei indexCount = 0;
    /// GL_UNSIGNED_SHORT when every index fits 16 bits, else GL_UNSIGNED_INT.
    GLenum indexType = GL_UNSIGNED_INT;
    /// Bytes the buffers were sized for (they grow, never shrink, while the mesh lives).
    std::size_t vertexCapacity = 0;
    std::size_t indexCapacity = 0;
};

/// GPU copies of the meshes drawn, keyed by the mesh's address. A mesh is uploaded when first
/// drawn and again only when its version() changes (the jelly rewrites its vertices every
/// physics step). Meshes carry no identity of their own, so an entry also remembers the
/// mesh's sizes and bounds: a new mesh made at a freed mesh's address almost surely differs in
/// one of them and is uploaded afresh. Entries not drawn for a while are dropped, which also
/// frees the copies of meshes that are gone.
///
/// Needs a current GL context for its whole life.
class GlMeshCache {
public:
    GlMeshCache();
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    /// The GPU copy of `mesh`, uploaded when new or changed; nullptr for a mesh without
    /// triangles. Marks the entry as used in the current frame.
    const GlMesh* Get(const Mesh& mesh);
    /// Ends a frame: drops entries unused for more than `keepFrames` frames.
    void EndFrame(int keepFrames = 120);
    /// Bytes of vertex and index buffers held.
    std::size_t bytes() const { return bytes_; }
    /// Number of meshes held.
    std::size_t size() const { return entries_.size(); }
    /// Number of uploads done so far (first uploads and re-uploads).
    std::uint64_t uploadCount() const { return uploads_; }

private:
    struct Entry {
        GlMesh gpu;
        std::uint64_t version = 0;
        int vertexCount = -1;
        std::size_t triangleCount = 0;
        glm::vec3 boundsCenter{0.0f};
        glm::vec3 boundsExtents{0.0f};
        std::uint64_t lastUsed = 0;
    };
    bool Matches(const Entry& entry, const Mesh& mesh) const;
    void Upload(Entry& entry, const Mesh& mesh);
    void FillVertices(const Mesh& mesh);
    // Writes the index buffer (16-bit indices when they fit) of the bound vertex array.
    void WriteIndices(GlMesh& gpu, const Mesh& mesh, bool rewrite);
    // Points the bound vertex array's attributes into its vertex buffer.
    static void SetAttributes();
    static void Free(GlMesh& gpu);

    std::unordered_map<const Mesh*, Entry> entries_;
    std::vector<float> vertexScratch_;
    std::vector<glm::vec3> normalScratch_;
    std::vector<std::uint16_t> shortScratch_;
    std::uint64_t frame_ = 1;
    std::uint64_t uploads_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace platform::gl
