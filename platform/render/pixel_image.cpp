/*
 * Stores an image as one flat byte array, four bytes per pixel, and converts between that array,
 * float colours and PNG. Per-pixel access is bounds-checked, so a backend can pass SetPixel
 * coordinates outside the image and have them dropped. Reading back a render target is handed to
 * the current engine's backend.
 */
#include "platform/render/pixel_image.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render_pipeline.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {

PixelImage::PixelImage(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

glm::u8vec4 PixelImage::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::u8vec4(0);
    // Widening y first keeps the whole product in size_t. In an image 10 wide, (3, 2) gives (2 *
    // 10 + 3) * 4 = 92, its red byte.
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void PixelImage::SetPixel(int x, int y, glm::u8vec4 rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    for (int c = 0; c < 4; ++c) pixels_[i + c] = rgba[c];
}

void PixelImage::Fill(const glm::vec4& color) {
    const glm::u8vec4 c = ToRGBA8(color);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        for (int k = 0; k < 4; ++k) pixels_[i + k] = c[k];
    }
}

void PixelImage::ReadPixels(const RenderTexture& source, RectInt rect, int destX, int destY) {
    RenderPipeline::Of(Engine::Current()).backend().ReadPixels(source, rect, *this, destX, destY);
}

std::vector<std::uint8_t> PixelImage::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    if (width_ == 0 || height_ == 0) return out;
    // Our rows run bottom-up; PNG rows run top-down, so start at the last row with a negative
    // stride.
    const int stride = width_ * 4;
    // For a 2 x 3 image the stride is 8, so this points at byte 16 and the writer steps back to 8
    // and 0.
    const std::uint8_t* lastRow = pixels_.data() + static_cast<std::size_t>(height_ - 1) * stride;
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    // Failure looks the same to the caller as an image without pixels: an empty vector.
    if (!stbi_write_png_to_func(sink, &out, width_, height_, 4, lastRow, -stride)) out.clear();
    return out;
}

glm::u8vec4 ToRGBA8(const glm::vec4& color) {
    glm::u8vec4 out;
    for (int c = 0; c < 4; ++c) {
        // NaN needs its own test because clamp's comparisons are false for it and would let it
        // through to lround. 0.5 becomes 127.5 and rounds up to 128.
        const float v = std::isnan(color[c]) ? 0.0f : std::clamp(color[c], 0.0f, 1.0f);
        out[c] = static_cast<std::uint8_t>(std::lround(v * 255.0f));
    }
    return out;
}

}  // namespace platform
