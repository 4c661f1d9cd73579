#pragma once

#include "platform/render/renderer.h"

namespace platform {

/// Draws the mesh of the MeshFilter on the same object with its materials.
class MeshRenderer : public Renderer {
public:
    /// World bounding box: the mesh's local box moved by the object's local-to-world matrix (a
    /// zero-size box at the object's position when there is no mesh).
    Bounds bounds() const override;
};

}  // namespace platform
