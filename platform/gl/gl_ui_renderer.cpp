#include "platform/gl/gl_ui_renderer.h"

namespace platform::gl {

struct GlUiRenderer::Impl {};

GlUiRenderer::GlUiRenderer(const std::string& assetDir) : impl_(std::make_unique<Impl>()) {
    (void)assetDir;
}
GlUiRenderer::~GlUiRenderer() = default;

void GlUiRenderer::DrawWorldCanvases(const Camera&, const glm::mat4&, glm::ivec2, GlFrameStats&) {}
void GlUiRenderer::DrawScreenCanvases(glm::ivec2, GlFrameStats&) {}
std::size_t GlUiRenderer::textureBytes() const {
    return 0;
}

}  // namespace platform::gl
