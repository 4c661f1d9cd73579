#pragma once

namespace platform::gl {

/// Shader sources of the 3D scene, written without a #version line (GlProgram adds it) in
/// GLSL that maps line by line to GLSL ES 3.00.
struct GlSceneShaders {
    /// Meshes drawn instanced: per-vertex position, normal and uv; per-instance model matrix,
    /// colour, texture offset and scale, and flags (unlit; blended, which drops far faces).
    static const char* MeshVertex();
    /// Sun, hemisphere ambient and a touch of rim light on the textured colour (untextured
    /// items get a white texture).
    static const char* MeshFragment();
    /// A full-screen triangle made from gl_VertexID.
    static const char* SkyVertex();
    /// The vertical sky gradient from the horizon colour at the bottom to the top colour.
    static const char* SkyFragment();
    /// Camera-facing quads made from gl_VertexID and per-instance centre, size and colour.
    static const char* BillboardVertex();
    /// A soft round spot.
    static const char* BillboardFragment();
};

}  // namespace platform::gl
