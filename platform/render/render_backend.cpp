/*
 * Imitates rendering on the CPU: a camera render fills the target's host pixels with one colour,
 * and ReadPixels copies from those same pixels into an image. A new target has an empty pixel
 * buffer, which RenderCamera sizes, so a read may come before there is anything to copy.
 */
#include "platform/render/render_backend.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/render_texture.h"

namespace platform {

void HeadlessRenderBackend::RenderCamera(Camera& camera) {
    // Counted before the target check, so renders to the screen are included.
    ++renderCount_;
    const RenderTextureRef& target = camera.targetTexture();
    if (!target) return;
    auto& pixels = target->hostPixels();
    pixels.resize(static_cast<std::size_t>(target->width()) * target->height() * 4);
    const glm::u8vec4 c = ToRGBA8(camera.backgroundColor());
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        for (int k = 0; k < 4; ++k) pixels[i + k] = c[k];
    }
}

void HeadlessRenderBackend::ReadPixels(const RenderTexture& source, RectInt rect, PixelImage& dest,
                                       int destX, int destY) {
    const auto& pixels = source.hostPixels();
    for (int row = 0; row < rect.height; ++row) {
        const int sy = rect.y + row;
        if (sy < 0 || sy >= source.height()) continue;
        for (int col = 0; col < rect.width; ++col) {
            const int sx = rect.x + col;
            if (sx < 0 || sx >= source.width()) continue;
            glm::u8vec4 c(0);
            const std::size_t i = (static_cast<std::size_t>(sy) * source.width() + sx) * 4;
            // With an empty buffer the destination pixel is overwritten with zeros rather than
            // left as it was.
            if (i + 3 < pixels.size()) c = {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
            dest.SetPixel(destX + col, destY + row, c);
        }
    }
}

}  // namespace platform
