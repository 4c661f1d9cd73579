#pragma once

#include <string>

namespace platform::gl {

/// Shader sources of the 3D scene, written without a #version line (GlProgram adds it) in
/// GLSL that maps line by line to GLSL ES 3.00.
///
/// The meshes are low-poly, so the sun and ambient light them per vertex and the fragment
/// shaders are short: a software rasterizer shades every pixel on the CPU. No shader discards, as a
/// draw whose shader can discard loses the early depth test there; opaque and blended meshes have
/// programs of their own, each with and without the texture fetch (most items are untextured).
struct GlSceneShaders {
    /// Meshes drawn instanced: per-vertex position, normal and uv; per-instance model matrix,
    /// colour, texture offset and scale, and flags (unlit). Lights each vertex with the sun
    /// and a hemisphere ambient on the side that faces the eye, and hands on the normal and
    /// the way to the eye.
    static std::string MeshVertex();
    /// The vertex light and a touch of rim light on the colour, times the texture when
    /// `textured`; when `blended`, faces turned away from the eye blend in at no opacity.
    static std::string MeshFragment(bool textured, bool blended);
    /// A full-screen triangle made from gl_VertexID, on the far plane: drawn after the opaque
    /// scene with a LEQUAL depth test, it shades only the pixels nothing covers.
    static std::string SkyVertex();
    /// The vertical sky gradient from the horizon colour at the bottom to the top colour.
    static std::string SkyFragment();
    /// Camera-facing quads made from gl_VertexID and per-instance centre, size and colour.
    static std::string BillboardVertex();
    /// A soft round spot.
    static std::string BillboardFragment();
};

}  // namespace platform::gl
