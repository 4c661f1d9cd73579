// The touch controls: the input lock, the single level-started event and the drag offsets.
#include "frame/touch_control.h"

#include <gtest/gtest.h>

#include "frame/touch_control_runner_drag.h"
#include "frame_fixture.h"
#include "platform/render/camera.h"

namespace frame_testing {
namespace {

using Reusable::Managers::TouchControl;
using Reusable::Managers::TouchControlRunnerDrag;

/// Reaches the protected handlers, as a game's own touch control would.
class PlainTouch : public TouchControl {
public:
    // Counts calls to the setup hook, which is expected to have run once after the first frame.
    int setups = 0;
    void Press() { TouchDown(); }
    void Release() { TouchUp(); }

protected:
    void Setup() override { ++setups; }
};

class TouchControlTest : public FrameTest {
protected:
    void SetUp() override {
        auto& hub = MakeHub();
        // The listener is attached before a test makes its control, so no level-started event can
        // slip by uncounted.
        hub.onLevelStarted.Add(this, [this] { ++started; });
        engine.input().SetScreenSize({1000.0f, 2000.0f});
    }
    // Moves the pointer to a horizontal offset from the screen centre and runs a frame.
    void PointTo(float offset) {
        // The offset is a fraction of the 1000-pixel width, measured from the centre: 0 gives x =
        // 500, 0.2 gives 700 and -0.5 gives 0. The frame that follows lets the control read the
        // new position.
        engine.input().FeedPointerMove({(offset + 0.5f) * 1000.0f, 1000.0f});
        Frames(1);
    }
    int started = 0;
};

TEST_F(TouchControlTest, PressesInsideTheLockAreIgnoredAndTheFirstLaterOneStartsOnce) {
    auto& touch = Make<PlainTouch>(scene(), "Touch");
    Frames(1);
    EXPECT_EQ(touch.setups, 1);
    touch.Press();
    EXPECT_FALSE(touch.isTouched);
    // The lock is still on after one frame plus 0.2 s and has ended 0.06 s later, so the two waits
    // bracket its length.
    RunFor(0.2f);
    touch.Press();
    EXPECT_EQ(started, 0);

    RunFor(0.06f);
    touch.Press();
    EXPECT_TRUE(touch.isTouched);
    EXPECT_EQ(touch.touchCount, 1);
    // A second full press follows, but the level-started count stays at one because only the first
    // accepted press raises the event.
    touch.Release();
    touch.Press();
    touch.Release();
    EXPECT_EQ(started, 1);
}

// A release that arrives while interaction is disabled is ignored, so isTouched stays true until a
// release is accepted later.
TEST_F(TouchControlTest, ReleaseWhileDisabledKeepsTheTouch) {
    auto& touch = Make<PlainTouch>(scene(), "Touch");
    RunFor(0.3f);
    touch.Press();
    touch.DisableInteraction();
    touch.Release();
    EXPECT_TRUE(touch.isTouched);

    touch.EnableInteraction();
    RunFor(0.3f);
    touch.Release();
    EXPECT_FALSE(touch.isTouched);
}

TEST_F(TouchControlTest, RunnerDragAccumulatesOffsetsAcrossPresses) {
    auto& cameraObject = scene().CreateObject("Camera");
    // The tag is what marks this camera as the main one, and it is set before the drag control is
    // made so that the control can find it.
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    auto& drag = Make<TouchControlRunnerDrag>(scene(), "Drag");
    RunFor(0.3f);
    EXPECT_EQ(drag.cam.Get(), &camera) << "the main camera is taken when none is set";

    PointTo(0.0f);
    drag.TouchDown();
    PointTo(0.2f);
    drag.TouchUp();
    // Pressed at 0 and released at 0.2, the first drag contributes 0.2 - 0 = 0.2, and lastOffset
    // stores that total for the next press.
    EXPECT_NEAR(drag.difference, 0.2f, 1e-5f);
    EXPECT_NEAR(drag.lastOffset, 0.2f, 1e-5f);

    PointTo(-0.1f);
    drag.TouchDown();
    PointTo(0.1f);
    // The second drag starts at -0.1 and reaches 0.1, so it adds 0.2 to the stored 0.2. The jump
    // from 0.2 to -0.1 between presses counts for nothing.
    EXPECT_NEAR(drag.difference, 0.4f, 1e-5f);
    drag.TouchUp();
    PointTo(0.4f);
    EXPECT_NEAR(drag.difference, 0.4f, 1e-5f) << "no tracking after the release";

    PointTo(-0.5f);
    drag.TouchDown();
    PointTo(0.5f);
    drag.TouchUp();
    // A drag across the full width adds 0.5 - (-0.5) = 1.0 to the earlier 0.4.
    EXPECT_NEAR(drag.difference, 1.4f, 1e-5f) << "offsets are not clamped";
    EXPECT_EQ(started, 1);
}

TEST_F(TouchControlTest, RunnerDragIgnoresPressesDuringTheLock) {
    auto& drag = Make<TouchControlRunnerDrag>(scene(), "Drag");
    Frames(1);
    // The few frames run here stay well inside the lock. Had the press been accepted, the move
    // from 0.3 to 0.4 would have left a difference of 0.1.
    PointTo(0.3f);
    drag.TouchDown();
    PointTo(0.4f);
    drag.TouchUp();
    EXPECT_EQ(started, 0);
    EXPECT_FLOAT_EQ(drag.difference, 0.0f);
    EXPECT_FLOAT_EQ(drag.lastOffset, 0.0f);
}

TEST_F(TouchControlTest, LevelCreatedRestartsTheLockWithoutLockingAgain) {
    auto& drag = Make<TouchControlRunnerDrag>(scene(), "Drag");
    // The first lock has to run out before input is disabled by hand. That way the later unlocking
    // can only come from the countdown that LevelCreated restarts.
    RunFor(0.3f);
    drag.DisableInteraction();
    Reusable::Actions::GameFlowActions::Instance()->LevelCreated();
    RunFor(0.2f);
    EXPECT_FALSE(drag.interactionEnabled);
    RunFor(0.06f);
    EXPECT_TRUE(drag.interactionEnabled);

    Reusable::Actions::GameFlowActions::Instance()->LevelCreated();
    EXPECT_TRUE(drag.interactionEnabled) << "a restart does not lock input again";
}

}  // namespace
}  // namespace frame_testing
