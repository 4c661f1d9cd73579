/*
 * Compiles a vertex and a fragment shader, links them and holds the resulting GL program. Build
 * works on local names and stores the program only after linking succeeds, so the object holds
 * either a usable program or 0. Failures come back as text that BuildOrThrow turns into an
 * exception.
 */
#include "platform/gl/gl_program.h"

#include <stdexcept>
#include <utility>

namespace platform::gl {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one character, so there is storage to point at even when the driver reports no log.
    std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return log;
}

// Compiles one stage; 0 (and the log in `error`) on failure.
GLuint Compile(GLenum stage, std::string_view source, std::string& error) {
    // The header goes first because GLSL wants #version ahead of everything but comments and blank
    // space.
    const std::string text = std::string(ShaderHeader()) + std::string(source);
    const GLuint shader = glCreateShader(stage);
    const char* ptr = text.c_str();
    glShaderSource(shader, 1, &ptr, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
            InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    Release();
}

// Leaves 0 in the source, so its destructor deletes nothing.
GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        Release();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void GlProgram::Release() {
    if (id_ != 0) glDeleteProgram(id_);
    id_ = 0;
}

bool GlProgram::Build(std::string_view name, std::string_view vertexSource,
                      std::string_view fragmentSource, std::string& error) {
    // The old program goes before compiling starts, so a failed rebuild leaves none to fall back
    // on.
    Release();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (!vs || !fs) {
        // Only the vertex shader can be left over here, since Compile deletes a shader that fails.
        if (vs) glDeleteShader(vs);
        error = std::string(name) + ": " + error;
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion; GL frees it along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(name) + ": link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    return true;
}

void GlProgram::BuildOrThrow(std::string_view name, std::string_view vertexSource,
                             std::string_view fragmentSource) {
    std::string error;
    if (!Build(name, vertexSource, fragmentSource, error)) throw std::runtime_error(error);
}

}  // namespace platform::gl
