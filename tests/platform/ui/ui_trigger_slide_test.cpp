/*
 * Checks a component that slides its rectangle by an offset once a named animator trigger fires.
 * The fixture builds a canvas with one panel carrying the rectangle, the animator and the slide;
 * tests fire triggers or call SlideOut, run a number of fixed frames and read the height. With
 * 0.05 s per frame the one-second slide takes 20 frames of 25 units, from y = 300 down to -200.
 * Restore undoes a slide and lets the next trigger start another.
 */
#include "platform/ui/ui_trigger_slide.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace {

constexpr float kFrame = 0.05f;

// A panel 300 units above the bottom of a canvas, with its animator and a linear one-second
// slide of 500 units down on the trigger "Hide".
class UiTriggerSlideTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildScope build(engine.scene());
        SceneObject& canvas = engine.scene().CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& panel = engine.scene().CreateObject("Panel", &canvas.transform());
        rect = &panel.AddComponent<RectTransform>();
        rect->SetAnchors({0.5f, 0.0f});
        rect->SetAnchoredPosition({0.0f, 300.0f});
        animator = &panel.AddComponent<Animator>();
        // The slide is given no animator here and follows the one on its own object.
        slide = &panel.AddComponent<UiTriggerSlide>();
        slide->SetTrigger("Hide");
        slide->offset = {0.0f, -500.0f};
        slide->duration = 1.0f;
        slide->ease = tween::Ease::Linear;
    }
    float Y() const { return rect->anchoredPosition().y; }
    void Frames(int n) { engine.RunFrames(n, kFrame); }

    Engine engine;
    RectTransform* rect = nullptr;
    Animator* animator = nullptr;
    UiTriggerSlide* slide = nullptr;
};

TEST_F(UiTriggerSlideTest, TheTriggerSlidesThePanelByTheOffsetOverTheDurationAndLeavesItActive) {
    Frames(2);
    EXPECT_FLOAT_EQ(Y(), 300.0f) << "no trigger, no move";
    animator->SetTrigger("Hide");
    Frames(10);  // half the slide
    // 10 frames of 25 units lead from 300 to 50. The tolerance is far below one frame's step, so
    // the frame that notices the trigger must already move the panel.
    EXPECT_NEAR(Y(), 50.0f, 1.0f);
    EXPECT_NEAR(slide->progress(), 0.5f, 0.01f);
    // 22 frames in total, two more than needed, so overshooting the end would show as well.
    Frames(12);
    EXPECT_FLOAT_EQ(Y(), -200.0f);
    EXPECT_TRUE(slide->slidOut());
    EXPECT_TRUE(rect->Object().activeInHierarchy());
    EXPECT_TRUE(animator->GetTrigger("Hide")) << "watched, not consumed";
}

TEST_F(UiTriggerSlideTest, ATriggerFiredAgainOnTheWayOrOutMovesItNoFurther) {
    Frames(1);
    animator->SetTrigger("Hide");
    Frames(5);
    // After 5 frames the panel is at 175. A slide that started over from there would end at -325
    // instead of -200.
    animator->SetTrigger("Hide");
    Frames(30);
    animator->SetTrigger("Hide");
    Frames(30);
    EXPECT_FLOAT_EQ(Y(), -200.0f);
}

TEST_F(UiTriggerSlideTest, OtherTriggersAndTriggersFiredBeforeItExistedDoNotMoveIt) {
    // A second slide joins after the trigger fired: it waits for the next one.
    animator->SetTrigger("Hide");
    RectTransform* otherRect = nullptr;
    {
        BuildScope build(engine.scene());
        SceneObject& other =
            engine.scene().CreateObject("Other", rect->Object().transform().parent());
        otherRect = &other.AddComponent<RectTransform>();
        otherRect->SetAnchoredPosition({0.0f, 100.0f});
        UiTriggerSlide& late = other.AddComponent<UiTriggerSlide>();
        // This object has no Animator of its own, so it is pointed at the panel's, where "Hide" is
        // already set. Reading just whether the trigger is set would move it at once; it has to
        // react to a new firing.
        late.animator = animator;
        late.SetTrigger("Hide");
        late.offset = {0.0f, -100.0f};
        late.duration = 0.0f;
    }
    animator->SetTrigger("Show");
    Frames(30);
    EXPECT_FLOAT_EQ(otherRect->anchoredPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(Y(), -200.0f) << "the panel's own slide took the first trigger";
    // The trigger was never consumed, so it is fired here while still set, and that must count as
    // new.
    animator->SetTrigger("Hide");
    Frames(1);
    EXPECT_FLOAT_EQ(otherRect->anchoredPosition().y, 0.0f) << "no duration: a jump";
}

TEST_F(UiTriggerSlideTest, RestorePutsItBackReadyToSlideAgain) {
    Frames(1);
    slide->SlideOut();
    Frames(25);
    ASSERT_FLOAT_EQ(Y(), -200.0f);
    slide->Restore();
    // No frame runs between Restore and this check, so the position has to return at once.
    EXPECT_FLOAT_EQ(Y(), 300.0f);
    EXPECT_FALSE(slide->slidOut());
    animator->SetTrigger("Hide");
    Frames(25);
    EXPECT_FLOAT_EQ(Y(), -200.0f);
}

TEST(UiTriggerSlide, WithoutARectTransformOrAnimatorItDoesNothingAndDoesNotFail) {
    Engine engine;
    SceneObject& bare = engine.scene().CreateObject("Bare");
    UiTriggerSlide& slide = bare.AddComponent<UiTriggerSlide>();
    slide.SetTrigger("Hide");
    engine.RunFrames(2, kFrame);
    slide.SlideOut();
    engine.RunFrames(20, kFrame);
    // There is nothing to move, yet the slide still runs its course: 20 frames make one second,
    // enough for it to report that it is out.
    EXPECT_TRUE(slide.slidOut());
}

}  // namespace
}  // namespace platform
