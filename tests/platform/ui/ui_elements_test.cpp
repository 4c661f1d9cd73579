/*
 * Checks the layout of RectTransform and the value rules of Slider, Image and Text on small scenes
 * built by hand. The layout tests put a Canvas at the root, hang rectangles below it and compare
 * CanvasRect or ScreenRect with corners worked out beforehand or with a second way of computing
 * them. The other tests need no canvas: they pass values through a setter and read back what was
 * stored. Every test makes its own Engine, so no scene state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

// Compares each coordinate with an absolute tolerance of 0.001, which absorbs float rounding in
// the anchor maths. The checks do not stop the test, so one wrong rectangle reports each
// coordinate that is off.
void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

TEST(RectTransform, LaysOutAgainstTheParentRectangle) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        UiRect expected;
    };
    // Parent: a 400x200 panel whose lower-left corner is at (100, 100) on a 1080x1920 canvas.
    const Case cases[] = {
        {"centre point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {{250, 175}, {350, 225}}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {{110, 110}, {490, 290}}},
        {"top-right corner, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 40},
         {{440, 250}, {490, 290}}},
        {"offset from the bottom edge",
         {0.5f, 0},
         {0.5f, 0},
         {0.5f, 0},
         {0, 30},
         {80, 20},
         {{260, 130}, {340, 150}}},
    };
    Engine engine;
    SceneObject& canvas = engine.scene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& panel = engine.scene().CreateObject("Panel", &canvas.transform());
    auto& prt = panel.AddComponent<RectTransform>();
    // Anchor and pivot both sit at the lower left, so the anchored position is the panel's own
    // corner: (100, 100) plus the size 400x200 gives (100, 100) to (500, 300).
    prt.SetAnchors({0, 0});
    prt.SetPivot({0, 0});
    prt.SetAnchoredPosition({100, 100});
    prt.SetSizeDelta({400, 200});
    SceneObject& child = engine.scene().CreateObject("Child", &panel.transform());
    auto& rt = child.AddComponent<RectTransform>();
    // All cases share one child, so each pass must set all five properties; one left out would
    // keep its value from the case before.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rt.SetAnchorMin(k.anchorMin);
        rt.SetAnchorMax(k.anchorMax);
        rt.SetPivot(k.pivot);
        rt.SetAnchoredPosition(k.position);
        rt.SetSizeDelta(k.size);
        // In the margins case the anchors span the whole parent, so the size delta is added to
        // 400x200: 380x180 about the centre (300, 200) gives (110, 110) to (490, 290). In the
        // top-right case the anchors meet at (500, 300); the position moves the pivot to (490,
        // 290), and the 50x40 box extends left and down from there to (440, 250).
        ExpectRect(rt.CanvasRect(), k.expected.min, k.expected.max);
    }
}

TEST(RectTransform, ScaleShrinksAboutThePivotAndCarriesToChildren) {
    Engine engine;
    SceneObject& canvas = engine.scene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& button = engine.scene().CreateObject("Button", &canvas.transform());
    auto& brt = button.AddComponent<RectTransform>();
    brt.SetAnchors({0, 0});
    brt.SetAnchoredPosition({500, 500});
    brt.SetSizeDelta({200, 100});
    // The pivot keeps its default, the centre, so half scale shrinks 200x100 to 100x50 around
    // (500, 500).
    button.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    SceneObject& icon = engine.scene().CreateObject("Icon", &button.transform());
    auto& irt = icon.AddComponent<RectTransform>();
    irt.SetAnchors({1, 1});  // the button's top-right corner
    irt.SetSizeDelta({20, 20});

    ExpectRect(brt.CanvasRect(), {450, 475}, {550, 525});
    // The icon hangs on the scaled corner (550, 525), and its 20x20 becomes 10x10 because the
    // button's scale applies to it too.
    ExpectRect(irt.CanvasRect(), {545, 520}, {555, 530});
}

TEST(RectTransform, FramesCarriedDownATreeGiveEachElementsRectangle) {
    // A renderer lays out a whole canvas top down from the root frame; every element must land
    // where its own CanvasRect (which walks up the parents) puts it.
    Engine engine;
    engine.input().SetScreenSize({720, 1600});
    SceneObject& root = engine.scene().CreateObject("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    SceneObject& panel = engine.scene().CreateObject("Panel", &root.transform());
    auto& prt = panel.AddComponent<RectTransform>();
    prt.SetAnchorMin({0.1f, 0.6f});
    prt.SetAnchorMax({0.9f, 1.0f});
    prt.SetSizeDelta({-40, -30});
    // Different scales on the two axes, and a mirrored x on the leaf, expose a frame that mixes up
    // axes or loses a sign on the way down.
    panel.transform().SetLocalScale({1.2f, 0.8f, 1.0f});
    SceneObject& plain = engine.scene().CreateObject("NoRect", &panel.transform());
    SceneObject& leaf = engine.scene().CreateObject("Leaf", &plain.transform());
    auto& lrt = leaf.AddComponent<RectTransform>();
    lrt.SetAnchors({1, 0});
    lrt.SetPivot({1, 0});
    lrt.SetAnchoredPosition({-10, 15});
    lrt.SetSizeDelta({120, 60});
    leaf.transform().SetLocalScale({-0.5f, 0.5f, 1.0f});

    const UiLayoutFrame rootFrame = CanvasRootFrame(canvas, nullptr);
    // PlaceInFrame takes the scale as an argument, so these numbers must match the local scales
    // set above, or the two computations would disagree.
    const UiLayoutFrame panelFrame = PlaceInFrame(rootFrame, prt, {1.2f, 0.8f});
    // An object without a RectTransform passes its parent's frame through.
    const UiLayoutFrame leafFrame = PlaceInFrame(panelFrame, lrt, {-0.5f, 0.5f});
    ExpectRect(panelFrame.CanvasRect(), prt.CanvasRect().min, prt.CanvasRect().max);
    ExpectRect(leafFrame.CanvasRect(), lrt.CanvasRect().min, lrt.CanvasRect().max);
}

TEST(RectTransform, ScreenRectAppliesTheCanvasScale) {
    Engine engine;
    engine.input().SetScreenSize({540, 960});
    SceneObject& canvas = engine.scene().CreateObject("Canvas");
    Canvas& c = canvas.AddComponent<Canvas>();
    // A 540 pixel wide screen over 1080 canvas units gives 0.5; the canvas itself keeps its width
    // in units.
    EXPECT_FLOAT_EQ(c.scaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(c.canvasSize().x, 1080.0f);
    SceneObject& full = engine.scene().CreateObject("Full", &canvas.transform());
    auto& rt = full.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    // With the anchors at opposite corners, a zero size delta makes the element exactly as large
    // as the canvas, and its 1080 units of width become 540 pixels.
    rt.SetSizeDelta({0, 0});
    ExpectRect(rt.ScreenRect(), {0, 0}, {540, 960});
}

TEST(Slider, KeepsTheValueInItsRange) {
    struct Case {
        const char* name;
        float min, max, set, expected;
        bool whole;
    };
    // NaN compares false with everything, so a clamp made of plain comparisons can let it through;
    // the table expects the lower end, 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"inside", 0, 1, 0.75f, 0.75f, false},
        {"above", 0, 1, 1.3f, 1.0f, false},
        {"below", 0, 1, -2.0f, 0.0f, false},
        {"wider range", -5, 10, 12.0f, 10.0f, false},
        {"range set backwards", 1, 0, 3.0f, 1.0f, false},
        {"not a number", 0, 1, nan, 0.0f, false},
        {"whole numbers", 0, 10, 3.6f, 4.0f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Engine engine;
        Slider& s = engine.scene().CreateObject("s").AddComponent<Slider>();
        s.SetWholeNumbers(k.whole);
        s.SetMinValue(k.min);
        s.SetMaxValue(k.max);
        // The value goes in last, once the whole-number mode and both ends are in place: 12 in the
        // range -5 to 10 comes back as 10, and 3.6 is rounded to 4, not cut to 3.
        s.SetValue(k.set);
        EXPECT_FLOAT_EQ(s.value(), k.expected);
    }
}

TEST(Slider, NotifiesOnlyRealChangesAndReclampsWhenTheRangeMoves) {
    Engine engine;
    Slider& s = engine.scene().CreateObject("s").AddComponent<Slider>();
    std::vector<float> seen;
    s.onValueChanged.Add(&seen, [&](float v) { seen.push_back(v); });
    s.SetValue(0.5f);
    s.SetValue(0.5f);
    s.SetValue(7.0f);  // clamps to 1
    s.SetValue(9.0f);  // still 1: no change
    s.SetValueWithoutNotify(0.2f);
    // The stored 0.2 no longer fits, so it is pulled down to 0.1. This notifies, although the
    // silent set before it did not.
    s.SetMaxValue(0.1f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.1f}));
    EXPECT_FLOAT_EQ(s.normalizedValue(), 1.0f);
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    struct Case {
        float set, expected;
    };
    const Case cases[] = {{0.0f, 0.0f},
                          {1.0f / 3.0f, 1.0f / 3.0f},
                          {1.0f, 1.0f},
                          {1.5f, 1.0f},
                          {-0.2f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    Engine engine;
    Image& img = engine.scene().CreateObject("bar").AddComponent<Image>();
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
    // Infinity clamps to full like the finite 1.5, whereas NaN has no order and ends as empty.
    for (const Case& k : cases) {
        img.SetFillAmount(k.set);
        EXPECT_FLOAT_EQ(img.fillAmount(), k.expected) << "set " << k.set;
    }
}

// Texts are copied in from views: texts longer than a string keeps in place stay whole, a text
// set from a view of its own characters reads right, and one set from another text keeps its
// copy when that text changes.
TEST(Text, KeepsWholeCopiesOfLongTextsAndOfViewsOfTexts) {
    Engine engine;
    Text& a = engine.scene().CreateObject("A").AddComponent<Text>();
    Text& b = engine.scene().CreateObject("B").AddComponent<Text>();
    // 15 characters is the most libstdc++ keeps inside the string object, so 15 and 16 fall on
    // either side of that limit and 300 is well past it.
    const std::string long15(15, 'x'), long16(16, 'y'), long300(300, 'z');
    for (const std::string& shown : {std::string(), std::string("+0.25 Fire Range"), long15, long16,
                                     long300, std::string("two\nlines")}) {
        a.SetText(shown);
        EXPECT_EQ(a.text(), shown);
    }
    a.SetText("+0.25 Fire Range and more");
    // Dropping the 6 characters "+0.25 " leaves a view into the very text being replaced; a setter
    // that cleared or freed its buffer before copying would lose the source.
    a.SetText(a.text().substr(6));
    EXPECT_EQ(a.text(), "Fire Range and more");
    a.SetText(a.text());
    EXPECT_EQ(a.text(), "Fire Range and more");
    b.SetText(a.text());
    // If b held a view instead of a copy, replacing the characters of a would show up in the next
    // check.
    a.SetText(long300);
    EXPECT_EQ(b.text(), "Fire Range and more");
    b.SetText(a.text().substr(0, 0));
    EXPECT_EQ(b.text(), "");
}

}  // namespace
}  // namespace platform
