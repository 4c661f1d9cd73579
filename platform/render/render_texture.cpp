/*
 * Applies the limits on a target's size and depth and forwards temporary requests and releases to
 * the current engine's pipeline.
 */
#include "platform/render/render_texture.h"

#include <algorithm>

#include "platform/render/render_pipeline.h"

namespace platform {

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depth_(std::max(depthBits, 0)) {}

RenderTextureRef RenderTexture::GetTemporary(int width, int height, int depthBits) {
    return RenderPipeline::Of(Engine::Current()).GetTemporary(width, height, depthBits);
}

void RenderTexture::ReleaseTemporary(const RenderTextureRef& texture) {
    // Without a current engine this does nothing, so a reference that outlives the engine can
    // still be released.
    if (RenderPipeline* pipeline = RenderPipeline::Current()) pipeline->ReleaseTemporary(texture);
}

}  // namespace platform
