/*
 * Builds the GLSL text for the scene's meshes, sky and billboards as plain strings, with no GL
 * calls and no state. The mesh vertex shader is joined from three pieces, while the mesh fragment
 * shader is one text whose preprocessor branches are switched by defines put in front. The two
 * stages of a pair meet through the names and types of their out and in variables, so a change to
 * one needs the same change in the other.
 */
#include "platform/gl/gl_scene_shaders.h"

#include <string>

namespace platform::gl {

namespace {

// The sun and a hemisphere ambient, for a normal.
constexpr const char* kLighting = R"(
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uViewPosition;
uniform vec3 uViewForward;
uniform float uOrthographic;
vec3 Light(vec3 n) {
    float sun = max(dot(n, uSunDirection), 0.0);
    return mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * sun;
}
)";

// Locations 3 to 6 carry the model matrix as four columns. For a scale of (2, 1, 1) the cofactor
// columns are (1,0,0), (0,2,0) and (0,0,2), so the normal (1,1,0) becomes (1,2,0), still at right
// angles to the stretched edge (2,-1,0). A mirroring matrix has a negative determinant, which
// would turn the normals inward; the handedness sign undoes that. The result is not unit length,
// so main() normalizes it.
constexpr const char* kMeshVertexHead = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvTransform;
layout(location = 9) in vec4 aFlags;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
// The cofactor matrix turns normals right under any scale, without an inverse.
vec3 WorldNormal() {
    vec3 c0 = aModel0.xyz;
    vec3 c1 = aModel1.xyz;
    vec3 c2 = aModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float handedness = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    return cofactor * aNormal * handedness;
}
)";

// The light changes slowly over a low-poly face and is lit per vertex; the rim changes fast
// where a large face is seen at a grazing angle, so the vertex hands on the normal and the
// way to the eye, which interpolate exactly, for the pixel to finish it.
constexpr const char* kMeshVertexMain = R"(
out vec3 vNormal;
out vec3 vToEye;
out vec3 vLight;
out float vRimStrength;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vec3 n = normalize(WorldNormal());
    vec3 toEye = uOrthographic > 0.5 ? -uViewForward : uViewPosition - world.xyz;
    // Seen from behind (a plane from below): light the side we look at.
    vec3 lit = dot(n, toEye) < -0.25 * length(toEye) ? -n : n;
    // Unlit items keep their colour: light 1, no rim.
    bool unlit = aFlags.x > 0.5;
    vLight = unlit ? vec3(1.0) : Light(lit);
    vRimStrength = unlit ? 0.0 : 0.12;
    vNormal = n;
    vToEye = toEye;
    vUv = aUv * aUvTransform.zw + aUvTransform.xy;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Interpolated normals lose their unit length, so the cosine is divided by both lengths, with
// 1e-12 keeping a zero vector from dividing by zero. The cubed rim stays near the silhouette:
// facing 0 adds the full 0.12, facing 0.5 only 0.015.
constexpr const char* kMeshFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
in vec3 vToEye;
in vec3 vLight;
in float vRimStrength;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
    // The cosine between the normal and the way to the eye.
    float facing = dot(vNormal, vToEye) *
                   inversesqrt(max(dot(vNormal, vNormal) * dot(vToEye, vToEye), 1e-12));
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
#else
    vec4 base = vColor;
#endif
#ifdef BLENDED
    // Blended shapes show only their near side: their far faces, drawn in no particular
    // order without depth writes, would otherwise paint over the near ones. They blend in at
    // no opacity rather than being discarded, which would cost the early depth test.
    base.a *= step(0.0, facing);
#endif
    // The side we look at is lit; grazing pixels at a round silhouette keep their side, so
    // edges do not flicker.
    float rim = 1.0 - clamp(facing < -0.25 ? -facing : facing, 0.0, 1.0);
    vec3 lit = base.rgb * vLight + vec3(rim * rim * rim * vRimStrength);
    fragColor = vec4(min(lit, vec3(1.0)), base.a);
}
)";

}  // namespace

std::string GlSceneShaders::MeshVertex() {
    // The lighting piece must come before the main piece, which uses its Light() and view
    // uniforms: GLSL wants names declared before use.
    return std::string(kMeshVertexHead) + kLighting + kMeshVertexMain;
}

std::string GlSceneShaders::MeshFragment(bool textured, bool blended) {
    // The defines must precede the #ifdef lines they switch, each on a line of its own. Without
    // TEXTURED the program has no uTexture uniform at all.
    std::string defines;
    if (textured) defines += "#define TEXTURED\n";
    if (blended) defines += "#define BLENDED\n";
    return defines + kMeshFragment;
}

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), which covers the whole screen without a
// diagonal seam. The height is 0 at the bottom and reaches 1 at the top edge; the rest is clipped.
// Setting z equal to w gives depth 1.
std::string GlSceneShaders::SkyVertex() {
    return R"(
out float vHeight;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

std::string GlSceneShaders::SkyFragment() {
    return R"(
in float vHeight;
uniform vec4 uSkyTop;
uniform vec4 uSkyHorizon;
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, clamp(vHeight, 0.0, 1.0));
    fragColor = mix(uSkyHorizon, uSkyTop, t);
}
)";
}

// Vertex ids 0 to 3 give the corners in triangle strip order. The w of the centre is the full
// side, hence the half: with unit camera axes, 2 reaches 1 to each side.
std::string GlSceneShaders::BillboardVertex() {
    return R"(
layout(location = 1) in vec4 aCentre;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    vec3 world = aCentre.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * (aCentre.w * 0.5);
    vCorner = corner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";
}

// Opacity is full up to 0.45 from the centre, half at 0.725 and zero from 1, where the circle
// touches the quad's sides.
std::string GlSceneShaders::BillboardFragment() {
    return R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
// The corners blend in at no opacity; a discard would cost the early depth test.
void main() {
    float fade = 1.0 - smoothstep(0.45, 1.0, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * fade);
}
)";
}

}  // namespace platform::gl
