#pragma once

#include "platform/render/renderer.h"

namespace platform {

/// Draws the mesh of the MeshFilter on the same object with its materials.
class MeshRenderer : public Renderer {
public:
    /// World bounding box: the mesh's local box moved by the object's local-to-world matrix (a
    /// zero-size box at the object's position when there is no mesh).
    Bounds bounds() const override;
    /// One item: the filter's mesh with the first slot's material (transparent when its
    /// colour's alpha is below 1 or its shader is "Transparent").
    void CollectDrawItems(DrawList& out) const override;
};

}  // namespace platform
