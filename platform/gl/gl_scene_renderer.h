#pragma once

#include <glm/glm.hpp>

#include "platform/gl/gl_frame_stats.h"

namespace platform {
class Camera;
}

namespace platform::gl {

/// Draws the 3D scene as one camera sees it: meshes with their materials, lit by one
/// directional light and a hemisphere ambient, over a sky gradient.
class GlSceneRenderer {
public:
    GlSceneRenderer();
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    /// Draws the scene for `camera` into the bound framebuffer of `viewport` pixels.
    void Draw(const Camera& camera, glm::ivec2 viewport, GlFrameStats& stats);
};

}  // namespace platform::gl
