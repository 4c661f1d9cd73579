/*
 * Maps sprite names to looks and supplies the GLSL that draws them. A name runs through an ordered
 * list of tests, and the first match decides the shape, colour, corner radius, shadow and letter;
 * button and icon names get their colour from tables. The shader then receives the shape as an
 * integer, so the numbers in SpriteColor must stay equal to the SpriteShape values. Lookups work
 * on string views and keep no state.
 */
#include "platform/gl/gl_sprites.h"

#include <array>
#include <string_view>

namespace platform::gl {

namespace {

struct NamedColor {
    std::string_view name;
    glm::vec4 color;
};

// A name is searched for these words anywhere in it, and when several occur the one furthest down
// the table wins.
constexpr std::array<NamedColor, 8> kButtonColors{{
    {"blue", {0.25f, 0.55f, 1.0f, 1.0f}},
    {"green", {0.3f, 0.8f, 0.35f, 1.0f}},
    {"orange", {1.0f, 0.6f, 0.15f, 1.0f}},
    {"red", {0.95f, 0.3f, 0.3f, 1.0f}},
    {"yellow", {1.0f, 0.85f, 0.2f, 1.0f}},
    {"purple", {0.65f, 0.4f, 0.95f, 1.0f}},
    {"pink", {1.0f, 0.45f, 0.7f, 1.0f}},
    {"grey", {0.6f, 0.62f, 0.66f, 1.0f}},
}};

// Icons get a colour of their own from their name, so neighbouring icons differ.
constexpr std::array<glm::vec4, 6> kIconColors{{
    {0.3f, 0.6f, 1.0f, 1.0f},
    {1.0f, 0.55f, 0.2f, 1.0f},
    {0.4f, 0.85f, 0.4f, 1.0f},
    {0.85f, 0.4f, 0.9f, 1.0f},
    {1.0f, 0.8f, 0.2f, 1.0f},
    {0.95f, 0.35f, 0.4f, 1.0f},
}};

// Entries must be lower case, because EqualsNoCase folds only the name it compares with them.
constexpr std::array<std::string_view, 6> kWeaponNames{"knife",  "star", "axe",
                                                       "pistol", "bomb", "gun"};

bool StartsWith(std::string_view s, std::string_view prefix) {
    // substr stops at the end of a shorter name, which then simply compares unequal.
    return s.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Lower-case ASCII comparison of whole names without allocating.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Equal sizes also keep the index into b within range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only a is folded, so b has to be lower case already: "Axe" matches "axe", but not the
        // other way round.
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

bool IsIcon(std::string_view name) {
    // The prefixes are case-sensitive, while weapon names must match as a whole in any case:
    // "Pistol" is an icon, "pistol2" is not.
    if (StartsWith(name, "icon") || StartsWith(name, "Icon") || StartsWith(name, "Gun")) {
        return true;
    }
    for (std::string_view weapon : kWeaponNames) {
        if (EqualsNoCase(name, weapon)) return true;
    }
    return false;
}

glm::vec4 IconColor(std::string_view name) {
    // FNV-1a hash: a name keeps its colour from run to run, though with six colours different
    // names can share one. The cast to unsigned char keeps bytes above 127 from being
    // sign-extended, which would make colours depend on the platform's char.
    unsigned hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return kIconColors[hash % kIconColors.size()];
}

// The upper-case initial of what an icon names, after its "icon_", "Icon" or "Gun" prefix.
char32_t Initial(std::string_view name) {
    for (std::string_view prefix : {"icon_", "Icon", "Gun"}) {
        // A name that is only a prefix is left whole, so at least one character remains for
        // front(). Thus "icon_axe" gives A, "GunRifle" gives R, and a bare "Gun" gives G.
        if (StartsWith(name, prefix) && name.size() > prefix.size()) {
            name.remove_prefix(prefix.size());
            break;
        }
    }
    // Needs a non-empty name; LookUpSprite returns early for an empty one.
    const char c = name.front();
    return static_cast<char32_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

SpriteLook ButtonLook(std::string_view name) {
    // A plain button takes its colour from the tint alone.
    SpriteLook look{SpriteShape::Button, glm::vec4(1.0f), 0.35f, true};
    // There is no break, so later entries override earlier ones: "button_blue_red" comes out red.
    for (const NamedColor& c : kButtonColors) {
        if (Contains(name, c.name)) look.color = c.color;
    }
    return look;
}

}  // namespace

SpriteLook LookUpSprite(std::string_view name) {
    if (name.empty()) return {};
    // The order of the tests is part of the rules: "icon_button" is a button because this one
    // comes first, and "icon_frame" is a disc because icons are tested before frames.
    if (Contains(name, "button")) return ButtonLook(name);
    if (name == "coin") return {SpriteShape::Coin, glm::vec4(1.0f), 0.0f, false};
    if (IsIcon(name)) return {SpriteShape::Disc, IconColor(name), 0.0f, false, Initial(name)};
    if (name == "badge" || name == "circle") return {SpriteShape::Disc, glm::vec4(1.0f)};
    // A radius of 1 is the whole smaller half side, so the short ends become half circles: half
    // sides of 100 and 20 give a radius of 20.
    if (name == "pill") return {SpriteShape::Box, glm::vec4(1.0f), 1.0f, false};
    if (name == "panel") return {SpriteShape::Box, glm::vec4(1.0f), 0.5f, false};
    if (Contains(name, "frame") || Contains(name, "Frame")) {
        return {SpriteShape::Frame, glm::vec4(1.0f), 0.3f, false};
    }
    return {SpriteShape::Box, glm::vec4(1.0f), 0.25f, false};
}

// Every shape is worked out from the same few distances, each with one derivative: a software
// rasterizer runs every branch of a shader for every pixel, so shapes that share their costly
// parts (the rounded-box distance, its screen-space width) draw at a fraction of the price.
const char* SpriteShaderSource() {
    // SpriteBox is a signed distance, negative inside: with h (10,5) and r 2, the centre gives -5
    // and the point (10,0) gives 0. CoverageOver turns it into a one-pixel ramp that is 0.5 on the
    // edge. A shadow's box is shrunk by param and faded from -param to param, so along straight
    // sides it ends at the quad's own edge; param must be above 0 there, as smoothstep is
    // undefined for equal edges. Shapes without a branch draw as a plain tinted box. fwidth limits
    // this code to fragment shaders.
    return R"(
float SpriteBox(vec2 p, vec2 h, float r) {
    vec2 q = abs(p) - h + vec2(r);
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}
// Coverage of the inside (d < 0) of a distance whose change over a pixel is w.
float CoverageOver(float d, float w) {
    return clamp(0.5 - d / w, 0.0, 1.0);
}
float PixelWidth(float d) {
    return max(fwidth(d), 1e-4);
}
// The raised button's face above its darker lip, with a shine across its upper part; `cover`
// is the coverage of the whole button.
vec3 ButtonShade(vec2 p, vec2 h, float r, vec3 tint) {
    float t = clamp(p.y / h.y * 0.5 + 0.5, 0.0, 1.0);
    vec3 c = tint * mix(0.86, 1.12, t);
    float lip = h.y * 0.14;
    float face = SpriteBox(p - vec2(0.0, lip * 0.5), h - vec2(0.0, lip * 0.5), r);
    float faceWidth = PixelWidth(face);
    c = mix(c * 0.68, c, CoverageOver(face, faceWidth));
    float band = abs(p.y - h.y * 0.72) - h.y * 0.05;
    float shine = CoverageOver(band, PixelWidth(p.y)) * CoverageOver(face + h.y * 0.08, faceWidth);
    return min(mix(c, vec3(1.0), 0.22 * shine), vec3(1.0));
}
// A round badge with a darker rim; `d` is the distance from its edge (radius R).
vec3 DiscShade(vec2 p, float d, float w, float R, vec3 tint) {
    vec3 c = tint * mix(0.7, 1.0, CoverageOver(d + R * 0.16, w));
    c *= mix(0.9, 1.1, clamp(p.y / R * 0.5 + 0.5, 0.0, 1.0));
    return min(c, vec3(1.0));
}
// A gold coin: rim, face, an inner ring and a shine; `d` is the distance from its edge.
vec3 CoinShade(vec2 p, float d, float w, float R, vec3 tint) {
    vec3 rim = vec3(0.85, 0.52, 0.05);
    vec3 face = mix(vec3(1.0, 0.72, 0.1), vec3(1.0, 0.9, 0.35), clamp(p.y / R + 0.5, 0.0, 1.0));
    vec3 c = mix(rim, face, CoverageOver(d + R * 0.2, w));
    c = mix(c, rim, 0.8 * CoverageOver(abs(d + R * 0.4) - R * 0.035, w));
    float s = length((p - vec2(-0.3, 0.35) * R) / vec2(0.22, 0.12) / R) - 1.0;
    c = mix(c, vec3(1.0), 0.6 * CoverageOver(s, PixelWidth(s)));
    return c * tint;
}
vec4 SpriteColor(int shape, vec2 p, vec2 h, float r, float param, vec4 tint) {
    // Discs and coins are circles: a box of their radius with corners of that radius.
    bool round = shape == 5 || shape == 6;
    float R = min(h.x, h.y);
    vec2 box = round ? vec2(R) : shape == 4 ? max(h - vec2(param), vec2(0.0)) : h;
    float d = SpriteBox(p, box, round ? R : r);
    float w = PixelWidth(d);
    float alpha = CoverageOver(d, w);
    vec3 c = tint.rgb;
    if (shape == 3) c = ButtonShade(p, h, r, tint.rgb);
    if (shape == 4) alpha = 1.0 - smoothstep(-param, param, d);
    if (shape == 5) c = DiscShade(p, d, w, R, tint.rgb);
    if (shape == 6) c = CoinShade(p, d, w, R, tint.rgb);
    // Frames: a strong border round a faint middle.
    if (shape == 7) alpha *= mix(0.3, 1.0, 1.0 - CoverageOver(d + R * 0.14, w));
    return vec4(c, tint.a * alpha);
}
)";
}

}  // namespace platform::gl
