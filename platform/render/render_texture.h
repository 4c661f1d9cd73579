#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class RenderTexture;

/// Shared reference to a render target.
using RenderTextureRef = std::shared_ptr<RenderTexture>;

/// An off-screen render target: a colour buffer of width x height RGBA8 pixels and a depth
/// buffer of a number of bits. Cameras render into it instead of the screen when it is their
/// target texture.
class RenderTexture {
public:
    /// Makes a target; sizes below 1 are raised to 1.
    RenderTexture(int width, int height, int depthBits = 24);

    /// Width in pixels.
    int width() const { return width_; }
    /// Height in pixels.
    int height() const { return height_; }
    /// Bits of the depth buffer (0, 16, 24 or 32).
    int depth() const { return depth_; }
    /// True while this target was handed out by GetTemporary and not released.
    bool isTemporaryInUse() const { return inUse_; }

    /// A target of this size from the running engine's pool of temporaries (made when none is
    /// free); hand it back with ReleaseTemporary.
    static RenderTextureRef GetTemporary(int width, int height, int depthBits = 0);
    /// Returns a temporary target to the pool; null, a target not from the pool or one already
    /// released is ignored.
    static void ReleaseTemporary(const RenderTextureRef& texture);

    /// Host copy of the colour buffer, bottom row first, 4 bytes per pixel. The headless
    /// backend draws here; a GPU backend fills it when pixels are read back.
    std::vector<std::uint8_t>& hostPixels() { return pixels_; }
    const std::vector<std::uint8_t>& hostPixels() const { return pixels_; }

    /// Slot for the backend's own resources (a GPU backend keeps its framebuffer here).
    std::shared_ptr<void>& backendData() { return backendData_; }

private:
    friend class RenderPipeline;
    int width_;
    int height_;
    int depth_;
    bool temporary_ = false;
    bool inUse_ = false;
    std::vector<std::uint8_t> pixels_;
    std::shared_ptr<void> backendData_;
};

}  // namespace platform
