/*
 * Gathers UI quads in memory and draws them with one indexed call. AddQuad only appends vertices;
 * Flush grows the GL buffers if needed, uploads, draws and empties the batch for reuse. The index
 * buffer holds the same pattern for every quad, so it is rewritten only when it grows. Flush sets
 * no program, texture or blending, so the caller must have those ready.
 */
#include "platform/gl/gl_ui_batch.h"

#include <algorithm>
#include <cstddef>

namespace platform::gl {

namespace {

// The vertex array and the vertex buffer must both be bound, because glVertexAttribPointer records
// the buffer bound at the time of the call.
void Attribute(GLuint index, GLint size, GLenum type, bool normalized, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offset));
}

}  // namespace

GlUiBatch::GlUiBatch() {
    vertices_.reserve(4 * 512);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    Attribute(0, 3, GL_FLOAT, false, offsetof(UiVertex, position));
    Attribute(1, 2, GL_FLOAT, false, offsetof(UiVertex, uv));
    // Normalized, so the shader reads byte 255 as 1.0.
    Attribute(2, 4, GL_UNSIGNED_BYTE, true, offsetof(UiVertex, color));
    Attribute(3, 4, GL_FLOAT, false, offsetof(UiVertex, shape));
    Attribute(4, 4, GL_FLOAT, false, offsetof(UiVertex, extra));
    // This binding is stored in the vertex array, so it has to be made while vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ReserveIndices(512);
}

GlUiBatch::~GlUiBatch() {
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// Corners must go round the outline, since the triangles are a-b-c and a-c-d.
void GlUiBatch::AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c,
                        const UiVertex& d) {
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    vertices_.push_back(d);
}

void GlUiBatch::ReserveIndices(std::size_t quads) {
    if (quads <= indexQuads_) return;
    // At least doubling keeps regrowth rare: going from 512 quads to 513 makes room for 1024.
    const std::size_t count = std::max(quads, indexQuads_ * 2);
    indices_.resize(count * 6);
    for (std::size_t q = 0; q < count; ++q) {
        const auto v = static_cast<std::uint32_t>(q * 4);
        // Quad 2 starts at vertex 8 and gets 8, 9, 10 and 8, 10, 11.
        const std::uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::copy(pattern, pattern + 6, indices_.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBindVertexArray(vao_);
    indexBytes_ = indices_.size() * sizeof(std::uint32_t);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes_), indices_.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    indexQuads_ = count;
}

void GlUiBatch::Flush(GlFrameStats& stats) {
    const std::size_t quads = quadCount();
    if (quads == 0) return;
    // Has to come before the bind below, as growing leaves no vertex array bound.
    ReserveIndices(quads);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = vertices_.size() * sizeof(UiVertex);
    if (bytes > vertexBytes_) {
        // Grow with headroom so a frame with a few more glyphs does not reallocate again.
        vertexBytes_ = std::max(bytes, vertexBytes_ * 2);
        // Null data only allocates; the upload below fills the part in use.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Keeps the vector's capacity for the next batch.
    vertices_.clear();
}

}  // namespace platform::gl
