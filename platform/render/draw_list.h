#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace platform {

class Material;
class Mesh;

/// One mesh to draw this frame: the GPU renderer draws `mesh` moved by `model` with the
/// material's texture and the given colour. Pointers are valid only while the frame's list is
/// drawn (the list is refilled every frame and never kept).
struct DrawItem {
    /// The mesh in its local space.
    const Mesh* mesh = nullptr;
    /// Local-to-world matrix.
    glm::mat4 model{1.0f};
    /// Colour to draw with (the material's main colour, or a part's own colour).
    glm::vec4 color{1.0f};
    /// Texture, texture offset and shader kind; null draws untextured.
    const Material* material = nullptr;
    /// Blended after the opaque items, farthest first.
    bool transparent = false;
    /// Drawn without lighting (shadows, glows).
    bool unlit = false;
};

/// One camera-facing square (particles, sparks, the pouring stream's drops).
struct BillboardItem {
    /// Centre in world space.
    glm::vec3 position{0.0f};
    /// Side length in world units.
    float size = 0.1f;
    /// Colour with alpha.
    glm::vec4 color{1.0f};
};

/// What one camera draws this frame, filled by the drawables and consumed by the backend.
/// Its vectors keep their capacity between frames, so a steady frame allocates nothing.
struct DrawList {
    /// Meshes to draw.
    std::vector<DrawItem> items;
    /// Camera-facing squares to draw after the meshes.
    std::vector<BillboardItem> billboards;
    /// Empties both lists, keeping their capacity.
    void Clear() {
        items.clear();
        billboards.clear();
    }
};

}  // namespace platform
