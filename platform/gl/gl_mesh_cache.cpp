/*
 * Keeps vertex and index buffers on the GPU in step with meshes in main memory. Get finds or
 * creates the entry, compares its remembered version, sizes and bounds with the mesh, and uploads
 * on a difference; the upload interleaves the vertices in a reused scratch array and refreshes
 * what was remembered. EndFrame advances the frame counter that Get stamps on entries, and now and
 * then frees those left unused. The byte total changes only together with buffer capacities.
 */
#include "platform/gl/gl_mesh_cache.h"

#include <algorithm>

#include "platform/render/mesh.h"

namespace platform::gl {
namespace {

constexpr int kFloatsPerVertex = 8;  // position, normal, uv
constexpr GLsizei kVertexStride = kFloatsPerVertex * sizeof(float);

// Area-weighted smooth normals, for meshes that come without any; the mesh stays untouched.
void SmoothNormals(const Mesh& mesh, std::vector<glm::vec3>& out) {
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    out.assign(v.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // The cross product is as long as twice the triangle's area, so summing it unnormalised
        // gives bigger triangles more weight.
        const glm::vec3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        out[t[i]] += n;
        out[t[i + 1]] += n;
        out[t[i + 2]] += n;
    }
    for (glm::vec3& n : out) {
        const float len = glm::length(n);
        // Vertices in no triangle, or only in degenerate ones, have a sum near zero; they get an
        // up vector instead of a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
}

// Writes `bytes` into a buffer, growing it only when it is too small. A buffer written again
// is orphaned first, so the driver need not wait for draws still reading the old contents.
void WriteBuffer(GLenum target, std::size_t& capacity, const void* data, std::size_t bytes,
                 bool rewrite) {
    const auto size = static_cast<GLsizeiptr>(bytes);
    // The buffer must already be bound to target. A first upload lands here because capacity
    // starts at 0 and Get turns empty meshes away.
    if (bytes > capacity) {
        glBufferData(target, size, data, rewrite ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        capacity = bytes;
        return;
    }
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(target, 0, size, data);
}

}  // namespace

GlMeshCache::GlMeshCache() {
    entries_.reserve(256);
}

GlMeshCache::~GlMeshCache() {
    for (auto& [mesh, entry] : entries_) Free(entry.gpu);
}

const GlMesh* GlMeshCache::Get(const Mesh& mesh) {
    if (mesh.triangles().empty() || mesh.vertices().empty()) return nullptr;
    auto [it, added] = entries_.try_emplace(&mesh);
    Entry& entry = it->second;
    if (added || !Matches(entry, mesh)) Upload(entry, mesh);
    entry.lastUsed = frame_;
    // Map nodes stay put when the table rehashes, so the pointer holds until EndFrame erases the
    // entry or the cache is destroyed.
    return &entry.gpu;
}

bool GlMeshCache::Matches(const Entry& entry, const Mesh& mesh) const {
    return entry.version == mesh.version() && entry.vertexCount == mesh.vertexCount() &&
           entry.triangleCount == mesh.triangles().size() &&
           entry.boundsCenter == mesh.bounds().center &&
           entry.boundsExtents == mesh.bounds().extents;
}

void GlMeshCache::EndFrame(int keepFrames) {
    ++frame_;
    // Sweeping now and then is enough: a gone mesh only costs its memory until then.
    if (frame_ % 64 != 0) return;
    // The keys may point to meshes that no longer exist, so the sweep must not dereference them.
    // With keepFrames 120, an entry last used in frame 10 survives the sweep at 128 (118 frames)
    // and goes at 192.
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        if (frame_ - entry.lastUsed <= static_cast<std::uint64_t>(keepFrames)) {
            ++it;
            continue;
        }
        // Has to precede Free, which resets the capacities to 0.
        bytes_ -= entry.gpu.vertexCapacity + entry.gpu.indexCapacity;
        Free(entry.gpu);
        it = entries_.erase(it);
    }
}

void GlMeshCache::FillVertices(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    // A normal or uv array whose length differs from the vertex count is treated as absent, which
    // also keeps the indexing below in range.
    const bool hasNormals = mesh.normals().size() == v.size();
    const bool hasUv = mesh.uv().size() == v.size();
    if (!hasNormals) SmoothNormals(mesh, normalScratch_);
    const std::vector<glm::vec3>& normals = hasNormals ? mesh.normals() : normalScratch_;
    vertexScratch_.resize(v.size() * kFloatsPerVertex);
    float* out = vertexScratch_.data();
    for (std::size_t i = 0; i < v.size(); ++i, out += kFloatsPerVertex) {
        const glm::vec2 uv = hasUv ? mesh.uv()[i] : glm::vec2(0.0f);
        const float vertex[kFloatsPerVertex] = {v[i].x,       v[i].y,       v[i].z, normals[i].x,
                                                normals[i].y, normals[i].z, uv.x,   uv.y};
        std::copy(vertex, vertex + kFloatsPerVertex, out);
    }
}

void GlMeshCache::Upload(Entry& entry, const Mesh& mesh) {
    GlMesh& gpu = entry.gpu;
    const bool rewrite = gpu.vao != 0;
    if (!rewrite) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    const std::size_t before = gpu.vertexCapacity + gpu.indexCapacity;
    // The index buffer binding is part of the vertex array's state, so the vertex array must be
    // bound before WriteIndices binds that buffer.
    glBindVertexArray(gpu.vao);

    FillVertices(mesh);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    WriteBuffer(GL_ARRAY_BUFFER, gpu.vertexCapacity, vertexScratch_.data(),
                vertexScratch_.size() * sizeof(float), rewrite);

    WriteIndices(gpu, mesh, rewrite);
    // Once is enough: the vertex array remembers the buffer's name and layout, and giving the
    // buffer new storage changes neither.
    if (!rewrite) SetAttributes();
    glBindVertexArray(0);
    // Capacities never shrink during an upload, so this unsigned sum adds exactly the growth.
    bytes_ += gpu.vertexCapacity + gpu.indexCapacity - before;

    entry.version = mesh.version();
    entry.vertexCount = mesh.vertexCount();
    entry.triangleCount = mesh.triangles().size();
    entry.boundsCenter = mesh.bounds().center;
    entry.boundsExtents = mesh.bounds().extents;
    ++uploads_;
}

void GlMeshCache::WriteIndices(GlMesh& gpu, const Mesh& mesh, bool rewrite) {
    const auto& triangles = mesh.triangles();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    // With 65535 vertices the highest index is 65534, so 0xffff, which WebGL 2 reserves for
    // primitive restart, never occurs as a 16-bit index. One vertex more switches to 32 bits.
    if (mesh.vertexCount() <= 0xffff) {
        shortScratch_.assign(triangles.begin(), triangles.end());
        WriteBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexCapacity, shortScratch_.data(),
                    shortScratch_.size() * sizeof(std::uint16_t), rewrite);
        gpu.indexType = GL_UNSIGNED_SHORT;
    } else {
        WriteBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexCapacity, triangles.data(),
                    triangles.size() * sizeof(std::uint32_t), rewrite);
        gpu.indexType = GL_UNSIGNED_INT;
    }
    gpu.indexCount = static_cast<GLsizei>(triangles.size());
}

// Each pointer call captures the buffer bound to GL_ARRAY_BUFFER, so Upload must have bound the
// vertex buffer. The offsets 0, 3 and 6 floats become bytes 0, 12 and 24 of the 32-byte stride.
void GlMeshCache::SetAttributes() {
    const auto offset = [](int floats) {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(floats) * sizeof(float));
    };
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, kVertexStride, offset(0));
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, kVertexStride, offset(3));
    glEnableVertexAttribArray(kAttribUv);
    glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, kVertexStride, offset(6));
}

void GlMeshCache::Free(GlMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
    if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
    gpu = GlMesh{};
}

}  // namespace platform::gl
