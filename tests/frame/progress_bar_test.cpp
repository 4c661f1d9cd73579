// The level progress bar: smooth filling toward the target and the next-level badge.
#include "frame/progress_bar.h"

#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace frame_testing {
namespace {

using Reusable::UI::ProgressBar;

// The slider and badge live on a separate object and are kept here so tests can read what the bar
// did to them.
class ProgressBarTest : public FrameTest {
protected:
    ProgressBar& MakeBar(int goalCount) {
        MakeHub();
        auto& ui = scene().CreateObject("Bar");
        slider = &ui.AddComponent<platform::Slider>();
        // Starts half full so that the reset to zero is visible; a slider already at zero would
        // hide a missing reset.
        slider->SetValue(0.5f);
        badge = &ui.AddComponent<platform::Image>();
        return Make<ProgressBar>(scene(), "ProgressBar", [&](ProgressBar& bar) {
            bar.goalCount = goalCount;
            bar.slider = slider;
            bar.nextLevelBgImage = badge;
            bar.barForegroundColor = glm::vec4(0.2f, 0.8f, 0.1f, 1.0f);
        });
    }
    platform::Slider* slider = nullptr;
    platform::Image* badge = nullptr;
};

// A goal of 4 makes each item worth 1/4 = 0.25, so three items set the target to 0.75.
TEST_F(ProgressBarTest, FillsAtItsSpeedUntilItReachesOrJustPassesTheTarget) {
    auto& bar = MakeBar(4);
    Frames(1);
    EXPECT_FLOAT_EQ(bar.percentIncreasePerItem, 0.25f);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f) << "reset before the first frame";
    for (int i = 0; i < 3; ++i) bar.IncrementProgress(1);
    EXPECT_FLOAT_EQ(bar.targetProgress, 0.75f);

    // 0.8 s times 0.625 per second is 0.5, still short of the target.
    Frames(40);  // 0.8 s at 0.625 per second
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    Frames(60);
    EXPECT_GE(slider->value(), 0.75f);
    // A frame of 0.02 s adds 0.0125, so the last step may carry the bar at most that far past
    // 0.75. The small extra term allows for float rounding.
    EXPECT_LT(slider->value(), 0.75f + 0.625f * 0.02f + 1e-4f);
}

// After 30 frames the bar stands near 0.375, below its target of 1 and above the new target of
// 0.1. It must stop there and not move back.
TEST_F(ProgressBarTest, ALowerTargetNeverMovesTheBarDown) {
    auto& bar = MakeBar(2);
    Frames(1);
    bar.SetProgress(1.0f);
    Frames(30);
    const float reached = slider->value();
    bar.SetProgress(0.1f);
    Frames(10);
    EXPECT_FLOAT_EQ(slider->value(), reached);
}

TEST_F(ProgressBarTest, CompletionColoursTheBadgeAndFailureDoesNot) {
    MakeBar(1);
    Frames(1);
    auto* hub = Reusable::Actions::GameFlowActions::Instance();
    // Failure is raised first, while the badge is still white; after the completion a missing
    // colour change could no longer be seen.
    hub->LevelFailed();
    EXPECT_EQ(badge->color(), glm::vec4(1.0f));
    hub->LevelCompleted(Reusable::Managers::LevelType_3);
    EXPECT_EQ(badge->color(), glm::vec4(0.2f, 0.8f, 0.1f, 1.0f));
}

}  // namespace
}  // namespace frame_testing
