#pragma once

#include "platform/render/pixel_image.h"

namespace platform {

class Camera;
class RenderTexture;

/// What draws the scene: the window front-end implements it with the GPU; the headless backend
/// below stands in for it in tests and tools.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Draws the camera's view into its target texture, or onto the screen when it has none.
    virtual void RenderCamera(Camera& camera) = 0;
    /// Copies a rectangle of a target's colour buffer (as last rendered) into `dest`.
    virtual void ReadPixels(const RenderTexture& source, RectInt rect, PixelImage& dest, int destX,
                            int destY) = 0;
};

/// Draws nothing but the clear colour: a camera with a target texture fills it with its
/// background colour; rendering to the screen draws nothing.
class HeadlessRenderBackend : public RenderBackend {
public:
    /// Fills the camera's target with its background colour.
    void RenderCamera(Camera& camera) override;
    /// Copies from the target's host pixels (transparent black where never rendered).
    void ReadPixels(const RenderTexture& source, RectInt rect, PixelImage& dest, int destX,
                    int destY) override;
    /// Number of camera renders done (for tests).
    int renderCount() const { return renderCount_; }

private:
    int renderCount_ = 0;
};

}  // namespace platform
