// The GPU UI renderer: real pixels read back from a framebuffer. Texts land where their rect
// and alignment put them with a dark outline around light ink, fills cover their fraction,
// buttons change when held or disabled, draw order follows sort order and hierarchy, world
// texts land where the camera projects them and never read mirrored. PNGs of every picture go
// to $RUNNER_TEST_BIN_DIR/artifacts.
#include "platform/gl/gl_ui_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "content/content_loader.h"
#include "content/level_scene.h"
#include "economy/save_data.h"
#include "frame/level_canvas_manager.h"
#include "frame/player_pref_constants.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/render/camera.h"
#include "platform/render/pixel_image.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/artifacts.h"
#include "support/gl_test_context.h"

namespace {

using platform::PixelImage;
using platform::RectInt;
using platform::SceneObject;

// Draws canvases with the GPU UI renderer into an offscreen framebuffer and measures the pixels
// that come back. A picture takes three steps in fixed order: Framebuffer::Bind clears and selects
// the target, the renderer draws into it, and Read copies it out. FindInk and its relatives then
// reduce a region to a count, a centre and a bounding box, which tests compare with positions
// worked out by hand. The fixture places elements in canvas units, two to a pixel, with y counted
// upward. World texts go through a camera's matrices instead, and the last test loads real level
// scenes at several screen sizes.
const glm::vec4 kBackground{0.45f, 0.45f, 0.5f, 1.0f};

// An offscreen colour + depth target of the test's size.
class Framebuffer {
public:
    // Needs a current GL context and leaves the new framebuffer bound. Renderbuffer 0 holds the
    // colour and renderbuffer 1 the depth.
    explicit Framebuffer(glm::ivec2 size) : size_(size) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, rbo_);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo_[1]);
    }
    // Goes back to the context's default framebuffer before deleting its own objects. The context
    // must still be alive here, so a Framebuffer has to be declared after it.
    ~Framebuffer() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, rbo_);
        glDeleteFramebuffers(1, &fbo_);
    }
    // A clearDepth of 1 is the far end of the range, so everything in view can be drawn; 0 is the
    // near end, as if the whole view were covered by closer geometry.
    void Bind(const glm::vec4& clear, float clearDepth = 1.0f) const {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, size_.x, size_.y);
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClearDepthf(clearDepth);
        // glClear leaves the depth buffer alone while depth writes are masked off, and a previous
        // draw may have left them off.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    PixelImage Read() const {
        PixelImage image(size_.x, size_.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        // Makes GL write the rows without padding, the way the image stores them. The first row
        // read is the bottom one, which is why y counts upward in these tests.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
        return image;
    }

private:
    glm::ivec2 size_;
    GLuint fbo_ = 0;
    GLuint rbo_[2] = {0, 0};
};

void SavePng(const PixelImage& image, const std::string& name) {
    testsupport::SaveArtifact(image, name);
}

// An average from 0 to 255, so limits such as 235 for light ink and 50 for the dark outline are on
// the scale of a single channel.
int Brightness(glm::u8vec4 p) {
    return (p.r + p.g + p.b) / 3;
}

bool Near(glm::u8vec4 p, const glm::vec4& c, int tolerance = 12) {
    // Compares channel by channel in 8-bit steps: one channel outside the tolerance is enough to
    // fail. Alpha is not compared.
    const glm::u8vec4 q = platform::ToRGBA8(c);
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance;
}

// The pixels of a region that pass a test: how many, their centre and their bounding box.
struct Ink {
    int count = 0;
    glm::vec2 centre{0.0f};
    // The bounds start inverted, min huge and max at -1, so the first matching pixel sets both.
    // They mean nothing while count is 0.
    glm::ivec2 min{1 << 30};
    glm::ivec2 max{-1};
    // Both bounds are inclusive, hence the 1: columns 70 to 469 are 400 wide. Without any ink the
    // size is reported as zero instead of being computed from the inverted start values.
    glm::ivec2 size() const { return count ? max - min + 1 : glm::ivec2(0); }
};

// Scans the rectangle as given, without clipping, so callers keep it inside the image. The centre
// is the mean of the matching pixel indices, so columns 10 to 13 give 11.5, and it stays at zero
// when nothing matches.
Ink FindInk(const PixelImage& image, RectInt r, const std::function<bool(glm::u8vec4)>& is) {
    Ink ink;
    glm::vec2 sum(0.0f);
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            if (!is(image.GetPixel(x, y))) continue;
            ++ink.count;
            sum += glm::vec2(x, y);
            ink.min = glm::min(ink.min, glm::ivec2(x, y));
            ink.max = glm::max(ink.max, glm::ivec2(x, y));
        }
    }
    if (ink.count) ink.centre = sum / static_cast<float>(ink.count);
    return ink;
}

// The tolerance of 6 is tighter than Near's default, so faint edge pixels count as ink too. Pass
// the colour the target was cleared with whenever it is not kBackground, or the whole region
// counts.
Ink NotBackground(const PixelImage& image, RectInt r, const glm::vec4& bg = kBackground) {
    return FindInk(image, r, [&](glm::u8vec4 p) { return !Near(p, bg, 6); });
}

glm::vec3 MeanColor(const PixelImage& image, RectInt r) {
    glm::vec3 sum(0.0f);
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) sum += glm::vec3(image.GetPixel(x, y));
    }
    // Stays on the 0 to 255 scale. The rectangle must not be empty, as its area is the divisor.
    return sum / static_cast<float>(r.width * r.height);
}

// A portrait 540x960 target (canvas scale 0.5 for the 1080x1920 reference) and makers for
// canvases and elements placed in canvas units from the canvas's bottom-left corner.
class UiRendererTest : public ::testing::Test {
protected:
    static constexpr glm::ivec2 kSize{540, 960};

    void SetUp() override {
        SKIP_WITHOUT_GL(ctx);
        // Gives the engine the same screen size as the framebuffer, so layout and pointer
        // positions agree with the pixels read back.
        engine.input().SetScreenSize(glm::vec2(kSize));
        renderer = std::make_unique<platform::gl::GlUiRenderer>(platform::gl::DefaultAssetDir());
        target = std::make_unique<Framebuffer>(kSize);
    }

    SceneObject& MakeCanvas(const char* name, int order = 0) {
        SceneObject& o = engine.scene().CreateObject(name);
        o.AddComponent<platform::Canvas>().SetSortingOrder(order);
        return o;
    }
    // An element centred at `centre` (canvas units from the canvas's bottom left).
    SceneObject& Element(SceneObject& parent, const char* name, glm::vec2 centre, glm::vec2 size) {
        SceneObject& o = engine.scene().CreateObject(name, &parent.transform());
        auto& rt = o.AddComponent<platform::RectTransform>();
        // Anchoring to the parent's bottom-left corner makes the position count from there, for
        // nested elements as well: (150, 150) inside a 300x300 parent is its middle.
        rt.SetAnchors({0.0f, 0.0f});
        rt.SetAnchoredPosition(centre);
        rt.SetSizeDelta(size);
        return o;
    }
    platform::Text& TextAt(SceneObject& parent, glm::vec2 centre, glm::vec2 size,
                           const std::string& s, float fontSize) {
        auto& t = Element(parent, "Text", centre, size).AddComponent<platform::Text>();
        t.SetText(s);
        t.SetFontSize(fontSize);
        return t;
    }
    platform::Image& ImageAt(SceneObject& parent, glm::vec2 centre, glm::vec2 size,
                             const glm::vec4& color, const std::string& sprite = "") {
        auto& image = Element(parent, "Image", centre, size).AddComponent<platform::Image>();
        image.SetColor(color);
        image.SetSprite(sprite);
        return image;
    }

    // Stats are not reset here, so draw calls add up over a test's pictures.
    PixelImage DrawScreen(const glm::vec4& clear = kBackground) {
        target->Bind(clear);
        renderer->DrawScreenCanvases(kSize, stats);
        return target->Read();
    }

    // Declared first and so destroyed last: the framebuffer's destructor calls GL and needs the
    // context.
    testsupport::GlTestContext ctx{kSize.x, kSize.y};
    platform::Engine engine;
    std::unique_ptr<platform::gl::GlUiRenderer> renderer;
    std::unique_ptr<Framebuffer> target;
    platform::gl::GlFrameStats stats;
};

TEST_F(UiRendererTest, TextIsLightInkInADarkOutlineOnAnyBackground) {
    SceneObject& canvas = MakeCanvas("Canvas");
    // At half scale the rect is 450x100 pixels centred on (270, 750), so it covers x 45 to 495 and
    // y 700 to 800, the box searched below.
    TextAt(canvas, {540, 1500}, {900, 200}, "Level 12", 120.0f);
    struct Case {
        const char* name;
        glm::vec4 background;
    };
    // Grey is far from both limits, so there the ink and the outline must each supply their own
    // pixels. On white the dark count proves the outline, and on black the light count proves the
    // ink, while the other count is met by the background itself.
    for (const Case& k : {Case{"grey", kBackground}, Case{"white", glm::vec4(1.0f)},
                          Case{"black", {0.0f, 0.0f, 0.0f, 1.0f}}}) {
        SCOPED_TRACE(k.name);
        const glm::vec4 bg = k.background;
        const PixelImage image = DrawScreen(bg);
        SavePng(image, std::string("ui_text_on_") + k.name + ".png");
        const RectInt box{45, 700, 450, 100};
        EXPECT_GT(FindInk(image, box, [](glm::u8vec4 p) { return Brightness(p) > 235; }).count,
                  800);
        EXPECT_GT(FindInk(image, box, [](glm::u8vec4 p) { return Brightness(p) < 50; }).count, 300);
        // Nothing lands outside the text's own rectangle.
        EXPECT_EQ(NotBackground(image, {0, 0, 540, 650}, bg).count, 0);
        const Ink ink = NotBackground(image, box, bg);
        EXPECT_NEAR(ink.centre.x, 270.0f, 8.0f);
        EXPECT_NEAR(ink.centre.y, 750.0f, 8.0f);
    }
}

TEST_F(UiRendererTest, AlignmentMovesTheInkInsideTheRect) {
    using H = platform::HorizontalAlignment;
    using V = platform::VerticalAlignment;
    struct Case {
        const char* name;
        H h;
        V v;
        glm::vec2 expectedOffset;  // ink centre from the rect centre, pixels, roughly
    };
    const Case cases[] = {
        {"centre", H::Center, V::Middle, {0, 0}},          {"left", H::Left, V::Middle, {-150, 0}},
        {"right", H::Right, V::Middle, {150, 0}},          {"top", H::Center, V::Top, {0, 70}},
        {"bottom right", H::Right, V::Bottom, {150, -70}},
    };
    SceneObject& canvas = MakeCanvas("Canvas");
    // In pixels the rect is 400x200 around (270, 480): x 70 to 470 and y 380 to 580, the edges
    // used in the checks below.
    platform::Text& text = TextAt(canvas, {540, 960}, {800, 400}, "Ab", 80.0f);
    const glm::vec2 centre(270, 480);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        text.SetHorizontalAlignment(k.h);
        text.SetVerticalAlignment(k.v);
        const PixelImage image = DrawScreen();
        SavePng(image, std::string("ui_align_") + k.name + ".png");
        const Ink ink = NotBackground(image, {0, 0, 540, 960});
        ASSERT_GT(ink.count, 100);
        // The expected offset is half the rect minus about half the text, for example 200 - 50 =
        // 150 sideways. The text's exact size depends on the font, hence the wide tolerance.
        EXPECT_NEAR(ink.centre.x - centre.x, k.expectedOffset.x, 25.0f);
        EXPECT_NEAR(ink.centre.y - centre.y, k.expectedOffset.y, 25.0f);
        // The letters stay inside the rect; only their outline (4 pixels) may reach past it.
        EXPECT_GE(ink.min.x, 70 - 5);
        EXPECT_LE(ink.max.x, 470 + 5);
        EXPECT_GE(ink.min.y, 380 - 5);
        EXPECT_LE(ink.max.y, 580 + 5);
    }
}

TEST_F(UiRendererTest, LinesOfAMultiLineTextStackDownward) {
    SceneObject& canvas = MakeCanvas("Canvas");
    platform::Text& text = TextAt(canvas, {540, 960}, {800, 600}, "HH", 80.0f);
    // One line serves as the measure, so the checks do not depend on the font's own dimensions.
    const Ink one = NotBackground(DrawScreen(), {0, 0, 540, 960});
    text.SetText("HH\nHH\nHH");
    const PixelImage image = DrawScreen();
    SavePng(image, "ui_three_lines.png");
    const Ink three = NotBackground(image, {0, 0, 540, 960});
    EXPECT_NEAR(three.size().x, one.size().x, 2);
    // Three lines are one letter height plus two line steps. A step is at least a letter's height
    // when lines do not overlap, which makes three heights or more; 2.5 leaves room for the
    // outline, which is added just once.
    EXPECT_GT(three.size().y, one.size().y * 2.5f);
    // Centred as a block, like the single line.
    EXPECT_NEAR(three.centre.y, one.centre.y, 6.0f);
}

TEST_F(UiRendererTest, FilledImagesShowTheirFraction) {
    SceneObject& canvas = MakeCanvas("Canvas");
    const glm::vec4 red(0.9f, 0.1f, 0.1f, 1.0f);
    // Pixels: horizontal bar 400x100 at (70, 750); vertical bar 100x200 at (60, 400); radial
    // disc box 200x200 at (250, 400).
    auto& bar = ImageAt(canvas, {540, 1600}, {800, 200}, red);
    auto& column = ImageAt(canvas, {220, 1000}, {200, 400}, red);
    auto& dial = ImageAt(canvas, {700, 1000}, {400, 400}, red);
    const platform::FillMethod methods[] = {platform::FillMethod::Horizontal,
                                            platform::FillMethod::Vertical,
                                            platform::FillMethod::Radial360};
    platform::Image* images[] = {&bar, &column, &dial};
    for (int i = 0; i < 3; ++i) {
        images[i]->SetType(platform::ImageType::Filled);
        images[i]->SetFillMethod(methods[i]);
    }
    bar.SetFillAmount(0.5f);
    column.SetFillAmount(0.25f);
    dial.SetFillAmount(0.25f);
    const PixelImage image = DrawScreen();
    SavePng(image, "ui_fills.png");
    const auto isRed = [&](glm::u8vec4 p) { return Near(p, red, 20); };
    const Ink half = FindInk(image, {70, 750, 400, 100}, isRed);
    // Half of 400 columns by 100 rows is 20000 pixels, and the tolerance of 400 equals four
    // columns. The filled part covers x 70 to 270, so 271 leaves a little room for a soft edge.
    EXPECT_NEAR(half.count, 400 * 100 / 2, 400);
    EXPECT_LE(half.max.x, 271);
    const Ink quarter = FindInk(image, {60, 400, 100, 200}, isRed);
    EXPECT_NEAR(quarter.count, 100 * 200 / 4, 300);
    // A quarter of 200 rows is 50, filled from the bottom at y = 400 to 450.
    EXPECT_LE(quarter.max.y, 451);
    // A quarter turn clockwise from the top fills the top-right quarter of the box.
    EXPECT_NEAR(FindInk(image, {350, 500, 100, 100}, isRed).count, 100 * 100, 300);
    // The dial's centre is (350, 500). The left half and the bottom right quarter must be empty;
    // both regions stop 2 pixels short of the centre lines, where edge pixels may be partly
    // covered.
    EXPECT_EQ(FindInk(image, {250, 400, 98, 200}, isRed).count, 0);
    EXPECT_EQ(FindInk(image, {352, 400, 98, 98}, isRed).count, 0);
    dial.SetFillAmount(0.0f);
    EXPECT_EQ(FindInk(DrawScreen(), {250, 400, 200, 200}, isRed).count, 0);
}

// Which part of a radially filled box (half size h, point p from its centre) shows: the turn,
// clockwise, up to the fill amount; the quarter turns about the bottom-left corner from the top,
// the half about the bottom middle from the left, the full turn about the centre from the top.
// Also the directions of the turn's start and end, for points near them.
struct Turn {
    // The point's place in the sweep as a fraction, 0 at the start and 1 at the end; it is shown
    // when this is at most the fill amount. The origin is relative to the box's centre, and both
    // directions are unit vectors.
    float turn;
    glm::vec2 origin;
    glm::vec2 start;
    glm::vec2 end;
};
// Works the answer out from angles, apart from the renderer, as a reference to compare pixels
// with. Methods other than Radial90 and Radial180 are treated as the full turn.
Turn RadialTurn(platform::FillMethod method, float amount, glm::vec2 p, glm::vec2 h) {
    constexpr float kPi = 3.14159265f;
    if (method == platform::FillMethod::Radial90) {
        const glm::vec2 q = glm::max(p + h, glm::vec2(0.0f));
        const float t = amount * kPi * 0.5f;
        // The angle is measured from the right, so it is subtracted from 90 degrees to count
        // clockwise from the top. The box's centre lies at 45 degrees, a turn of 0.5: hidden at an
        // amount of 0.3, shown at 0.8.
        return {(kPi * 0.5f - std::atan2(q.y, q.x)) / (kPi * 0.5f),
                -h,
                {0, 1},
                {std::sin(t), std::cos(t)}};
    }
    if (method == platform::FillMethod::Radial180) {
        const glm::vec2 q = p + glm::vec2(0.0f, h.y);
        const float t = amount * kPi;
        // Counts from the left over the top to the right. A point straight above the bottom middle
        // is at 90 degrees, so its turn is (180 - 90) / 180 = 0.5.
        return {(kPi - std::atan2(std::max(q.y, 0.0f), q.x)) / kPi,
                {0.0f, -h.y},
                {-1, 0},
                {-std::cos(t), std::sin(t)}};
    }
    // With x passed first, atan2 measures clockwise from straight up. Its range is -180 to 180
    // degrees, so the left half comes out negative and is moved up by a full turn: straight left
    // gives -90, then 270, a turn of 0.75.
    const float a = std::atan2(p.x, p.y);
    const float t = amount * 2.0f * kPi;
    return {
        (a < 0.0f ? a + 2.0f * kPi : a) / (2.0f * kPi), {0, 0}, {0, 1}, {std::sin(t), std::cos(t)}};
}

// Distance from a point to a ray from the origin along a unit direction.
float RayDistance(glm::vec2 p, glm::vec2 direction) {
    const float along = glm::dot(p, direction);
    // Ahead of the origin this is the perpendicular distance, taken from the cross product, which
    // requires a unit direction. Behind it the nearest point of the ray is the origin itself. For
    // the direction (0, 1), the point (3, 4) is 3 away and (3, -4) is 5 away.
    return along > 0.0f ? std::abs(p.x * direction.y - p.y * direction.x) : glm::length(p);
}

TEST_F(UiRendererTest, RadialFillsShowTheTurnUpToTheirAmount) {
    using platform::FillMethod;
    struct Case {
        FillMethod method;
        float amount;
    };
    const Case cases[] = {{FillMethod::Radial90, 0.3f},  {FillMethod::Radial90, 0.8f},
                          {FillMethod::Radial180, 0.3f}, {FillMethod::Radial180, 0.75f},
                          {FillMethod::Radial360, 0.1f}, {FillMethod::Radial360, 0.4f},
                          {FillMethod::Radial360, 0.6f}, {FillMethod::Radial360, 0.9f}};
    SceneObject& canvas = MakeCanvas("Canvas");
    const glm::vec4 red(0.9f, 0.1f, 0.1f, 1.0f);
    // Boxes of 100x100 pixels in two rows of four.
    const auto centre = [](int i) { return glm::vec2(70 + 135 * (i % 4), 300 + 300 * (i / 4)); };
    for (int i = 0; i < 8; ++i) {
        // The centres are in pixels and elements are placed in canvas units, hence the factor of
        // 2. Box 5, for instance, is centred on pixel (205, 600).
        auto& dial = ImageAt(canvas, centre(i) * 2.0f, {200, 200}, red);
        dial.SetType(platform::ImageType::Filled);
        dial.SetFillMethod(cases[i].method);
        dial.SetFillAmount(cases[i].amount);
    }
    const PixelImage image = DrawScreen();
    SavePng(image, "ui_radial_fills.png");
    const glm::vec2 h(50.0f);
    for (int i = 0; i < 8; ++i) {
        int wrong = 0;
        int checked = 0;
        for (int y = -48; y < 48; ++y) {
            for (int x = -48; x < 48; ++x) {
                // Half a pixel is added to test pixel centres. The samples stay within 48 of the
                // box's centre, 2 pixels inside its sides, so the outer edge does not matter.
                const glm::vec2 p(x + 0.5f, y + 0.5f);
                const Turn turn = RadialTurn(cases[i].method, cases[i].amount, p, h);
                const glm::vec2 q = p - turn.origin;
                // Pixels on the turn's edges are partly covered either way.
                if (RayDistance(q, turn.start) < 2.0f || RayDistance(q, turn.end) < 2.0f) continue;
                const glm::ivec2 at = glm::ivec2(centre(i) + p);
                const bool shown = Near(image.GetPixel(at.x, at.y), red, 40);
                // Adds one whenever the picture and the computed turn disagree, in either
                // direction: red where it should be empty or empty where it should be red.
                wrong += shown != (turn.turn <= cases[i].amount);
                ++checked;
            }
        }
        // There are 96 * 96 = 9216 samples in a box. This makes sure that skipping the pixels near
        // the two edges has not emptied the comparison.
        EXPECT_GT(checked, 8000) << i;
        EXPECT_EQ(wrong, 0) << "method " << static_cast<int>(cases[i].method) << " amount "
                            << cases[i].amount;
    }
}

TEST_F(UiRendererTest, SliderFillsItsTrackByValue) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& bar = Element(canvas, "Bar", {540, 960}, {800, 80});
    auto& slider = bar.AddComponent<platform::Slider>();
    const glm::vec4 green(0.2f, 0.9f, 0.3f, 1.0f);
    slider.SetFillColor(green);
    const auto isGreen = [&](glm::u8vec4 p) { return Near(p, green, 20); };
    float previous = 0.0f;
    for (float value : {0.25f, 0.5f, 1.0f}) {
        slider.SetValue(value);
        const PixelImage image = DrawScreen();
        SavePng(image, "ui_slider_" + std::to_string(static_cast<int>(value * 100)) + ".png");
        const Ink fill = FindInk(image, {0, 0, 540, 960}, isGreen);
        // The fill starts at the track's left end, inside it, and grows with the value.
        EXPECT_GE(fill.min.x, 70);
        EXPECT_LE(fill.min.x, 80);
        const float width = static_cast<float>(fill.size().x);
        // The track is 400 pixels wide and the full fill 12 less, so the expected widths are 97,
        // 194 and 388 pixels.
        EXPECT_NEAR(width, (400.0f - 12.0f) * value, 6.0f);
        EXPECT_GT(width, previous);
        previous = width;
    }
}

TEST_F(UiRendererTest, HeldAndDisabledButtonsLookDifferent) {
    SceneObject& canvas = MakeCanvas("Canvas");
    const glm::vec4 blue(0.3f, 0.6f, 1.0f, 1.0f);
    platform::Button* buttons[3];
    // Canvas units; the centres in pixels are 100, 270 and 440, the numbers used when the picture
    // is measured.
    const float xs[3] = {200.0f, 540.0f, 880.0f};
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = Element(canvas, "Button", {xs[i], 1000}, {300, 160});
        auto& image = o.AddComponent<platform::Image>();
        image.SetSprite("button");
        image.SetColor(blue);
        buttons[i] = &o.AddComponent<platform::Button>();
        // The caption is a child of the button, so (150, 80) is the middle of its 300x160 rect.
        TextAt(o, {150, 80}, {300, 160}, "Go", 60.0f);
    }
    buttons[2]->SetInteractable(false);
    // Pointer positions are in screen pixels, so this presses the middle button at its centre. The
    // tick that follows lets the engine handle the event, and the pointer is never released, so
    // the button is still held when drawn.
    engine.input().FeedPointerDown({270.0f, 500.0f});
    engine.Tick(1.0f / 60.0f);
    ASSERT_TRUE(buttons[1]->isPressed());
    const PixelImage image = DrawScreen();
    SavePng(image, "ui_buttons.png");
    // Below the caption, on the button's face.
    const auto face = [](int centreX) { return RectInt{centreX - 30, 525, 60, 8}; };
    const glm::vec3 normal = MeanColor(image, face(100));
    const glm::vec3 held = MeanColor(image, face(270));
    const glm::vec3 disabled = MeanColor(image, face(440));
    EXPECT_LT(held.r + held.g + held.b, 0.9f * (normal.r + normal.g + normal.b));
    // The spread between the strongest and weakest channel: about 178 for the plain blue (77, 153,
    // 255) and 0 for grey, so a washed-out button scores low.
    const auto saturation = [](glm::vec3 c) {
        return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
    };
    EXPECT_LT(saturation(disabled), 0.4f * saturation(normal));
    // A held button also shrinks a little about its centre.
    const Ink normalInk = NotBackground(image, {0, 400, 180, 200});
    const Ink heldInk = NotBackground(image, {180, 400, 180, 200});
    EXPECT_LT(heldInk.size().x, normalInk.size().x - 4);
    // Compares how far each button's ink lies from its own centre, so an offset common to both,
    // such as a shadow's, cancels out.
    EXPECT_NEAR(heldInk.centre.x - 270.0f, normalInk.centre.x - 100.0f, 2.0f);
}

TEST_F(UiRendererTest, SortOrderThenHierarchyDecideWhatIsOnTop) {
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), yellow(1, 1, 0, 1);
    // Made first but given the higher order, so drawing in order of creation would put green over
    // red and fail.
    SceneObject& top = MakeCanvas("Top", 5);
    SceneObject& below = MakeCanvas("Below", 1);  // made later, drawn first
    ImageAt(top, {300, 300}, {200, 200}, red);
    ImageAt(below, {300, 300}, {400, 400}, green);
    platform::Image& parent = ImageAt(below, {800, 300}, {300, 300}, blue);
    ImageAt(parent.Object(), {150, 150}, {100, 100}, yellow);  // child: over its parent
    ImageAt(below, {800, 1000}, {200, 200}, blue);
    ImageAt(below, {850, 1000}, {200, 200}, yellow);  // later sibling: over the earlier one
    SceneObject& hidden = ImageAt(below, {300, 1000}, {200, 200}, red).Object();
    hidden.SetActive(false);
    ImageAt(below, {300, 1400}, {200, 200}, red).SetEnabled(false);
    const PixelImage image = DrawScreen();
    SavePng(image, "ui_order.png");
    // Red covers x and y 100 to 200 and green 50 to 250, so both are at (150, 150) and only green
    // is at (150, 230).
    EXPECT_TRUE(Near(image.GetPixel(150, 150), red));
    EXPECT_TRUE(Near(image.GetPixel(150, 230), green));
    EXPECT_TRUE(Near(image.GetPixel(400, 150), yellow));
    EXPECT_TRUE(Near(image.GetPixel(350, 150), blue));
    // The blue sibling covers x 350 to 450 and the yellow one 375 to 475. They overlap at 430,
    // where the later one must win; at 360 there is just the blue one.
    EXPECT_TRUE(Near(image.GetPixel(430, 500), yellow));
    EXPECT_TRUE(Near(image.GetPixel(360, 500), blue));
    // The inactive object would be here and the disabled image at (150, 700), so the two ways of
    // hiding are checked separately.
    EXPECT_TRUE(Near(image.GetPixel(150, 500), kBackground));
    EXPECT_TRUE(Near(image.GetPixel(150, 700), kBackground));
}

TEST_F(UiRendererTest, SpritesDrawTheirShapes) {
    SceneObject& canvas = MakeCanvas("Canvas");
    ImageAt(canvas, {270, 1500}, {300, 300}, glm::vec4(1.0f), "coin");
    ImageAt(canvas, {810, 1500}, {300, 300}, {0.9f, 0.3f, 0.9f, 1.0f}, "badge");
    ImageAt(canvas, {270, 900}, {400, 160}, glm::vec4(1.0f), "button_green");
    ImageAt(canvas, {810, 900}, {400, 160}, {0.2f, 0.8f, 1.0f, 1.0f}, "no_such_sprite");
    ImageAt(canvas, {540, 400}, {600, 200}, {1.0f, 0.9f, 0.3f, 1.0f}, "MultiplierFrame");
    ImageAt(canvas, {960, 400}, {160, 160}, glm::vec4(1.0f), "IconKnife");
    const PixelImage image = DrawScreen();
    SavePng(image, "ui_sprites.png");
    // Round sprites leave their box's corners empty; the coin is gold with a white tint.
    EXPECT_TRUE(Near(image.GetPixel(62, 682), kBackground));
    // The coin's box is centred on (135, 750), so this pixel is 20 below its middle, on the face.
    const glm::u8vec4 gold = image.GetPixel(135, 730);
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 120);
    EXPECT_LT(gold.b, 120);
    EXPECT_TRUE(Near(image.GetPixel(332, 682), kBackground));
    // "button_green" is green under a white tint; unknown names are rounded boxes.
    const glm::u8vec4 green = image.GetPixel(135, 450);
    EXPECT_GT(green.g, green.r + 60);
    // The box covers x 305 to 505 and y 410 to 490. This pixel sits right in its corner and must
    // be empty because of the rounding, while the one at the centre must be filled.
    EXPECT_TRUE(Near(image.GetPixel(306, 411), kBackground));
    EXPECT_FALSE(Near(image.GetPixel(405, 450), kBackground));
    // A frame is a strong border round a faint middle.
    const glm::vec3 border = MeanColor(image, {270, 152, 4, 4});
    const glm::vec3 middle = MeanColor(image, {268, 198, 4, 4});
    EXPECT_GT(border.r - middle.r, 60.0f);
    // Icons are badges with the initial of their name in light ink at their centre.
    const Ink letter =
        FindInk(image, {440, 160, 80, 80}, [](glm::u8vec4 p) { return Brightness(p) > 235; });
    EXPECT_GT(letter.count, 150);
    // Uses the middle of the bounding box instead of the mean of the pixels, as an asymmetric
    // letter has more ink on one side even when it is centred.
    EXPECT_NEAR((letter.min.x + letter.max.x) * 0.5f, 480.0f, 2.0f);
    EXPECT_NEAR((letter.min.y + letter.max.y) * 0.5f, 200.0f, 2.0f);
}

TEST_F(UiRendererTest, OneDrawCallPerPassAndBuffersKeepTheirSize) {
    for (int c = 0; c < 3; ++c) {
        SceneObject& canvas = MakeCanvas("Canvas", c);
        for (int i = 0; i < 10; ++i) {
            TextAt(canvas, {540, 100.0f + 180.0f * i}, {900, 150}, "Score 123456", 60.0f);
            ImageAt(canvas, {100, 100.0f + 180.0f * i}, {80, 80}, glm::vec4(1.0f), "coin");
        }
    }
    DrawScreen();
    // Three canvases with ten texts and ten images each, 60 elements in total, go out together.
    EXPECT_EQ(stats.drawCalls, 1);
    const std::size_t buffers = renderer->bufferBytes();
    EXPECT_GT(buffers, 0u);
    for (int frame = 0; frame < 3; ++frame) DrawScreen();
    EXPECT_EQ(stats.drawCalls, 4);
    // The same content drawn again must fit the buffers made for the first picture. A change here
    // would mean that they grow from frame to frame.
    EXPECT_EQ(renderer->bufferBytes(), buffers);
    EXPECT_GT(renderer->textureBytes(), 64u * 1024u);
}

TEST(GlUiRendererFont, MissingFontFileThrowsNamingIt) {
    testsupport::GlTestContext ctx;
    SKIP_WITHOUT_GL(ctx);
    try {
        platform::gl::GlUiRenderer renderer("/no/such/assets");
        // Reached when the constructor does not throw. An exception of another type is not caught
        // below and fails the test as well.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/assets/fonts/DejaVuSans-Bold.ttf"),
                  std::string::npos)
            << e.what();
    }
}

// Where the level scene's screen elements are: every shown image inside the screen, every shown
// text's rect centred on it, and the named parts in their part of the screen.
void ExpectScreenUiOnScreen(platform::Engine& engine, glm::vec2 screen) {
    for (platform::Graphic* g : engine.scene().FindObjectsOfType<platform::Graphic>()) {
        auto* rt = g->Object().GetComponent<platform::RectTransform>();
        const platform::Canvas* canvas = rt ? rt->canvas() : nullptr;
        // Leaves out elements with no rect or canvas, those on canvases that are not screen
        // overlays, and those that are switched off or fully transparent, since none of them has a
        // visible place on the screen.
        if (!rt || !canvas || canvas->renderMode() != platform::RenderMode::ScreenSpaceOverlay ||
            !g->isActiveAndEnabled() || g->alpha() <= 0.0f) {
            continue;
        }
        const auto* parent = g->transform().parent();
        SCOPED_TRACE((parent ? parent->Object().name() + "/" : "") + g->Object().name());
        const platform::UiRect r = rt->ScreenRect();
        const glm::vec2 c = r.center();
        // Asked of texts and images alike. For a text it is the sole general check, because its
        // rect may be larger than its letters and reach past the screen.
        EXPECT_TRUE(c.x > 0 && c.x < screen.x && c.y > 0 && c.y < screen.y);
        if (dynamic_cast<platform::Image*>(g)) {
            // An image must fit as a whole; half a pixel is allowed for rounding in the layout.
            EXPECT_TRUE(r.min.x >= -0.5f && r.max.x <= screen.x + 0.5f && r.min.y >= -0.5f &&
                        r.max.y <= screen.y + 0.5f);
        }
        const std::string& n = g->Object().name();
        if (parent && parent->Object().name() == "InGameCanvas" && n == "LevelText") {
            // With y counted upward this is the top 12% of the screen: above 844.8 on a screen 960
            // high. The upgrade elements below must be under 0.3 * 960 = 288.
            EXPECT_GT(c.y, 0.88f * screen.y);
        }
        if (n == "MoneyPanel") {
            EXPECT_GT(c.x, 0.6f * screen.x);
            EXPECT_GT(c.y, 0.88f * screen.y);
        }
        if (parent && parent->Object().name() == "Upgrade") {
            EXPECT_LT(c.y, 0.3f * screen.y);
        }
    }
}

// A perspective camera looking along +z at world texts.
class WorldTextTest : public UiRendererTest {
protected:
    void SetUp() override {
        UiRendererTest::SetUp();
        // The skip in the parent's SetUp returns just from there, leaving the renderer and the
        // target unset, so the rest must not run.
        if (IsSkipped()) return;
        SceneObject& eye = engine.scene().CreateObject("Camera");
        camera = &eye.AddComponent<platform::Camera>();
        camera->SetFieldOfView(60.0f);
    }
    // A world canvas scaled 0.01 with a text on its child, as the door templates make them.
    platform::Text& WorldText(const glm::vec3& at, const std::string& s, float fontSize) {
        SceneObject& canvasObject = engine.scene().CreateObject("WorldCanvas");
        canvasObject.transform().SetPosition(at);
        // One canvas unit becomes 0.01 world units, so a font size of 100 stands for one world
        // unit.
        canvasObject.transform().SetLocalScale(glm::vec3(0.01f));
        canvasObject.AddComponent<platform::Canvas>().SetRenderMode(
            platform::RenderMode::WorldSpace);
        SceneObject& label = engine.scene().CreateObject("Label", &canvasObject.transform());
        auto& text = label.AddComponent<platform::Text>();
        text.SetText(s);
        text.SetFontSize(fontSize);
        return text;
    }
    PixelImage DrawWorld(float clearDepth = 1.0f) {
        target->Bind(kBackground, clearDepth);
        // The projection is on the left, so a world point is first taken into the camera's space
        // and then projected. The camera is not rendered itself; it just supplies the matrices.
        const glm::mat4 vp = camera->projectionMatrix() * camera->worldToCameraMatrix();
        renderer->DrawWorldCanvases(*camera, vp, kSize, stats);
        return target->Read();
    }
    platform::Camera* camera = nullptr;
};

TEST_F(WorldTextTest, LandsWhereTheCameraProjectsItsObject) {
    camera->transform().SetPosition({0.0f, 2.0f, -6.0f});
    camera->transform().LookAt({0.0f, 1.0f, 0.0f});
    const glm::vec3 at(1.0f, 1.5f, 2.0f);
    WorldText(at, "88", 100.0f);
    const PixelImage image = DrawWorld();
    SavePng(image, "ui_world_text.png");
    const glm::vec3 expected = camera->WorldToScreenPoint(at);
    const Ink ink = NotBackground(image, {0, 0, kSize.x, kSize.y});
    ASSERT_GT(ink.count, 200);
    EXPECT_NEAR(ink.centre.x, expected.x, 5.0f);
    EXPECT_NEAR(ink.centre.y, expected.y, 5.0f);
    // One world unit tall at about 8 units away: well over 60 pixels of a 960-pixel view.
    EXPECT_GT(ink.size().y, 60);
    // Has to come before the next DrawWorld, which adds to the same stats.
    EXPECT_EQ(stats.drawCalls, 1);
    // The scene's depth hides it: everything nearer than the text covers it.
    EXPECT_EQ(NotBackground(DrawWorld(0.0f), {0, 0, kSize.x, kSize.y}).count, 0);
}

TEST_F(WorldTextTest, ImagesPlacedByTheirTransformTakeTheirSizeFromTheirRect) {
    // An unscaled world canvas, sizes in world units, as the tube labels make them.
    camera->transform().SetPosition({0.0f, 1.0f, -5.0f});
    SceneObject& canvasObject = engine.scene().CreateObject("LabelCanvas");
    canvasObject.transform().SetPosition({0.5f, 1.0f, 0.0f});
    canvasObject.AddComponent<platform::Canvas>().SetRenderMode(platform::RenderMode::WorldSpace);
    SceneObject& gun = engine.scene().CreateObject("Gun", &canvasObject.transform());
    // Together with the canvas's position this puts the image's centre at (0.5, 1.4, 0). With a
    // size of 0.5 it covers x 0.25 to 0.75 and y 1.15 to 1.65, the two corners projected below.
    gun.transform().SetLocalPosition({0.0f, 0.4f, 0.0f});
    gun.AddComponent<platform::RectTransform>().SetSizeDelta({0.5f, 0.5f});
    const glm::vec4 red(0.9f, 0.1f, 0.1f, 1.0f);
    gun.AddComponent<platform::Image>().SetColor(red);
    const PixelImage image = DrawWorld();
    SavePng(image, "ui_world_image.png");
    const Ink ink =
        FindInk(image, {0, 0, kSize.x, kSize.y}, [&](glm::u8vec4 p) { return Near(p, red, 20); });
    const glm::vec3 low = camera->WorldToScreenPoint({0.25f, 1.15f, 0.0f});
    const glm::vec3 high = camera->WorldToScreenPoint({0.75f, 1.65f, 0.0f});
    EXPECT_NEAR(ink.min.x, low.x, 1.5f);
    EXPECT_NEAR(ink.min.y, low.y, 1.5f);
    // The last inked column is an index, while the projected corner is an edge; adding 1 gives
    // that column's far edge.
    EXPECT_NEAR(ink.max.x + 1, high.x, 1.5f);
    EXPECT_NEAR(ink.max.y + 1, high.y, 1.5f);
}

TEST_F(WorldTextTest, ReadsLeftToRightFromBothSides) {
    WorldText({0.0f, 0.0f, 0.0f}, "L", 200.0f);
    struct Case {
        const char* name;
        glm::vec3 eye;
    };
    for (const Case& k : {Case{"front", {0, 0, -5}}, Case{"behind", {0, 0, 5}}}) {
        SCOPED_TRACE(k.name);
        camera->transform().SetPosition(k.eye);
        camera->transform().LookAt(glm::vec3(0.0f));
        const PixelImage image = DrawWorld();
        SavePng(image, std::string("ui_world_") + k.name + ".png");
        const Ink all = FindInk(image, {0, 0, kSize.x, kSize.y},
                                [](glm::u8vec4 p) { return Brightness(p) > 230; });
        ASSERT_GT(all.count, 100);
        // Splits the letter's own bounding box in four, so the check does not depend on where or
        // how large the letter is drawn.
        const int midX = (all.min.x + all.max.x) / 2;
        const int midY = (all.min.y + all.max.y) / 2;
        // An L: its upright stroke is on the left, its foot at the bottom.
        const auto lightIn = [&](RectInt r) {
            return FindInk(image, r, [](glm::u8vec4 p) { return Brightness(p) > 230; }).count;
        };
        // Compares the two upper quarters, as y counts upward. In an upright L the stroke fills
        // the left one and the right one is nearly empty. A mirrored L swaps them, and an
        // upside-down one puts its foot into the right quarter, so both would fail.
        EXPECT_GT(lightIn({all.min.x, midY, midX - all.min.x, all.max.y - midY}),
                  4 * lightIn({midX, midY, all.max.x - midX + 1, all.max.y - midY}));
    }
}

// The level scene's screen UI at a phone's size and at wider and taller ones, at the first level
// and at a later one with money to spend: everything shown stays on the screen, the level text
// and the progress bar head the screen, the money counter sits top right and the upgrade
// buttons at the bottom.
TEST(LevelSceneUi, ReadsAtEveryPortraitAspect) {
    content::ContentErrors errors;
    auto loaded = content::LoadContent(content::DefaultContentFolder(), errors);
    ASSERT_TRUE(loaded.has_value());
    // Prepared once and shared by all the cases; each case builds its own engine on top of it.
    auto scenes = std::make_shared<content::LevelSceneContent>(content::PrepareLevelScenes(
        std::make_shared<const content::GameContent>(std::move(*loaded))));
    struct Case {
        glm::ivec2 size;
        int level;
        float money;
        const char* shown;  // the level canvas shown instead of the start canvas, if any
    };
    const Case cases[] = {{{540, 960}, 1, 0.0f, nullptr},   {{540, 960}, 3, 45.0f, nullptr},
                          {{600, 1300}, 3, 45.0f, nullptr}, {{768, 1024}, 3, 45.0f, nullptr},
                          {{1080, 1920}, 1, 0.0f, nullptr}, {{540, 960}, 2, 80.0f, "win"},
                          {{600, 1300}, 2, 80.0f, "fail"}};
    for (const Case& k : cases) {
        const std::string name = "level" + std::to_string(k.level) + "_ui_" +
                                 std::to_string(k.size.x) + "x" + std::to_string(k.size.y) +
                                 (k.shown ? std::string("_") + k.shown : "");
        SCOPED_TRACE(name);
        // The context is declared before the renderer and the framebuffer, so at the end of each
        // round it is the last of them to go.
        testsupport::GlTestContext ctx(k.size.x, k.size.y);
        SKIP_WITHOUT_GL(ctx);
        platform::Engine engine;
        engine.input().SetScreenSize(glm::vec2(k.size));
        engine.prefs().SetInt(std::string(Reusable::Save::PlayerPrefConstants::CURRENT_LEVEL_KEY),
                              k.level);
        // Called on the class and not on this round's engine, so the value could carry over from
        // one case to the next; each case therefore sets its own. Level and money are both in
        // place before the scene is loaded.
        GameData::SaveData::SetMoneyValue(k.money);
        content::RegisterLevelScenes(engine, scenes);
        engine.LoadScene(0);
        for (int i = 0; i < 5; ++i) engine.Tick(1.0f / 60.0f);
        if (k.shown) {
            // As the level canvas manager ends a level: only the end canvas shows.
            auto* canvases = engine.scene().FindObjectOfType<Reusable::UI::LevelCanvasManager>();
            ASSERT_NE(canvases, nullptr);
            canvases->levelStartCanvas->SetActive(false);
            canvases->inGameCanvas->SetActive(false);
            // Compares the text and not the pointer. Any name other than "win" selects the failed
            // canvas.
            const bool win = std::string(k.shown) == "win";
            (win ? canvases->levelWinCanvasList.front() : canvases->levelFailedCanvas)
                ->SetActive(true);
        }
        platform::gl::GlUiRenderer renderer(platform::gl::DefaultAssetDir());
        Framebuffer target(k.size);
        target.Bind({0.35f, 0.6f, 0.9f, 1.0f});
        platform::gl::GlFrameStats stats;
        renderer.DrawScreenCanvases(k.size, stats);
        SavePng(target.Read(), name + ".png");
        // Comes after the picture is saved, so a failed placement still leaves its PNG to look at.
        // The check itself reads the elements' rects, not the pixels.
        ExpectScreenUiOnScreen(engine, glm::vec2(k.size));
    }
}

}  // namespace
