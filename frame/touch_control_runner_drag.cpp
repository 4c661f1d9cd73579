/*
 * Turns pointer presses and drags into one running horizontal offset. TouchDown notes where the
 * drag began, OnUpdate recomputes difference while the touch is held, and TouchUp stores it as the
 * base for the next drag. LockRoutine decides when this input starts to count.
 */
#include "frame/touch_control_runner_drag.h"

#include "frame/game_flow_actions.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace Reusable::Managers {

void TouchControlRunnerDrag::OnStart() {
    if (!cam) cam = platform::Camera::main();
    // Never removed: the hub and this component live and die with the same scene.
    if (auto* hub = Actions::GameFlowActions::Instance()) {
        hub->onLevelCreated.Add(this, &TouchControlRunnerDrag::EnableInteraction);
    }
    lockWait_ = LockSeconds;
    StartRoutine(LockRoutine());
}

void TouchControlRunnerDrag::OnUpdate() {
    if (interactionEnabled && isTouched) SetOffset(PointerOffset());
}

platform::Routine TouchControlRunnerDrag::LockRoutine() {
    co_await platform::WaitSeconds{lockWait_};
    interactionEnabled = true;
}

void TouchControlRunnerDrag::EnableInteraction() {
    StartRoutine(LockRoutine());
}

void TouchControlRunnerDrag::DisableInteraction() {
    interactionEnabled = false;
}

void TouchControlRunnerDrag::TouchDown() {
    isTouched = true;
    if (!interactionEnabled) return;
    if (touchCount == 0) {
        touchCount = 1;
        if (auto* hub = Actions::GameFlowActions::Instance()) hub->onLevelStarted.Invoke();
    }
    startingOffset = PointerOffset();
}

void TouchControlRunnerDrag::TouchUp() {
    isTouched = false;
    if (interactionEnabled) lastOffset = difference;
}

void TouchControlRunnerDrag::SetOffset(float offset) {
    // Adds the current drag to what earlier drags left: with lastOffset 0.2, a press at -0.1 and
    // the pointer now at 0.3, the result is 0.2 + 0.1 + 0.3 = 0.6.
    difference = lastOffset - startingOffset + offset;
}

float TouchControlRunnerDrag::PointerOffset() const {
    const glm::vec2 pointer = engine().input().pointerPosition();
    if (cam) return cam->ScreenToViewportPoint(glm::vec3(pointer, 0.0f)).x - 0.5f;
    // Without a camera the screen itself is the viewport.
    const float width = engine().input().screenSize().x;
    // A pointer at 270 of 1080 gives 0.25 - 0.5 = -0.25; a zero width gives 0 instead of dividing
    // by it.
    return width > 0.0f ? pointer.x / width - 0.5f : 0.0f;
}

}  // namespace Reusable::Managers
