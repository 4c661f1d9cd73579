#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gl/gl_api.h"

namespace platform::gl {

/// One glyph of the atlas. Sizes are in em (multiply by the font size); the quad is placed from
/// the pen on the baseline, y up, and includes the distance field's margin around the ink.
struct FontGlyph {
    glm::vec2 quadMin{0.0f};
    glm::vec2 quadMax{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    float advance = 0.0f;
    bool hasInk = false;
};

/// The game's font as a signed-distance-field atlas in a one-channel texture: printable ASCII
/// and the few symbols the game shows, rasterised once with stb_truetype at a large size so it
/// stays sharp from small labels to big titles under linear filtering. The field stores 0.5 on
/// the outline of the ink and falls to 0 at `fieldReach()` em outside it, so a shader can draw
/// the ink and an outline around it from one sample. Needs a current GL context for its life.
class GlFont {
public:
    /// Reads and rasterises the TrueType file; throws std::runtime_error naming the file when
    /// it cannot be read or parsed.
    explicit GlFont(const std::string& ttfPath);
    ~GlFont();
    GlFont(const GlFont&) = delete;
    GlFont& operator=(const GlFont&) = delete;

    /// The glyph of a code point; code points the atlas lacks show as '?'.
    const FontGlyph& Glyph(char32_t codepoint) const;
    /// Extra advance (em, usually negative) between two neighbouring code points.
    float Kerning(char32_t left, char32_t right) const;
    /// Width in em of one line of UTF-8 text (no line breaks inside).
    float LineWidth(std::string_view line) const;

    /// Height above the baseline of the tallest letters, in em.
    float ascent() const { return ascent_; }
    /// Depth below the baseline (negative), in em.
    float descent() const { return descent_; }
    /// Distance between the baselines of two lines, in em.
    float lineHeight() const { return lineHeight_; }
    /// How far outside the ink the distance field reaches, in em.
    float fieldReach() const { return fieldReach_; }
    /// The field's value (as the shader samples it, 0 to 1) at `emOutside` em outside the ink:
    /// the threshold that draws an outline of that width.
    float FieldEdge(float emOutside) const;

    /// The atlas texture (GL_R8, linear filtering).
    GLuint texture() const { return texture_; }
    /// Atlas size in pixels.
    glm::ivec2 atlasSize() const { return atlasSize_; }
    /// Bytes the atlas texture holds.
    std::size_t textureBytes() const {
        return static_cast<std::size_t>(atlasSize_.x) * static_cast<std::size_t>(atlasSize_.y);
    }

private:
    static constexpr char32_t kFirst = 32;
    static constexpr char32_t kLast = 126;
    static constexpr std::size_t kAsciiCount = kLast - kFirst + 1;

    void Upload(const std::vector<std::uint8_t>& pixels);

    std::array<FontGlyph, kAsciiCount> ascii_{};
    std::vector<std::pair<char32_t, FontGlyph>> extras_;
    std::vector<float> asciiKerning_;  // kAsciiCount x kAsciiCount, left-major
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineHeight_ = 0.0f;
    float fieldReach_ = 0.0f;
    glm::ivec2 atlasSize_{0};
    GLuint texture_ = 0;
};

/// Decodes the UTF-8 code point at `i` and moves `i` past it; malformed bytes read as '?'.
char32_t NextCodepoint(std::string_view text, std::size_t& i);

}  // namespace platform::gl
