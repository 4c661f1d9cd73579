#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_frame_stats.h"

namespace platform::gl {

/// One corner of a UI quad as the UI shader reads it.
struct UiVertex {
    /// Target-space position: screen pixels for overlays, world units for world canvases.
    glm::vec3 position{0.0f};
    /// Atlas coordinate for glyphs; for sprites the point relative to the sprite's centre in
    /// the sprite's own units.
    glm::vec2 uv{0.0f};
    /// Tint, RGBA8.
    glm::u8vec4 color{255};
    /// x: SpriteShape, y: corner radius, zw: half size (sprite units).
    glm::vec4 shape{0.0f};
    /// x: radial fill method (0 none, 1 quarter, 2 half, 3 full turn), y: fill amount,
    /// z: shadow blur, w: outline edge of the glyph field.
    glm::vec4 extra{0.0f};
};

/// A streamed buffer of quads drawn in one call. The CPU arrays and the GPU buffers keep their
/// capacity between frames, so steady frames allocate nothing; the index buffer holds the fixed
/// two-triangle pattern for as many quads as were ever drawn. Needs a current GL context.
class GlUiBatch {
public:
    GlUiBatch();
    ~GlUiBatch();
    GlUiBatch(const GlUiBatch&) = delete;
    GlUiBatch& operator=(const GlUiBatch&) = delete;

    /// Appends a quad, corners in order bottom-left, bottom-right, top-right, top-left (any
    /// winding draws: culling is off for the UI).
    void AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d);
    /// Quads waiting to be drawn.
    std::size_t quadCount() const { return vertices_.size() / 4; }
    /// Uploads and draws the waiting quads with the bound program (one draw call, counted in
    /// `stats`), then empties the batch.
    void Flush(GlFrameStats& stats);
    /// Bytes of the GPU buffers.
    std::size_t bufferBytes() const { return vertexBytes_ + indexBytes_; }

private:
    void ReserveIndices(std::size_t quads);

    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ibo_ = 0;
    std::size_t vertexBytes_ = 0;
    std::size_t indexBytes_ = 0;
    std::size_t indexQuads_ = 0;
};

}  // namespace platform::gl
