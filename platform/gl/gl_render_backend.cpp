/*
 * Draws cameras and overlays by handing the work to three helpers: one for framebuffers, one for
 * the 3D scene and one for canvases. RenderCamera binds the target first, because the size it gets
 * back sets the viewport and the projection of both scene and world canvases. The default
 * framebuffer's size comes from SetScreenSize rather than from GL, so that call has to follow a
 * window resize. Both renderers are handed the same stats record, whose draw count runs on until
 * ResetStats.
 */
#include "platform/gl/gl_render_backend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_render_target.h"
#include "platform/gl/gl_scene_renderer.h"
#include "platform/gl/gl_ui_renderer.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"

namespace platform::gl {

namespace {

// The window asks for a depth buffer; a target has one when it asks for depth bits.
bool HasDepth(const Camera& camera) {
    const RenderTextureRef& target = camera.targetTexture();
    return !target || target->depth() > 0;
}

}  // namespace

std::string DefaultAssetDir() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("RUNNER_ASSET_DIR"); dir && *dir) return dir;
    return RUNNER_ASSET_DIR;
}

GlRenderBackend::GlRenderBackend(const std::string& assetDir)
    : targets_(std::make_unique<GlRenderTargets>()),
      scene_(std::make_unique<GlSceneRenderer>()),
      ui_(std::make_unique<GlUiRenderer>(assetDir)) {
    readScratch_.reserve(256 * 4);
}

GlRenderBackend::~GlRenderBackend() = default;

void GlRenderBackend::SetScreenSize(glm::ivec2 pixels) {
    // Zero sides become 1, so (0, 720) turns into (1, 720) and no later size is empty.
    screen_ = glm::max(pixels, glm::ivec2(1));
}

glm::ivec2 GlRenderBackend::BindTarget(const Camera& camera) {
    if (const RenderTextureRef& target = camera.targetTexture()) return targets_->Bind(*target);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return screen_;
}

void GlRenderBackend::RenderCamera(Camera& camera) {
    // A camera that draws nothing and clears nothing (the touch camera) costs nothing.
    if (camera.cullingMask() == 0 && camera.clearFlags() == CameraClear::Nothing) return;
    const glm::ivec2 size = BindTarget(camera);
    glViewport(0, 0, size.x, size.y);
    scene_->Draw(camera, size, stats_, HasDepth(camera));
    if (camera.cullingMask() == 0) return;

    // World canvases (door numbers, health bars) are hidden by the scene in front of them but
    // do not hide each other.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.75, where the
    // colour factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui_->DrawWorldCanvases(camera, ViewProjectionFor(camera, size), size, stats_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::ReadPixels(const RenderTexture& source, RectInt rect, PixelImage& dest,
                                 int destX, int destY) {
    const GlRenderTarget* target = targets_->Find(source);
    if (!target || target->framebuffer == 0) {
        HeadlessRenderBackend().ReadPixels(source, rect, dest, destX, destY);
        return;
    }
    // Clip the rectangle to the source, then to the destination.
    int x0 = std::max({rect.x, 0, rect.x - destX});
    // The last term is the source row that lands on destination row 0. With rect.y 10 and destY
    // -3, reading starts at row 13, and dy below becomes -3 + 3 = 0.
    int y0 = std::max({rect.y, 0, rect.y - destY});
    // Clips to the size last rendered, which the texture may since have changed. The last term is
    // the source column just past the destination's right edge.
    int x1 = std::min({rect.x + rect.width, target->size.x, rect.x + dest.width() - destX});
    int y1 = std::min({rect.y + rect.height, target->size.y, rect.y + dest.height() - destY});
    if (x1 <= x0 || y1 <= y0) return;
    const int w = x1 - x0;
    const int h = y1 - y0;
    readScratch_.resize(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    // Keeps rows tightly packed, as rowBytes assumes; an alignment of 8 would pad a 3-pixel row
    // from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readScratch_.data());
    const auto rowBytes = static_cast<std::size_t>(w) * 4;
    for (int row = 0; row < h; ++row) {
        const int dx = destX + (x0 - rect.x);
        const int dy = destY + (y0 - rect.y) + row;
        std::uint8_t* out =
            dest.pixels().data() + (static_cast<std::size_t>(dy) * dest.width() + dx) * 4;
        std::memcpy(out, readScratch_.data() + row * rowBytes, rowBytes);
    }
}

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
    s.meshBytes = scene_->meshBytes();
    s.textureBytes = scene_->textureBytes() + targets_->bytes() + ui_->textureBytes();
    return s;
}

void GlRenderBackend::ResetStats() {
    // The byte totals need no reset, because stats() asks the helpers for them anew.
    stats_.drawCalls = 0;
}

}  // namespace platform::gl
