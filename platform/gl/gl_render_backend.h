#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/gl_frame_stats.h"
#include "platform/render/render_backend.h"

namespace platform::gl {

class GlRenderTargets;
class GlSceneRenderer;
class GlUiRenderer;

/// The folder the game's own assets (fonts) are read from: $RUNNER_ASSET_DIR, else the one
/// compiled in.
std::string DefaultAssetDir();

/// The GPU backend of the render pipeline: draws each camera's view of the 3D scene and its
/// world-space canvases into the camera's target (a framebuffer object) or onto the screen,
/// and reads real pixels back. The window loop installs it, then after each engine frame calls
/// DrawScreenOverlay and presents.
///
/// Needs a current OpenGL 3.3 core (or ES 3.0) context from construction to destruction; the
/// context must outlive the backend.
class GlRenderBackend : public RenderBackend {
public:
    /// Compiles the shaders and loads the font; throws std::runtime_error on failure.
    explicit GlRenderBackend(const std::string& assetDir = DefaultAssetDir());
    ~GlRenderBackend() override;

    /// Size of the default framebuffer (the window's drawable) in pixels.
    void SetScreenSize(glm::ivec2 pixels);
    glm::ivec2 screenSize() const { return screen_; }

    /// Draws the camera's view into its target texture, or onto the screen.
    void RenderCamera(Camera& camera) override;
    /// Reads a rectangle of the target's colour buffer (as last rendered) into `dest` at
    /// (destX, destY), bottom row first; parts outside either image are skipped. A target never
    /// rendered reads from its host pixels, as the headless backend does.
    void ReadPixels(const RenderTexture& source, RectInt rect, PixelImage& dest, int destX,
                    int destY) override;

    /// Draws the screen-overlay canvases over what the cameras drew this frame.
    void DrawScreenOverlay();
    /// The screen as drawn so far this frame, bottom row first.
    PixelImage ReadScreen();

    /// Draw calls since the last reset and GPU memory held now (meshes; textures including
    /// render targets and the UI's).
    GlFrameStats stats() const;
    /// Starts counting draw calls from 0.
    void ResetStats();

    /// The 3D scene renderer (for tests and tools).
    const GlSceneRenderer& sceneRenderer() const { return *scene_; }

private:
    // Binds the camera's target and returns its size in pixels.
    glm::ivec2 BindTarget(const Camera& camera);

    glm::ivec2 screen_{540, 960};
    GlFrameStats stats_;
    std::unique_ptr<GlRenderTargets> targets_;
    std::unique_ptr<GlSceneRenderer> scene_;
    std::unique_ptr<GlUiRenderer> ui_;
    std::vector<std::uint8_t> readScratch_;
};

}  // namespace platform::gl
