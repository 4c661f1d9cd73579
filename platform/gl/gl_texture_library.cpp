/*
 * Paints small grey textures on the CPU, uploads them with mipmaps and remembers them by name.
 * Find searches the entries already made and calls Make on a miss, which looks up a painter
 * function in a fixed table and evaluates it for each texel. The library owns the GL names it
 * returns and deletes them in its destructor, so callers must not delete them.
 */
#include "platform/gl/gl_texture_library.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace platform::gl {
namespace {

constexpr int kSize = 64;

// Brightness of a texel at (u, v) in [0, 1) for each painted texture.
float Band(float, float v) {
    // Two soft-edged bands per tile: the belt shows movement without hard aliasing.
    const float s = std::sin(v * 2.0f * 3.14159265f * 2.0f);
    // Multiplying the sine by 3 before clamping flattens the bands and leaves short ramps between
    // them. Brightness runs from 0.78 (v = 0.375) to 1 (v = 0.125), and the sine is zero at both
    // ends of the tile, so repeats join smoothly.
    return 0.89f + 0.11f * std::clamp(s * 3.0f, -1.0f, 1.0f);
}
float Checker(float u, float v) {
    return ((u < 0.5f) != (v < 0.5f)) ? 0.78f : 1.0f;
}
float Grid(float u, float v) {
    // At 1.5 texels, only the outermost texel centre (0.5/64) falls inside the line; the next, at
    // 1.5/64, does not. Repeated tiles therefore show lines two texels wide.
    const float line = 1.5f / kSize;
    const bool onLine = u < line || u > 1.0f - line || v < line || v > 1.0f - line;
    return onLine ? 0.62f : 1.0f;
}

using Painter = float (*)(float, float);

struct Painted {
    std::string_view name;
    Painter paint;
};

constexpr std::array<Painted, 4> kPainted = {{
    {"band", Band},
    {"stripes", Band},
    {"checker", Checker},
    {"grid", Grid},
}};

Painter PainterOf(std::string_view name) {
    for (const Painted& p : kPainted) {
        if (p.name == name) return p.paint;
    }
    return nullptr;
}

}  // namespace

GlTextureLibrary::~GlTextureLibrary() {
    for (Entry& e : entries_) glDeleteTextures(1, &e.texture);
    // Deleting texture 0 is ignored by GL, so unknown names and a white texture never made need no
    // check.
    glDeleteTextures(1, &white_);
}

GLuint GlTextureLibrary::White() {
    if (white_ != 0) return white_;
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    bytes_ += 4;
    return white_;
}

bool GlTextureLibrary::Knows(std::string_view name) {
    return PainterOf(name) != nullptr;
}

GLuint GlTextureLibrary::Find(std::string_view name) {
    if (name.empty()) return 0;
    for (const Entry& e : entries_) {
        if (e.name == name) return e.texture;
    }
    return Make(name);
}

// Call only after Find has missed, since this appends an entry without looking for an existing
// one.
GLuint GlTextureLibrary::Make(std::string_view name) {
    // Unknown names are remembered too (as 0), so they are not looked up again and again.
    const Painter paint = PainterOf(name);
    GLuint texture = 0;
    if (paint) {
        std::vector<std::uint8_t> texels(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // The half texel samples at texel centres, which keeps u and v strictly between 0
                // and 1.
                const float value = paint((x + 0.5f) / kSize, (y + 0.5f) / kSize);
                // Rounds rather than truncates: 0.78 becomes 199, not 198.
                const auto grey = static_cast<std::uint8_t>(std::lround(value * 255.0f));
                std::uint8_t* t = &texels[static_cast<std::size_t>(y * kSize + x) * 4];
                t[0] = t[1] = t[2] = grey;
                t[3] = 255;
            }
        }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        // Must follow the upload, as the smaller levels are computed from level 0.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Multiplying before dividing keeps the integer result close: 16384 bytes become 21845.
        bytes_ += kSize * kSize * 4 * 4 / 3;  // the mip chain adds a third
    }
    entries_.push_back({std::string(name), texture});
    return texture;
}

}  // namespace platform::gl
