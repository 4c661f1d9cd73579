#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/gl/gl_frame_stats.h"

namespace platform {
class Camera;
}

namespace platform::gl {

/// Draws the UI with the GPU: world-space canvases (door numbers, health, popups) inside a
/// camera's view, and screen-overlay canvases over the whole target. Texts use the game's
/// font rasterised into an atlas and get an outline so they read on any background; images
/// are tinted sprites with their fill amount; buttons show pressed and disabled looks.
/// Needs a current GL context for its whole life.
///
/// Elements draw in hierarchy order (children over their parent, later siblings over earlier
/// ones), only when active and enabled. Screen canvases draw lowest sort order first; world
/// canvases draw farthest first, tested against the scene's depth without writing it. World
/// elements outside a layout (no RectTransform on them or on their parent) sit at their
/// object's position in the plane of the object, text fontSize times the object's world scale
/// tall, images the size of their RectTransform (100 canvas units without one); they never
/// read mirrored: seen from behind they are flipped to read left to right. Each call draws with one
/// draw call; the blend, depth and cull state it changes is put back afterwards.
class GlUiRenderer {
public:
    /// Loads the font from `assetDir`/fonts; throws std::runtime_error naming the file when it
    /// cannot be read.
    explicit GlUiRenderer(const std::string& assetDir);
    ~GlUiRenderer();
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    /// Draws the enabled world-space canvases seen by `camera` (called after the 3D scene,
    /// with depth test on and depth writes off).
    void DrawWorldCanvases(const Camera& camera, const glm::mat4& viewProjection,
                           glm::ivec2 viewport, GlFrameStats& stats);
    /// Draws the enabled screen-overlay canvases, lowest sort order first, over a target of
    /// `viewport` pixels.
    void DrawScreenCanvases(glm::ivec2 viewport, GlFrameStats& stats);
    /// Bytes of textures this renderer holds.
    std::size_t textureBytes() const;
    /// Bytes of the vertex and index buffers the UI streams through.
    std::size_t bufferBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::gl
