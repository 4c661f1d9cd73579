#include "platform/gl/gl_scene_shaders.h"

namespace platform::gl {

const char* GlSceneShaders::MeshVertex() {
    return R"(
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
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec2 vFlags;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix turns normals right under any scale, without an inverse.
    vec3 c0 = aModel0.xyz;
    vec3 c1 = aModel1.xyz;
    vec3 c2 = aModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float handedness = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    vNormal = cofactor * aNormal * handedness;
    vWorld = world.xyz;
    vUv = aUv * aUvTransform.zw + aUvTransform.xy;
    vColor = aColor;
    vFlags = aFlags.xy;
    gl_Position = uViewProjection * world;
}
)";
}

const char* GlSceneShaders::MeshFragment() {
    return R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec2 vFlags;
uniform sampler2D uTexture;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uViewPosition;
uniform vec3 uViewForward;
uniform float uOrthographic;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uOrthographic > 0.5 ? -uViewForward : normalize(uViewPosition - vWorld);
    // Blended shapes show only their near side: their far faces, drawn in no particular
    // order without depth writes, would otherwise paint over the near ones.
    if (vFlags.y > 0.5 && dot(n, toEye) < 0.0) discard;
    vec4 base = vColor * texture(uTexture, vUv);
    if (vFlags.x > 0.5) {
        fragColor = base;
        return;
    }
    // Seen from behind (a plane from below): light the side we look at. Grazing pixels at a
    // round silhouette keep their normal, so edges do not flicker.
    if (dot(n, toEye) < -0.25) n = -n;
    float sun = max(dot(n, uSunDirection), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0) * 0.12;
    vec3 lit = base.rgb * (ambient + uSunColor * sun) + vec3(rim);
    fragColor = vec4(min(lit, vec3(1.0)), base.a);
}
)";
}

const char* GlSceneShaders::SkyVertex() {
    return R"(
out float vHeight;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
}

const char* GlSceneShaders::SkyFragment() {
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

const char* GlSceneShaders::BillboardVertex() {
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

const char* GlSceneShaders::BillboardFragment() {
    return R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float fade = 1.0 - smoothstep(0.45, 1.0, length(vCorner));
    float alpha = vColor.a * fade;
    if (alpha < 0.004) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";
}

}  // namespace platform::gl
