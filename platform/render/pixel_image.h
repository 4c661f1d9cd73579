#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace platform {

class RenderTexture;

/// Rectangle of whole pixels, origin at the bottom left.
struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// A CPU image of RGBA8 pixels, bottom row first (the order pixels are read from a target).
class PixelImage {
public:
    PixelImage() = default;
    /// Makes a transparent black image; negative sizes count as 0.
    PixelImage(int width, int height);

    /// Width in pixels.
    int width() const { return width_; }
    /// Height in pixels.
    int height() const { return height_; }
    /// Raw pixels, 4 bytes per pixel (R, G, B, A), bottom row first.
    std::span<const std::uint8_t> pixels() const { return pixels_; }
    std::span<std::uint8_t> pixels() { return pixels_; }

    /// The pixel at (x, y); transparent black outside the image.
    glm::u8vec4 GetPixel(int x, int y) const;
    /// Sets the pixel at (x, y); ignored outside the image.
    void SetPixel(int x, int y, glm::u8vec4 rgba);
    /// Fills every pixel with a colour given as floats in [0, 1].
    void Fill(const glm::vec4& color);

    /// Copies a rectangle of a render target (as last rendered) into this image at
    /// (destX, destY) through the running engine's render backend; parts outside either image
    /// are skipped.
    void ReadPixels(const RenderTexture& source, RectInt rect, int destX = 0, int destY = 0);

    /// The image as a PNG file (top row first in the file, as viewers expect); empty for an
    /// image without pixels.
    std::vector<std::uint8_t> EncodeToPNG() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

/// Converts a colour in [0, 1] floats to RGBA8 (clamped, rounded).
glm::u8vec4 ToRGBA8(const glm::vec4& color);

}  // namespace platform
