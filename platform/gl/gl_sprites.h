#pragma once

#include <glm/glm.hpp>
#include <string_view>

namespace platform::gl {

/// What the UI shader draws for one quad. Texts come as two quads per glyph (outline first,
/// then the ink on top); the sprites are drawn from distance functions, so they need no
/// textures and stay crisp at any size.
enum class SpriteShape : int {
    TextInk = 0,
    TextOutline = 1,
    Box = 2,     // rectangle, rounded by the corner radius
    Button = 3,  // rounded box with a light top, a darker lip below and a drop shadow
    Shadow = 4,  // soft dark rounded box drawn under buttons
    Disc = 5,    // round badge with a darker rim
    Coin = 6,    // gold disc with a rim and a shine
    Frame = 7,   // rounded border over a faint fill
};

/// How a named sprite looks: the shape, a base colour the element's tint multiplies, and the
/// corner radius as a fraction of the smaller half side.
struct SpriteLook {
    SpriteShape shape = SpriteShape::Box;
    glm::vec4 color{1.0f};
    float cornerRadius = 0.0f;
    /// Buttons cast a soft shadow below them.
    bool shadow = false;
    /// A letter drawn on the sprite (icons show the initial of what they stand for), or 0.
    char32_t letter = 0;
};

/// The look of a sprite by name: "" is a plain rectangle; "button", "upgrade_button" and
/// "button_<colour>" are raised buttons; "coin" is a gold coin; "badge", "circle" and the item
/// and weapon icons ("icon_*", "Icon*", "Gun*", weapon names) are round badges, each icon with
/// its own colour and the initial of its name; "pill" and "panel" are rectangles with round ends
/// and with round corners; names with "frame" are frames; any other name is a rounded rectangle in
/// the tint colour.
SpriteLook LookUpSprite(std::string_view name);

/// GLSL (no #version) defining `vec4 SpriteColor(int shape, vec2 p, vec2 halfSize,
/// float radius, float param, vec4 tint)`: the colour and coverage of a sprite shape at point
/// `p` from its centre, in the units of `halfSize` (param: the shadow's blur).
const char* SpriteShaderSource();

}  // namespace platform::gl
