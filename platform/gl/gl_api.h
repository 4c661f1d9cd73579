// The one include of the OpenGL API. Everything under platform/gl/ keeps to the calls and the
// shading language that OpenGL ES 3.0 (WebGL 2) also has, so the web build runs the same code.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform::gl {

/// First lines of every shader: GLSL 3.30 core on the desktop, GLSL ES 3.00 on the web, where
/// floats also need a precision.
inline const char* ShaderHeader() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

}  // namespace platform::gl
