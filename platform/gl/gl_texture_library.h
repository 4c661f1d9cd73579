#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/gl_api.h"

namespace platform::gl {

/// The game's textures, painted in code the first time a material names them: "band" and
/// "stripes" (bands across v, for the scrolling belt), "checker" and "grid". They are light
/// greys and whites, so the material colour tints them. Unknown names have no texture and
/// draw untextured. Needs a current GL context for its whole life.
class GlTextureLibrary {
public:
    GlTextureLibrary() = default;
    ~GlTextureLibrary();
    GlTextureLibrary(const GlTextureLibrary&) = delete;
    GlTextureLibrary& operator=(const GlTextureLibrary&) = delete;

    /// The texture for a name (made on first use); 0 for "" and unknown names.
    GLuint Find(std::string_view name);
    /// A 1x1 white texture, bound for untextured items (made on first use).
    GLuint White();
    /// Bytes of the textures made so far (with their mipmaps).
    std::size_t bytes() const { return bytes_; }
    /// True when `name` is one of the textures painted here.
    static bool Knows(std::string_view name);

private:
    struct Entry {
        std::string name;
        GLuint texture = 0;
    };
    GLuint Make(std::string_view name);

    std::vector<Entry> entries_;
    GLuint white_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace platform::gl
