#include "platform/gl/gl_render_backend.h"

#include <cstdlib>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_scene_renderer.h"
#include "platform/gl/gl_ui_renderer.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"

namespace platform::gl {

std::string DefaultAssetDir() {
    if (const char* dir = std::getenv("RUNNER_ASSET_DIR"); dir && *dir) return dir;
    return RUNNER_ASSET_DIR;
}

GlRenderBackend::GlRenderBackend(const std::string& assetDir)
    : scene_(std::make_unique<GlSceneRenderer>()), ui_(std::make_unique<GlUiRenderer>(assetDir)) {}

GlRenderBackend::~GlRenderBackend() = default;

void GlRenderBackend::SetScreenSize(glm::ivec2 pixels) {
    screen_ = pixels;
}

void GlRenderBackend::RenderCamera(Camera& camera) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen_.x, screen_.y);
    scene_->Draw(camera, screen_, stats_);
}

void GlRenderBackend::ReadPixels(const RenderTexture&, RectInt, PixelImage&, int, int) {}

void GlRenderBackend::DrawScreenOverlay() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen_.x, screen_.y);
    ui_->DrawScreenCanvases(screen_, stats_);
}

PixelImage GlRenderBackend::ReadScreen() {
    PixelImage image(screen_.x, screen_.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, screen_.x, screen_.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
    return image;
}

GlFrameStats GlRenderBackend::stats() const {
    GlFrameStats s = stats_;
    s.textureBytes += ui_->textureBytes();
    return s;
}

void GlRenderBackend::ResetStats() {
    stats_.drawCalls = 0;
}

}  // namespace platform::gl
