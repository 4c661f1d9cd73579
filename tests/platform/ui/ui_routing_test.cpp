/*
 * Checks which object receives a pointer press: a button, or the full-screen touch surface behind
 * the buttons. Each test builds canvases and buttons through the fixture, feeds pointer input to
 * the engine and runs a frame with Tick, which is when the input is routed. Button clicks and
 * surface presses are written to one shared event list, so a comparison shows both what fired and
 * in which order. Whoever takes the press also owns the moves and the release that follow it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_surface.h"
#include "platform/ui/ui_system.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 1080x1920 screen (scale 1) with a full-screen touch surface that logs what it gets.
class UiRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& s = scene().CreateObject("Touch");
        surface = &s.AddComponent<TouchSurface>();
        surface->onPointerDown.Add(this, [this](glm::vec2) { events.push_back("surface down"); });
        surface->onPointerUp.Add(this, [this](glm::vec2) { events.push_back("surface up"); });
    }

    Scene& scene() { return engine.scene(); }

    Canvas& MakeCanvas(int order) {
        SceneObject& o = scene().CreateObject("Canvas");
        Canvas& c = o.AddComponent<Canvas>();
        c.SetSortingOrder(order);
        return c;
    }

    // A 200x100 button centred at `center` (canvas units from the bottom left).
    Button& MakeButton(Transform& parent, const std::string& name, glm::vec2 center) {
        SceneObject& o = scene().CreateObject(name, &parent);
        RectTransform& rt = o.AddComponent<RectTransform>();
        // Anchoring at the parent's lower-left corner makes `center` relative to the parent, which
        // matters for nested buttons: {100, 50} is the middle of a 200x100 button.
        rt.SetAnchors(glm::vec2(0.0f));
        rt.SetAnchoredPosition(center);
        rt.SetSizeDelta({200.0f, 100.0f});
        Button& b = o.AddComponent<Button>();
        // The name is captured by value because the callback outlives this call, and with it the
        // parameter.
        b.onClick.Add(&b, [this, name] { events.push_back(name + " click"); });
        return b;
    }

    void Press(glm::vec2 p) {
        // Feeding alone triggers no callback here; the Tick that follows delivers it. Press and
        // Release therefore take one frame each.
        engine.input().FeedPointerDown(p);
        engine.Tick(kFrame);
    }
    void Release(glm::vec2 p) {
        engine.input().FeedPointerUp(p);
        engine.Tick(kFrame);
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }

    Engine engine;
    TouchSurface* surface = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(UiRoutingTest, PressOnButtonClicksOnReleaseAndNeverReachesTheSurface) {
    Canvas& c = MakeCanvas(0);
    Button& play = MakeButton(c.transform(), "play", {540, 960});

    Press({540, 960});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(engine.GetSystem<UiSystem>()->pressedButton(), &play);
    EXPECT_TRUE(play.isPressed());
    // The button covers x 440 to 640 and y 910 to 1010, so this release has moved but is still on
    // it and counts as a click.
    Release({560, 970});
    EXPECT_EQ(events, Events{"play click"});
    EXPECT_FALSE(surface->pressed());
    EXPECT_FALSE(play.isPressed());
}

TEST_F(UiRoutingTest, CanvasesAreListedInDrawOrderWhileEnabled) {
    Canvas& late = MakeCanvas(2);
    Canvas& low = MakeCanvas(-1);
    Canvas& tieFirst = MakeCanvas(0);
    Canvas& tieSecond = MakeCanvas(0);
    Canvas& off = MakeCanvas(5);
    // The highest order of all, so it would come last in the list if disabled canvases were not
    // skipped.
    off.SetEnabled(false);
    std::vector<Canvas*> listed;
    engine.GetSystem<UiSystem>()->CollectCanvases(listed);
    // Sorted by order -1, 0, 0, 2, with the tie kept in order of creation. The parentheses around
    // the expected list stop the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(listed, (std::vector<Canvas*>{&low, &tieFirst, &tieSecond, &late}));
    // Appends: the caller empties its list.
    late.Object().SetActive(false);
    engine.GetSystem<UiSystem>()->CollectCanvases(listed);
    // The 4 entries from the first call stay, and the 3 canvases still active are added behind
    // them.
    EXPECT_EQ(listed.size(), 7u);
}

TEST_F(UiRoutingTest, ReleaseAwayFromThePressedButtonClicksNothing) {
    Canvas& c = MakeCanvas(0);
    MakeButton(c.transform(), "play", {540, 960});

    Press({540, 960});
    Release({100, 100});
    EXPECT_TRUE(events.empty());  // the release belonged to the button, not the surface
}

TEST_F(UiRoutingTest, PressesThatNoButtonTakesGoToTheSurface) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(Button&);
    };
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.SetInteractable(false); }},
        {"disabled", [](Button& b) { b.SetEnabled(false); }},
        {"inactive object", [](Button& b) { b.Object().SetActive(false); }},
        {"canvas disabled",
         [](Button& b) { b.Object().GetComponentInParent<Canvas>()->SetEnabled(false); }},
        {"image not a raycast target",
         [](Button& b) { b.Object().AddComponent<Image>().SetRaycastTarget(false); }},
        {"world-space canvas",
         [](Button& b) {
             b.Object().GetComponentInParent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas& c = MakeCanvas(0);
        Button& b = MakeButton(c.transform(), "play", {540, 960});
        k.spoil(b);
        // The surface events of the previous case are still in the list, since all cases share one
        // fixture.
        events.clear();
        Tap({540, 960});
        EXPECT_EQ(events, (Events{"surface down", "surface up"}));
        // The whole canvas goes before the next case builds its own in the same place, and one
        // frame runs in between.
        scene().Destroy(c.Object());
        engine.Tick(kFrame);
    }
}

TEST_F(UiRoutingTest, TopmostButtonTakesThePress) {
    // Higher sort order wins even when made first; within a canvas later siblings and
    // children draw on top.
    Canvas& top = MakeCanvas(5);
    Canvas& low = MakeCanvas(0);
    // In x, "low" covers 440 to 640, "low later" 460 to 660 and "top" 600 to 800. The child is as
    // large as "low" and lies exactly over it, so a tap on one always hits the other.
    Button& under = MakeButton(low.transform(), "low", {540, 960});
    MakeButton(low.transform(), "low later", {560, 960});
    MakeButton(under.transform(), "low child", {100, 50});  // centred on its parent
    MakeButton(top.transform(), "top", {700, 960});

    Tap({650, 960});  // top and "low later" overlap here
    Tap({450, 960});  // "low" and its child overlap; "low later" ends at x = 460
    Tap({545, 990});  // all three of the low canvas overlap; the later sibling wins
    EXPECT_EQ(events, (Events{"top click", "low child click", "low later click"}));

    // The order is changed after the canvases have been used, so routing must not keep the order
    // it found earlier. At x = 650 "low later" now lies above "top".
    top.SetSortingOrder(-1);
    events.clear();
    Tap({650, 960});
    EXPECT_EQ(events, Events{"low later click"});
}

TEST_F(UiRoutingTest, TapWithinOneFrameClicks) {
    Canvas& c = MakeCanvas(0);
    MakeButton(c.transform(), "play", {540, 960});
    engine.input().FeedPointerDown({540, 960});
    engine.input().FeedPointerUp({540, 960});
    // Both events wait for this single frame. Looking at just the final pointer state would find
    // nothing held and miss the tap.
    engine.Tick(kFrame);
    EXPECT_EQ(events, Events{"play click"});
}

TEST_F(UiRoutingTest, ButtonMadeNotInteractableWhileHeldDoesNotClick) {
    Canvas& c = MakeCanvas(0);
    Button& b = MakeButton(c.transform(), "buy", {540, 960});
    Press({540, 960});
    // Whether the button may click is decided again on release, so a press that began while it was
    // interactable is not enough.
    b.SetInteractable(false);
    Release({540, 960});
    EXPECT_TRUE(events.empty());
}

TEST_F(UiRoutingTest, SurfaceGetsDragPositionsOnlyForItsOwnPress) {
    std::vector<glm::vec2> drags;
    surface->onPointerDrag.Add(this, [&](glm::vec2 p) { drags.push_back(p); });
    Canvas& c = MakeCanvas(0);
    MakeButton(c.transform(), "play", {540, 960});

    Press({540, 960});  // on the button
    // The press belongs to the button, so the move must not reach the surface, even though the
    // surface covers the whole screen.
    engine.input().FeedPointerMove({600, 960});
    engine.Tick(kFrame);
    Release({600, 960});
    EXPECT_TRUE(drags.empty());

    Press({100, 100});
    engine.input().FeedPointerMove({150, 100});
    engine.Tick(kFrame);
    engine.Tick(kFrame);  // no move, no drag
    // The press itself counts as no drag, and neither does the frame without a move, so one
    // position remains.
    EXPECT_EQ(drags, std::vector<glm::vec2>{glm::vec2(150, 100)});
    EXPECT_TRUE(surface->pressed());
}

TEST_F(UiRoutingTest, ButtonAreasFollowTheScreenScale) {
    // Half the reference resolution: canvas units map to half as many pixels.
    engine.input().SetScreenSize({540, 960});
    Canvas& c = MakeCanvas(0);
    MakeButton(c.transform(), "play", {540, 960});
    // At scale 0.5 the button covers 220 to 320 by 455 to 505 pixels, with its centre at (270,
    // 480).
    Tap({270, 480});
    Tap({540, 960});  // the canvas-unit position is off the button on this screen
    EXPECT_EQ(events, (Events{"play click", "surface down", "surface up"}));
}

TEST(ButtonClick, ProgrammaticClickRespectsInteractable) {
    Engine engine;
    Button& b = engine.scene().CreateObject("b").AddComponent<Button>();
    int clicks = 0;
    b.onClick.Add(&clicks, [&] { ++clicks; });
    // The return value tells whether the click went through; it works here without a canvas, a
    // rectangle or any pointer input.
    EXPECT_TRUE(b.Click());
    b.SetInteractable(false);
    EXPECT_FALSE(b.Click());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace platform
