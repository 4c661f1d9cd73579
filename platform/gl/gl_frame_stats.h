#pragma once

#include <cstddef>

namespace platform::gl {

/// What the GPU renderer did: draw calls since the last reset and the GPU memory it holds now.
struct GlFrameStats {
    /// Draw calls issued since the last ResetStats.
    int drawCalls = 0;
    /// Bytes of vertex and index buffers held for meshes.
    std::size_t meshBytes = 0;
    /// Bytes of textures held (font atlas, sprites, render targets).
    std::size_t textureBytes = 0;
};

}  // namespace platform::gl
