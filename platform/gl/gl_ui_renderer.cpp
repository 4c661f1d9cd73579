/*
 * Turns the UI object tree into textured quads and draws them in two independent passes, one for
 * world canvases and one for screen overlays. Each pass collects the canvases afresh, walks every
 * chosen canvas from its root, and appends quads for sliders, images and texts to one shared
 * batch, which is then drawn and emptied. Placement runs in two steps: a layout frame inside the
 * canvas, then an affine map into the target. The camera pointer is set just for the world walk
 * and switches the placement rules, so the passes must not be interleaved.
 */
#include "platform/gl/gl_ui_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_font.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_sprites.h"
#include "platform/gl/gl_ui_batch.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace platform::gl {

namespace {

// The five inputs carry the fields of UiVertex in their order. All four corners of a quad share
// shape and extra, so the flat outputs are the same whichever corner supplies them. Example for a
// quarter fill of 0.5 on a box with half size (50, 50): vFill is (-50, -50, 0.707, -0.707). The
// top-left corner gives a side of -70.7 and stays, the bottom-right gives +70.7 and goes.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aExtra;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vExtra;
flat out vec4 vFill;
flat out float vFillMode;
// Radial fills keep the part of the turn up to the fill amount, clockwise: from the top about
// the bottom-left corner (quarter), from the left about the bottom middle (half), from the top
// about the centre (full turn). The turn's end is an edge through the turn's centre; the
// pixel tells its side of that edge with one product instead of an angle.
void RadialFill(int method, float amount, vec2 h) {
    vFill = vec4(0.0);
    vFillMode = 0.0;
    if (method == 1) {
        float t = amount * 1.5707963;
        vFill = vec4(-h, cos(t), -sin(t));
        vFillMode = 1.0;
    } else if (method == 2) {
        float t = amount * 3.1415927;
        vFill = vec4(0.0, -h.y, sin(t), cos(t));
        vFillMode = 1.0;
    } else if (method == 3) {
        float t = amount * 6.2831853;
        vFill = vec4(0.0, 0.0, cos(t), -sin(t));
        vFillMode = t <= 3.1415927 ? 2.0 : 3.0;
    }
}
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vExtra = aExtra;
    RadialFill(int(aExtra.x + 0.5), aExtra.y, aShape.zw);
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// No discard: what is left out blends in at no opacity, so the depth test of world canvases
// stays early and the blend leaves the target as it was.
constexpr const char* kFragmentMain = R"(
uniform sampler2D uFont;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vExtra;
flat in vec4 vFill;
flat in float vFillMode;
out vec4 oColor;
bool InsideRadialFill(vec2 p) {
    float side = dot(p - vFill.xy, vFill.zw);
    bool right = p.x >= 0.0;
    if (vFillMode > 2.5) return right || side <= 0.0;
    if (vFillMode > 1.5) return right && side <= 0.0;
    return vFillMode < 0.5 || side <= 0.0;
}
void main() {
    int shape = int(vShape.x + 0.5);
    float field = texture(uFont, vUv).r;
    float w = max(fwidth(field) * 0.7, 1e-3);
    float edge = shape == 0 ? 0.5 : vExtra.w;
    vec4 text = vec4(vColor.rgb, vColor.a * smoothstep(edge - w, edge + w, field));
    vec4 sprite = SpriteColor(shape, vUv, vShape.zw, vShape.y, vExtra.z, vColor);
    sprite.a = InsideRadialFill(vUv) ? sprite.a : 0.0;
    oColor = shape <= 1 ? text : sprite;
}
)";

// Outline of texts: a tenth of the font size around the ink, in a dark shade of the text.
constexpr float kOutlineEm = 0.1f;
// Multiplies the text's own colour for texts; for sprite letters it is the grey level itself.
constexpr float kOutlineShade = 0.12f;
// Button states: a held button darkens and shrinks about its centre, a disabled one greys.
constexpr float kPressedBrightness = 0.8f;
constexpr float kPressedScale = 0.94f;
// Share of the way from the colour to its grey: 0 keeps the colour, 1 removes it.
constexpr float kDisabledGrey = 0.8f;
constexpr float kDisabledBrightness = 0.8f;
// World images without a RectTransform are this many canvas units on a side.
constexpr float kDefaultImageSize = 100.0f;

// An affine map from a 2D space (canvas or layout units) into the target: screen pixels for
// overlays, world units for world canvases.
struct Placement {
    // Where the point (0, 0) of the source space lands in the target.
    glm::vec3 origin{0.0f};
    // Target-space step for one source unit along x and y. The lengths carry the scale, so these
    // are not unit vectors in general.
    glm::vec3 ax{1.0f, 0.0f, 0.0f};
    glm::vec3 ay{0.0f, 1.0f, 0.0f};

    glm::vec3 Map(glm::vec2 p) const { return origin + ax * p.x + ay * p.y; }
};

// The placement of an element's layout space: its frame, then the canvas placement.
Placement Compose(const Placement& canvas, const UiLayoutFrame& frame) {
    // The frame's scale multiplies the axes but not its origin, which is already in canvas units.
    // With a canvas scale of 2, a frame origin of (10, 5) and a frame scale of 0.5, the local
    // point (4, 4) lands at (24, 14).
    return {canvas.Map(frame.origin), canvas.ax * frame.scale.x, canvas.ay * frame.scale.y};
}

// Scales a placement by `s` about point `c` of its space.
Placement ScaledAbout(const Placement& p, glm::vec2 c, float s) {
    // Moving the origin by c * (1 - s) keeps c fixed. For c = (100, 50) and s = 0.94 the origin
    // moves to the old image of (6, 3), and c then adds (94, 47), which is (100, 50) again.
    return {p.Map(c * (1.0f - s)), p.ax * s, p.ay * s};
}

// Where an element lays out: its frame, the placement of the frame's space in the target, and
// whether the frame is a rectangle its children can anchor in (world elements placed by their
// transform have none unless they carry a RectTransform).
struct Spot {
    UiLayoutFrame frame;
    Placement place;
    // Starts true so that the children of a screen canvas anchor in it; Locate clears it for world
    // elements without a RectTransform.
    bool laidOut = true;
};

// Colour changes a subtree takes from a button above it.
struct Shade {
    // Multiplied at each button on the way down, so nested dimmed buttons get darker still.
    float brightness = 1.0f;
    // Takes the largest value on the way down rather than a product, so it stays within 0 to 1.
    float grey = 0.0f;
};

// Greys, dims, clamps and packs a colour to RGBA8; the shade leaves alpha alone. The clamp must
// come before the conversion, because a float outside 0 to 255 does not fit a byte. Opaque red
// under a disabled button: luma 0.3, greyed to (0.44, 0.24, 0.24), dimmed to (0.352, 0.192,
// 0.192), stored as (90, 49, 49).
glm::u8vec4 Finish(glm::vec4 c, const Shade& shade) {
    const float luma = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    glm::vec3 rgb = glm::mix(glm::vec3(c), glm::vec3(luma), shade.grey) * shade.brightness;
    rgb = glm::clamp(rgb, 0.0f, 1.0f);
    const float a = glm::clamp(c.a, 0.0f, 1.0f);
    return glm::u8vec4(glm::round(glm::vec4(rgb, a) * 255.0f));
}

// The UI parts of one object, found in one pass over its components.
struct Parts {
    // Borrowed pointers, null for a part the object lacks. They serve one visit of the walk and
    // are not kept.
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
};

// Fills the slot with the first component of the type; later ones of the same type are ignored.
template <class T>
void Take(Component* c, T*& slot) {
    if (!slot) slot = dynamic_cast<T*>(c);
}

// Components being destroyed are passed over, but disabled ones still fill their slot, so the
// users of the result test enabled() themselves.
Parts FindParts(const SceneObject& object) {
    Parts parts;
    for (const auto& owned : object.components()) {
        Component* c = owned.get();
        if (c->IsDestroying()) continue;
        Take(c, parts.rect);
        Take(c, parts.canvas);
        Take(c, parts.image);
        Take(c, parts.text);
        Take(c, parts.button);
        Take(c, parts.slider);
    }
    return parts;
}

// A quad of a sprite: `rect` in the units of `place`, and the sprite's own box it belongs to
// (fills draw part of the box, shadows more than it).
struct SpriteQuad {
    // The area really covered by the quad.
    UiRect rect;
    // Gives the centre and half size from which the shader computes the shape, even where rect
    // differs from it.
    UiRect box;
    SpriteShape shape = SpriteShape::Box;
    float radius = 0.0f;
    // Passed on unchanged as UiVertex::extra.
    glm::vec4 extra{0.0f};
};

// Linear fills cut the quad (the sprite keeps its shape, cut straight at the fill's end);
// radial ones leave the cut to the shader.
void ApplyFill(FillMethod method, float amount, SpriteQuad& q) {
    // Only rect shrinks; box stays whole, so the rounded corners at the start of the fill keep
    // their form. A rect from x = 0 to 200 with amount 0.25 ends at 50, while its sprite
    // coordinates still run from -100, now to -50. The amount is used as given, without a clamp.
    switch (method) {
        case FillMethod::Horizontal:
            q.rect.max.x = q.rect.min.x + (q.rect.max.x - q.rect.min.x) * amount;
            break;
        case FillMethod::Vertical:
            q.rect.max.y = q.rect.min.y + (q.rect.max.y - q.rect.min.y) * amount;
            break;
        case FillMethod::Radial90:
            // The first number must match the method tested in RadialFill of the vertex shader: 1,
            // 2 and 3 for quarter, half and full turn.
            q.extra = {1.0f, amount, 0.0f, 0.0f};
            break;
        case FillMethod::Radial180:
            q.extra = {2.0f, amount, 0.0f, 0.0f};
            break;
        case FillMethod::Radial360:
            q.extra = {3.0f, amount, 0.0f, 0.0f};
            break;
    }
}

}  // namespace

// Holds the GL resources and the lists reused by both passes. Everything between collecting the
// canvases and Flush only appends to the batch; drawing happens in Flush.
struct GlUiRenderer::Impl {
    explicit Impl(const std::string& assetDir) : font(assetDir + "/fonts/DejaVuSans-Bold.ttf") {
        // The sprite source goes in front because the fragment main calls SpriteColor, which must
        // be declared before its use.
        program.BuildOrThrow("ui", kVertexShader,
                             std::string(SpriteShaderSource()) + kFragmentMain);
        matrixUniform = program.Uniform("uMatrix");
        // glUniform1i writes to the bound program, so the program is bound first. The sampler
        // value stays with the program, so setting it once to unit 0 is enough as long as Flush
        // binds the atlas there.
        program.Use();
        glUniform1i(program.Uniform("uFont"), 0);
        glUseProgram(0);
        // Clearing a vector keeps its capacity, so these lists allocate again only when a scene
        // outgrows them.
        canvases.reserve(32);
        world.reserve(64);
    }

    void Walk(SceneObject& object, const Spot& parent, Shade shade, bool isRoot);
    Spot Locate(const SceneObject& object, const Parts& parts, const Spot& parent,
                bool isRoot) const;
    void DrawParts(const Parts& parts, const Spot& spot, const Shade& shade);
    Placement ObjectPlacement(const SceneObject& object) const;
    void AddSprite(const Placement& place, const SpriteQuad& q, glm::u8vec4 color);
    void DrawImage(const Image& image, const Placement& place, const UiRect& rect,
                   const Shade& shade);
    void DrawLetter(char32_t letter, const Placement& place, const UiRect& rect, float alpha,
                    const Shade& shade);
    void DrawSlider(const Slider& slider, const Placement& place, const UiRect& rect,
                    const Shade& shade);
    void DrawText(const Text& text, const Placement& place, const UiRect& rect, bool centred,
                  const Shade& shade);
    void AddTextPass(std::string_view text, float size, glm::vec2 firstPen, float lineStep,
                     HorizontalAlignment align, const UiRect& rect, const Placement& place,
                     SpriteShape shape, glm::u8vec4 color);
    void AddGlyph(const FontGlyph& g, glm::vec2 pen, float size, const Placement& place,
                  glm::u8vec4 color, const glm::vec4& shape, const glm::vec4& extra);
    void DrawCanvas(Canvas& canvas);
    void SortWorldCanvases(const Camera& camera);
    void Flush(const glm::mat4& matrix, GlFrameStats& stats);
    void CollectCanvases();

    GlFont font;
    GlProgram program;
    GlUiBatch batch;
    GLint matrixUniform = -1;
    std::vector<Canvas*> canvases;
    std::vector<std::pair<float, Canvas*>> world;
    // The camera whose view world canvases are drawn in (null for screen canvases).
    const Camera* camera = nullptr;
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
};

// Refills the list from the current engine. It is cleared first, so without an engine or a
// UiSystem the pass draws nothing instead of using the pointers of an earlier frame.
void GlUiRenderer::Impl::CollectCanvases() {
    canvases.clear();
    if (!Engine::HasCurrent()) return;
    if (UiSystem* ui = Engine::Current().GetSystem<UiSystem>()) ui->CollectCanvases(canvases);
}

// Draws an object and then its subtree, depth first. Spot and shade are handed down by value, so
// what a button changes reaches its descendants but not its siblings. An inactive or dying object
// ends the walk for everything below it.
void GlUiRenderer::Impl::Walk(SceneObject& object, const Spot& parent, Shade shade, bool isRoot) {
    if (!object.activeInHierarchy() || object.IsDestroying()) return;
    const Parts parts = FindParts(object);
    // A nested canvas draws on its own, in its own order.
    if (!isRoot && parts.canvas) return;
    Spot spot = Locate(object, parts, parent, isRoot);
    // A disabled Button component changes no looks, and a button that is not interactable shows
    // the disabled look even while pressed.
    if (parts.button && parts.button->enabled()) {
        if (!parts.button->interactable()) {
            shade.grey = std::max(shade.grey, kDisabledGrey);
            shade.brightness *= kDisabledBrightness;
        } else if (parts.button->isPressed()) {
            shade.brightness *= kPressedBrightness;
            // The scale is applied to the space around the frame, so the centre is taken in canvas
            // units through CanvasRect(). Children laid out in this frame inherit the place and
            // shrink with the button about the same point.
            spot.place = ScaledAbout(spot.place, spot.frame.CanvasRect().center(), kPressedScale);
        }
    }
    // The parent goes into the batch before its children. Quads blend in batch order, so this
    // order is what puts children on top.
    DrawParts(parts, spot, shade);
    for (Transform* child : object.transform().children()) {
        Walk(child->Object(), spot, shade, false);
    }
}

Spot GlUiRenderer::Impl::Locate(const SceneObject& object, const Parts& parts, const Spot& parent,
                                bool isRoot) const {
    // Starting from the parent's spot means that an element of a screen canvas without a
    // RectTransform uses its parent's frame unchanged.
    Spot spot = parent;
    const glm::vec3 s = object.transform().localScale();
    if (isRoot && !camera) {
        // The root of a screen canvas: the place from DrawCanvas already holds the scale factor,
        // so only the frame is set here.
        spot.frame = CanvasRootFrame(*parts.canvas, parts.rect);
    } else if (parts.rect && !isRoot && parent.laidOut) {
        // Only the frame is nested; the place stays that of the parent, since both frames are
        // expressed in the same canvas space.
        spot.frame = PlaceInFrame(parent.frame, *parts.rect, glm::vec2(s.x, s.y));
    } else if (camera) {
        // World elements outside a layout sit at their own object, in its plane; a
        // RectTransform then gives only their size and pivot.
        spot.place = ObjectPlacement(object);
        // When false, the children cannot anchor here and reach this branch themselves, each
        // placed by its own object.
        spot.laidOut = parts.rect != nullptr;
        // The place now comes from the object itself, so the inherited frame is dropped; keeping
        // it would add the parent's offset a second time.
        spot.frame = UiLayoutFrame{};
        if (isRoot && parts.rect) {
            spot.frame = CanvasRootFrame(*parts.canvas, parts.rect);
        } else if (parts.rect) {
            // The scale is 1 because the axes from ObjectPlacement already include the object's
            // world scale; passing the local scale would apply it twice.
            spot.frame = PlaceInFrame(UiLayoutFrame{}, *parts.rect, glm::vec2(1.0f));
        }
    }
    return spot;
}

// Builds the map from the object's world position and its right and up axes, each stretched by the
// world scale. With a scale of 0.01, an element 100 units wide covers one world unit.
Placement GlUiRenderer::Impl::ObjectPlacement(const SceneObject& object) const {
    const Transform& t = object.transform();
    const glm::vec3 scale = t.lossyScale();
    Placement p{t.position(), t.right() * scale.x, t.up() * scale.y};
    // Never mirrored: seen from behind, the element reads left to right all the same.
    if (glm::dot(p.ax, cameraRight) < 0.0f) p.ax = -p.ax;
    return p;
}

// Joins place and frame once for all parts of the object. The order of the calls is the stacking
// order: slider at the bottom, then image, then text.
void GlUiRenderer::Impl::DrawParts(const Parts& parts, const Spot& spot, const Shade& shade) {
    const Placement place = Compose(spot.place, spot.frame);
    const UiRect& rect = spot.frame.rect;
    // A world element without a RectTransform has no size of its own: texts centre on it,
    // images take a default square.
    const bool sizeless = camera && !parts.rect;
    if (parts.slider && parts.slider->enabled()) DrawSlider(*parts.slider, place, rect, shade);
    if (parts.image && parts.image->enabled()) {
        const float half = kDefaultImageSize * 0.5f;
        // The default square runs from -50 to 50 on both axes, so it is centred on the origin of
        // the element's space.
        const UiRect imageRect = sizeless ? UiRect{glm::vec2(-half), glm::vec2(half)} : rect;
        DrawImage(*parts.image, place, imageRect, shade);
    }
    if (parts.text && parts.text->enabled()) DrawText(*parts.text, place, rect, sizeless, shade);
}

// Emits one quad whose uv is the corner's offset from the centre of the box. For a box from (0, 0)
// to (200, 40) the half size is (100, 20) and the corner (0, 0) gets (-100, -20). A shadow's
// corners lie beyond the half size, a cut fill's lie inside it. The abs keeps the half size
// positive for a rect turned inside out.
void GlUiRenderer::Impl::AddSprite(const Placement& place, const SpriteQuad& q, glm::u8vec4 color) {
    const glm::vec2 c = q.box.center();
    const glm::vec2 h = glm::abs(q.box.size()) * 0.5f;
    const glm::vec4 shape(static_cast<float>(q.shape), q.radius, h.x, h.y);
    const glm::vec2 corners[4] = {
        q.rect.min, {q.rect.max.x, q.rect.min.y}, q.rect.max, {q.rect.min.x, q.rect.max.y}};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = {place.Map(corners[i]), corners[i] - c, color, shape, q.extra};
    }
    batch.AddQuad(v[0], v[1], v[2], v[3]);
}

// Adds up to three layers, bottom to top: shadow, body, letter.
void GlUiRenderer::Impl::DrawImage(const Image& image, const Placement& place, const UiRect& rect,
                                   const Shade& shade) {
    const SpriteLook look = LookUpSprite(image.sprite());
    const glm::vec4 tint = image.color() * look.color;
    const bool filled = image.type() == ImageType::Filled;
    // Nothing of the body would show, so the shadow and the letter are left out with it.
    if (tint.a <= 0.0f || (filled && image.fillAmount() <= 0.0f)) return;
    const glm::vec2 h = glm::abs(rect.size()) * 0.5f;
    // The look's radius is a fraction of the shorter half side: 0.5 on a 100 by 40 image gives 10
    // units.
    const float radius = look.cornerRadius * std::min(h.x, h.y);
    if (look.shadow) {
        // Shadow measures follow the shorter half side. A 100 by 40 image gets a blur of 4 and a
        // drop of 2.4; its box grows by 2 on each side, and the quad by another 4 so the soft edge
        // has room to fade out.
        const float blur = std::min(h.x, h.y) * 0.2f;
        const glm::vec2 drop(0.0f, -h.y * 0.12f);
        const UiRect box{rect.min + drop - glm::vec2(blur * 0.5f), rect.max + drop + blur * 0.5f};
        const UiRect quad{box.min - glm::vec2(blur), box.max + glm::vec2(blur)};
        AddSprite(place, {quad, box, SpriteShape::Shadow, radius, {0.0f, 0.0f, blur, 0.0f}},
                  Finish({0.0f, 0.0f, 0.0f, 0.3f * tint.a}, shade));
    }
    SpriteQuad q{rect, rect, look.shape, radius, glm::vec4(0.0f)};
    // Only the body is cut by the fill; the shadow above and the letter below use the full rect.
    if (filled) ApplyFill(image.fillMethod(), image.fillAmount(), q);
    AddSprite(place, q, Finish(tint, shade));
    if (look.letter != 0) DrawLetter(look.letter, place, rect, tint.a, shade);
}

void GlUiRenderer::Impl::DrawLetter(char32_t letter, const Placement& place, const UiRect& rect,
                                    float alpha, const Shade& shade) {
    const FontGlyph& g = font.Glyph(letter);
    if (!g.hasInk) return;
    // Centred on the glyph's box (the field's margin is even all round) rather than on the pen:
    // a lone letter sits in the middle.
    const float size = 0.6f * std::min(std::abs(rect.size().x), std::abs(rect.size().y));
    // Glyph boxes are in units of the font size, relative to the pen. Solving pen + inkCentre *
    // size = centre gives the pen below. In a 100 by 60 rect the size is 36.
    const glm::vec2 inkCentre = (g.quadMin + g.quadMax) * 0.5f;
    const glm::vec2 pen = rect.center() - inkCentre * size;
    const glm::vec4 shape(static_cast<float>(SpriteShape::TextOutline), 0.0f, 0.0f, 0.0f);
    const glm::vec4 extra(0.0f, 0.0f, 0.0f, font.FieldEdge(kOutlineEm));
    const glm::vec4 white(1.0f, 1.0f, 1.0f, alpha);
    const glm::vec4 dark(glm::vec3(kOutlineShade), alpha);
    // The outline goes in first so that the white ink covers its inner part.
    AddGlyph(g, pen, size, place, Finish(dark, shade), shape, extra);
    AddGlyph(g, pen, size, place, Finish(white, shade),
             glm::vec4(static_cast<float>(SpriteShape::TextInk), 0.0f, 0.0f, 0.0f), extra);
}

// Draws the track over the whole rect and the fill inset within it. A radius of half the shorter
// side makes both ends round.
void GlUiRenderer::Impl::DrawSlider(const Slider& slider, const Placement& place,
                                    const UiRect& rect, const Shade& shade) {
    const glm::vec2 size = rect.size();
    const float radius = 0.5f * std::min(size.x, size.y);
    AddSprite(place, {rect, rect, SpriteShape::Box, radius, glm::vec4(0.0f)},
              Finish(slider.backgroundColor(), shade));
    const float value = slider.normalizedValue();
    if (value <= 0.0f) return;
    // The fill is a pill of its own inside the track, so its right end stays round.
    const float inset = std::min(size.x, size.y) * 0.15f;
    UiRect fill{rect.min + glm::vec2(inset), rect.max - glm::vec2(inset)};
    // For a 200 by 20 slider the inset is 3, so the full fill runs from 3 to 197; at 0.5 it is 97
    // wide and ends at 100. The max stops a rect of negative width from giving a negative fill.
    fill.max.x = fill.min.x + std::max(fill.max.x - fill.min.x, 0.0f) * value;
    // Taken from the cut fill, not the track: near zero the fill is narrower than it is high, and
    // the radius must shrink with the width. At 0.05 the width is 9.7 and the radius 4.85.
    const float fillRadius = 0.5f * std::min(fill.size().x, fill.size().y);
    AddSprite(place, {fill, fill, SpriteShape::Box, fillRadius, glm::vec4(0.0f)},
              Finish(slider.fillColor(), shade));
}

// Finds the first baseline from the height of the whole block, then lays the text out twice with
// the same arguments, so that outline and ink coincide. Empty text, a size of zero or less, and
// zero alpha draw nothing.
void GlUiRenderer::Impl::DrawText(const Text& text, const Placement& place, const UiRect& rect,
                                  bool centred, const Shade& shade) {
    const std::string_view s = text.text();
    const float size = text.fontSize();
    const glm::vec4 color = text.color();
    if (s.empty() || size <= 0.0f || color.a <= 0.0f) return;
    // A trailing newline counts as one more, empty line, which agrees with the loop in
    // AddTextPass.
    const auto lines = static_cast<float>(std::count(s.begin(), s.end(), '\n') + 1);
    const float step = font.lineHeight() * size;
    const float ascent = font.ascent() * size;
    // From the top of the first line to the bottom of the last. With ascent 0.9, descent -0.2,
    // line height 1.2 and size 10, three lines take 11 + 24 = 35 units; in a rect from 0 to 100
    // the top is then 67.5 for Middle and 35 for Bottom.
    const float block = (font.ascent() - font.descent()) * size + (lines - 1.0f) * step;
    const VerticalAlignment v = centred ? VerticalAlignment::Middle : text.verticalAlignment();
    float top = rect.max.y;
    if (v == VerticalAlignment::Middle) top = rect.center().y + block * 0.5f;
    if (v == VerticalAlignment::Bottom) top = rect.min.y + block;
    const HorizontalAlignment h =
        centred ? HorizontalAlignment::Center : text.horizontalAlignment();
    // Only y matters here: it is the first baseline. AddTextPass works out x for each line from
    // the alignment.
    const glm::vec2 pen(0.0f, top - ascent);
    // Every outline first, then every ink: an outline never covers a neighbouring letter.
    const glm::vec4 dark(glm::vec3(color) * kOutlineShade, color.a);
    AddTextPass(s, size, pen, step, h, rect, place, SpriteShape::TextOutline, Finish(dark, shade));
    AddTextPass(s, size, pen, step, h, rect, place, SpriteShape::TextInk, Finish(color, shade));
}

void GlUiRenderer::Impl::AddTextPass(std::string_view text, float size, glm::vec2 firstPen,
                                     float lineStep, HorizontalAlignment align, const UiRect& rect,
                                     const Placement& place, SpriteShape shape, glm::u8vec4 color) {
    const glm::vec4 shapeData(static_cast<float>(shape), 0.0f, 0.0f, 0.0f);
    const glm::vec4 extra(0.0f, 0.0f, 0.0f, font.FieldEdge(kOutlineEm));
    float baseline = firstPen.y;
    // The test is <= so that text ending in a newline still yields its last, empty line. For
    // "a\nb" the starts are 0 and 2, and the next one, 4, is past the size of 3 and ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Measured for each line, so centred and right-aligned lines are placed independently of
        // one another.
        const float width = font.LineWidth(line) * size;
        float x = rect.min.x;
        if (align == HorizontalAlignment::Center) x = rect.center().x - width * 0.5f;
        if (align == HorizontalAlignment::Right) x = rect.max.x - width;
        char32_t previous = 0;
        for (std::size_t i = 0; i < line.size();) {
            // Moves i past the code point it reads; the loop header has no step of its own.
            const char32_t c = NextCodepoint(line, i);
            // Kerning shifts the pen before the glyph is placed. The previous letter starts at 0
            // on each line, so no pair spans a line break.
            x += font.Kerning(previous, c) * size;
            previous = c;
            const FontGlyph& g = font.Glyph(c);
            // A glyph without ink, such as a space, adds no quad but still advances the pen below.
            if (g.hasInk) AddGlyph(g, {x, baseline}, size, place, color, shapeData, extra);
            x += g.advance * size;
        }
        // Layout space has y pointing up, so the next line is lower.
        baseline -= lineStep;
        start = end + 1;
    }
}

// Scales the glyph's box from font-size units and maps each corner on its own, so the letter
// follows the tilt of a world canvas. The atlas corners are paired in the same order as the
// positions; changing one order alone would flip or twist the letter.
void GlUiRenderer::Impl::AddGlyph(const FontGlyph& g, glm::vec2 pen, float size,
                                  const Placement& place, glm::u8vec4 color, const glm::vec4& shape,
                                  const glm::vec4& extra) {
    const glm::vec2 a = pen + g.quadMin * size;
    const glm::vec2 b = pen + g.quadMax * size;
    batch.AddQuad({place.Map(a), g.uvMin, color, shape, extra},
                  {place.Map({b.x, a.y}), {g.uvMax.x, g.uvMin.y}, color, shape, extra},
                  {place.Map(b), g.uvMax, color, shape, extra},
                  {place.Map({a.x, b.y}), {g.uvMin.x, g.uvMax.y}, color, shape, extra});
}

// Appends one canvas to the batch. For an overlay the root maps canvas units to pixels: with a
// factor of 2, (100, 50) lands on pixel (200, 100). A world canvas keeps the default map, because
// Locate replaces it with the placement of the root object.
void GlUiRenderer::Impl::DrawCanvas(Canvas& canvas) {
    Spot root;
    if (canvas.renderMode() == RenderMode::ScreenSpaceOverlay) {
        const float k = canvas.scaleFactor();
        root.place = {glm::vec3(0.0f), {k, 0.0f, 0.0f}, {0.0f, k, 0.0f}};
    }
    Walk(canvas.Object(), root, Shade{}, true);
}

void GlUiRenderer::Impl::SortWorldCanvases(const Camera& camera) {
    CollectCanvases();
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.transform().forward();
    world.clear();
    for (Canvas* c : canvases) {
        if (c->renderMode() != RenderMode::WorldSpace) continue;
        // Distance along the view direction, not straight-line distance, measured at the canvas's
        // position. The test below leaves one unit of slack at both ends, as a canvas extends
        // around that point: with a far plane of 100, depths from -1 to 101 stay.
        const float depth = glm::dot(c->transform().position() - eye, forward);
        // Behind the camera or past its far plane: nothing of it can show.
        if (depth < -1.0f || depth > camera.farClipPlane() + 1.0f) continue;
        world.emplace_back(depth, c);
    }
    // Farthest first, so nearer labels blend over farther ones.
    std::sort(world.begin(), world.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
}

// Draws the whole batch with the given matrix. An empty batch returns before any GL state is
// touched.
void GlUiRenderer::Impl::Flush(const glm::mat4& matrix, GlFrameStats& stats) {
    if (batch.quadCount() == 0) return;
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, whereas the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Elements turned to face the camera in ObjectPlacement have the opposite winding, which
    // culling could drop.
    glDisable(GL_CULL_FACE);
    program.Use();
    glUniformMatrix4fv(matrixUniform, 1, GL_FALSE, glm::value_ptr(matrix));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font.texture());
    // Also empties the batch, so the next pass starts without these quads.
    batch.Flush(stats);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    if (!blend) glDisable(GL_BLEND);
    if (cull) glEnable(GL_CULL_FACE);
}

GlUiRenderer::GlUiRenderer(const std::string& assetDir) : impl_(std::make_unique<Impl>(assetDir)) {}

// Defined here, where Impl is complete: the unique_ptr in the header cannot delete an incomplete
// type.
GlUiRenderer::~GlUiRenderer() = default;

void GlUiRenderer::DrawWorldCanvases(const Camera& camera, const glm::mat4& viewProjection,
                                     glm::ivec2 viewport, GlFrameStats& stats) {
    if (viewport.x <= 0 || viewport.y <= 0) return;
    Impl& m = *impl_;
    m.SortWorldCanvases(camera);
    // A non-null camera makes Locate and DrawParts follow the world rules, and cameraRight decides
    // which elements are flipped. Both must be set before the walk and reset after it, or the next
    // screen pass would place its elements by their objects.
    m.camera = &camera;
    m.cameraRight = camera.transform().right();
    for (const auto& entry : m.world) m.DrawCanvas(*entry.second);
    m.camera = nullptr;
    m.cameraRight = glm::vec3(1.0f, 0.0f, 0.0f);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    // The scene hides canvases behind it, but the quads do not write depth, so overlapping quads
    // of a canvas cannot hide one another; their order in the batch decides.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    m.Flush(viewProjection, stats);
    glDepthMask(GL_TRUE);
    if (!depthTest) glDisable(GL_DEPTH_TEST);
}

void GlUiRenderer::DrawScreenCanvases(glm::ivec2 viewport, GlFrameStats& stats) {
    if (viewport.x <= 0 || viewport.y <= 0) return;
    Impl& m = *impl_;
    m.CollectCanvases();
    // Canvases are appended in the order collected, and later ones blend over earlier ones.
    for (Canvas* c : m.canvases) {
        if (c->renderMode() == RenderMode::ScreenSpaceOverlay) m.DrawCanvas(*c);
    }
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    const glm::vec2 size(viewport);
    // Maps pixels to clip space with the origin at the bottom left and y up: on a 1920 by 1080
    // target, (960, 540) is the centre. Overlay quads have z = 0, inside the range from -1 to 1.
    m.Flush(glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f), stats);
    if (depthTest) glEnable(GL_DEPTH_TEST);
}

std::size_t GlUiRenderer::textureBytes() const {
    return impl_->font.textureBytes();
}

std::size_t GlUiRenderer::bufferBytes() const {
    return impl_->batch.bufferBytes();
}

}  // namespace platform::gl
