/*
 * Turns a TrueType file into one texture of signed distance fields plus tables of glyph quads and
 * kerning, and measures text from those tables. The constructor does the whole job in order:
 * rasterise, pack, copy each glyph into one pixel array, compute its quad, tabulate kerning,
 * upload. The font data is then gone and the lookups only read what was stored. Glyph measures are
 * in em, so callers scale them by the font size.
 */
#include "platform/gl/gl_font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace platform::gl {

namespace {

// Pixels per em in the atlas, and the field's margin around the ink in atlas pixels: the
// outline (a tenth of the font size) and the smoothing of big titles fit well inside it.
constexpr float kEmPixels = 64.0f;
constexpr int kPadding = 12;
constexpr unsigned char kOnEdge = 128;
// Field units lost per atlas pixel: 128 / 12 is about 10.67, so the value falls from 128 on the
// outline to 0 at 12 pixels outside it, where the padding ends.
constexpr float kDistanceScale = static_cast<float>(kOnEdge) / static_cast<float>(kPadding);
constexpr int kAtlasWidth = 1024;
// Symbols beyond ASCII that texts may use: multiplication sign, bullet, ellipsis.
constexpr char32_t kExtraCodepoints[] = {0x00D7, 0x2022, 0x2026};

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read font file " + path);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (data.empty()) throw std::runtime_error("font file is empty: " + path);
    return data;
}

// One rasterised glyph before packing.
struct Raster {
    char32_t codepoint = 0;
    int width = 0;
    int height = 0;
    int xoff = 0;
    int yoff = 0;
    float advance = 0.0f;
    std::vector<unsigned char> pixels;
};

Raster Rasterise(const stbtt_fontinfo& info, float scale, char32_t codepoint) {
    Raster r;
    r.codepoint = codepoint;
    int advance = 0;
    int lsb = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(codepoint), &advance, &lsb);
    r.advance = static_cast<float>(advance) * scale / kEmPixels;
    unsigned char* sdf =
        stbtt_GetCodepointSDF(&info, scale, static_cast<int>(codepoint), kPadding, kOnEdge,
                              kDistanceScale, &r.width, &r.height, &r.xoff, &r.yoff);
    if (!sdf) {
        r.width = r.height = 0;  // a space: advance only
        return r;
    }
    r.pixels.assign(sdf, sdf + static_cast<std::size_t>(r.width) * r.height);
    stbtt_FreeSDF(sdf, nullptr);
    return r;
}

// Shelf packing, row by row; returns the top-left corner of each raster and the atlas height.
std::vector<glm::ivec2> Pack(const std::vector<Raster>& rasters, int& height) {
    std::vector<glm::ivec2> at(rasters.size());
    // One empty pixel around each raster keeps linear filtering from picking up a neighbour's
    // field.
    glm::ivec2 pen(1, 1);
    int rowHeight = 0;
    for (std::size_t i = 0; i < rasters.size(); ++i) {
        if (pen.x + rasters[i].width + 1 > kAtlasWidth) {
            pen = {1, pen.y + rowHeight + 1};
            rowHeight = 0;
        }
        at[i] = pen;
        pen.x += rasters[i].width + 1;
        rowHeight = std::max(rowHeight, rasters[i].height);
    }
    // Rounds the used height up to a multiple of 4: 201 becomes 204, while 200 stays 200.
    height = (pen.y + rowHeight + 1 + 3) / 4 * 4;
    return at;
}

// With yoff -40 and height 50, the quad runs from 10/64 em below the baseline to 40/64 em above
// it. uvMin belongs to quadMin, the bottom left corner, so its v is the larger one.
FontGlyph Place(const Raster& r, glm::ivec2 at, glm::ivec2 atlas) {
    FontGlyph g;
    g.advance = r.advance;
    if (r.width == 0) return g;
    g.hasInk = true;
    // stb gives the bitmap's top-left offset from the pen with y down; quads are y up.
    g.quadMin =
        glm::vec2(static_cast<float>(r.xoff), static_cast<float>(-(r.yoff + r.height))) / kEmPixels;
    g.quadMax =
        glm::vec2(static_cast<float>(r.xoff + r.width), static_cast<float>(-r.yoff)) / kEmPixels;
    const glm::vec2 size(atlas);
    // Row 0 of the upload is v = 0: the glyph's top row sits at its smaller v.
    g.uvMin = glm::vec2(static_cast<float>(at.x), static_cast<float>(at.y + r.height)) / size;
    g.uvMax = glm::vec2(static_cast<float>(at.x + r.width), static_cast<float>(at.y)) / size;
    return g;
}

}  // namespace

GlFont::GlFont(const std::string& ttfPath) {
    // stb keeps a pointer into this data rather than a copy, so every call that uses info has to
    // happen before the constructor returns.
    const std::vector<unsigned char> data = ReadFile(ttfPath);
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        throw std::runtime_error("not a TrueType font: " + ttfPath);
    }
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, kEmPixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float toEm = scale / kEmPixels;
    ascent_ = static_cast<float>(ascent) * toEm;
    descent_ = static_cast<float>(descent) * toEm;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * toEm;
    fieldReach_ = static_cast<float>(kPadding) / kEmPixels;

    std::vector<Raster> rasters;
    for (char32_t c = kFirst; c <= kLast; ++c) rasters.push_back(Rasterise(info, scale, c));
    for (char32_t c : kExtraCodepoints) {
        // Index 0 means the font has no glyph for the symbol; leaving it out lets Glyph fall back
        // to '?'.
        if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0) {
            rasters.push_back(Rasterise(info, scale, c));
        }
    }
    int height = 0;
    const std::vector<glm::ivec2> at = Pack(rasters, height);
    atlasSize_ = {kAtlasWidth, height};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasWidth) * height, 0);
    for (std::size_t i = 0; i < rasters.size(); ++i) {
        const Raster& r = rasters[i];
        for (int y = 0; y < r.height; ++y) {
            std::copy_n(
                r.pixels.begin() + static_cast<std::ptrdiff_t>(y) * r.width, r.width,
                pixels.begin() + static_cast<std::ptrdiff_t>(at[i].y + y) * kAtlasWidth + at[i].x);
        }
        const FontGlyph g = Place(r, at[i], atlasSize_);
        if (r.codepoint <= kLast) {
            ascii_[r.codepoint - kFirst] = g;
        } else {
            extras_.emplace_back(r.codepoint, g);
        }
    }
    // All 95 x 95 pairs are looked up now, because the font data does not outlive the constructor.
    asciiKerning_.resize(kAsciiCount * kAsciiCount);
    for (std::size_t a = 0; a < kAsciiCount; ++a) {
        for (std::size_t b = 0; b < kAsciiCount; ++b) {
            const int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a + kFirst),
                                                        static_cast<int>(b + kFirst));
            asciiKerning_[a * kAsciiCount + b] = static_cast<float>(k) * toEm;
        }
    }
    // Comes last: a throw inside the constructor skips the destructor, so a texture made before
    // one would leak.
    Upload(pixels);
}

GlFont::~GlFont() {
    if (texture_ != 0) glDeleteTextures(1, &texture_);
}

void GlFont::Upload(const std::vector<std::uint8_t>& pixels) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Pixels are single bytes, so rows are read tightly packed. The GL default of 4 is set again
    // below; a different value set by a caller is not kept.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_.x, atlasSize_.y, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
}

const FontGlyph& GlFont::Glyph(char32_t codepoint) const {
    if (codepoint >= kFirst && codepoint <= kLast) return ascii_[codepoint - kFirst];
    for (const auto& [c, g] : extras_) {
        if (c == codepoint) return g;
    }
    return ascii_['?' - kFirst];
}

float GlFont::Kerning(char32_t left, char32_t right) const {
    // LineWidth relies on this range check too: its initial previous of 0 lies below kFirst, so
    // the first character of a line gets no kerning.
    if (left < kFirst || left > kLast || right < kFirst || right > kLast) return 0.0f;
    return asciiKerning_[(left - kFirst) * kAsciiCount + (right - kFirst)];
}

float GlFont::FieldEdge(float emOutside) const {
    // For an outline of 0.1 em, 0.1 * 64 is 6.4 pixels, which costs about 68 units, and (128 - 68)
    // / 255 gives about 0.23. Beyond fieldReach() the clamp holds the result at 0.
    const float value = static_cast<float>(kOnEdge) - emOutside * kEmPixels * kDistanceScale;
    return std::clamp(value / 255.0f, 0.0f, 1.0f);
}

float GlFont::LineWidth(std::string_view line) const {
    float width = 0.0f;
    char32_t previous = 0;
    for (std::size_t i = 0; i < line.size();) {
        const char32_t c = NextCodepoint(line, i);
        width += Kerning(previous, c) + Glyph(c).advance;
        previous = c;
    }
    return width;
}

// Needs i below text.size(), as the lead byte is read unchecked. At least one byte is consumed
// even on malformed input, so loops such as the one in LineWidth end.
char32_t NextCodepoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    const int extra = (lead >> 5) == 0x6    ? 1
                      : (lead >> 4) == 0xE  ? 2
                      : (lead >> 3) == 0x1E ? 3
                                            : -1;
    // The sign test comes first, as -1 cast to an unsigned size would be huge. A cut-off sequence
    // consumes its lead byte only.
    if (extra < 0 || i + static_cast<std::size_t>(extra) > text.size()) return U'?';
    // Keeps the payload bits of the lead byte. For 0xC3 0x97, extra is 1, the mask 0x1F leaves 3,
    // and (3 << 6) | 0x17 gives 0xD7, the multiplication sign.
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i]);
        // A broken sequence ends here; its next byte starts the next code point.
        if ((next & 0xC0) != 0x80) return U'?';
        c = (c << 6) | (next & 0x3F);
        ++i;
    }
    return c;
}

}  // namespace platform::gl
