// Screenshots as a viewer reads them: decoded PNGs with pixel counts by colour and the sharp
// edges of text, for the window and GPU tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace testsupport {

/// A decoded PNG, top row first, with the region tests a viewer makes at a glance: regions are
/// pixel rectangles (min inclusive, max exclusive, top-left origin), or fractions of the picture
/// through Region().
struct Picture {
    explicit Picture(const std::filesystem::path& file) {
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
        if (data) pixels.assign(data, data + 4 * width * height);
        stbi_image_free(data);
    }
    struct Rgb {
        int r, g, b;
    };
    Rgb At(int x, int y) const {
        const std::size_t i = 4 * (static_cast<std::size_t>(y) * width + x);
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Distinct colours over a sparse sample: a cleared picture has one.
    int Colours() const {
        std::vector<std::uint32_t> seen;
        for (std::size_t i = 0; i + 3 < pixels.size() && seen.size() < 64; i += 4 * 97) {
            std::uint32_t c;
            std::memcpy(&c, pixels.data() + i, 4);
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
        }
        return static_cast<int>(seen.size());
    }
    // Pixels of a region (in pixels, top-left origin) for which `match` holds.
    template <class Match>
    int Count(glm::ivec2 min, glm::ivec2 max, Match match) const {
        int n = 0;
        for (int y = std::max(min.y, 0); y < std::min(max.y, height); ++y) {
            for (int x = std::max(min.x, 0); x < std::min(max.x, width); ++x)
                n += match(At(x, y)) ? 1 : 0;
        }
        return n;
    }
    // Neighbours across a region whose brightness differs by more than half the range: the
    // light ink against the dark outline of a text.
    int SharpEdges(glm::ivec2 min, glm::ivec2 max) const {
        auto light = [](Rgb c) { return (c.r * 3 + c.g * 6 + c.b) / 10; };
        int n = 0;
        for (int y = std::max(min.y, 0); y < std::min(max.y, height); ++y) {
            for (int x = std::max(min.x, 0); x + 1 < std::min(max.x, width); ++x)
                n += std::abs(light(At(x, y)) - light(At(x + 1, y))) > 128 ? 1 : 0;
        }
        return n;
    }

    /// The pixel rectangle of a region given as fractions: x from the left, y from the top.
    std::pair<glm::ivec2, glm::ivec2> Region(float x0, float y0, float x1, float y1) const {
        return {{int(x0 * width), int(y0 * height)}, {int(x1 * width), int(y1 * height)}};
    }

    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

}  // namespace testsupport
