#pragma once

#include <string>
#include <string_view>

#include "platform/gl/gl_api.h"

namespace platform::gl {

/// A linked shader program. The sources are written without a #version line; ShaderHeader()
/// is put in front of both. Owns the GL object: movable, not copyable; needs a current context
/// for its whole life.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure returns false, keeps no program and puts the driver's
    /// log, prefixed with `name`, into `error`.
    bool Build(std::string_view name, std::string_view vertexSource,
               std::string_view fragmentSource, std::string& error);
    /// Compiles and links, throwing std::runtime_error with the driver's log on failure
    /// (shaders are part of the program, so a failure is a programming error).
    void BuildOrThrow(std::string_view name, std::string_view vertexSource,
                      std::string_view fragmentSource);

    /// Makes this the current program.
    void Use() const { glUseProgram(id_); }
    /// Location of a uniform (-1 when the linker dropped it; GL ignores writes to -1).
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    /// The GL name (0 when not built).
    GLuint id() const { return id_; }

private:
    void Release();
    GLuint id_ = 0;
};

}  // namespace platform::gl
