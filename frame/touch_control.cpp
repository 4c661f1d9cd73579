/*
 * Gates presses behind a timed lock and raises the level-started event for the first press let
 * through.
 */
#include "frame/touch_control.h"

#include "frame/game_flow_actions.h"
#include "platform/render/camera.h"

namespace Reusable::Managers {

void TouchControl::OnStart() {
    if (!cam) cam = platform::Camera::main();
    // Set before the routine starts, because LockRoutine reads it for its wait.
    lockWait_ = LockSeconds;
    StartRoutine(LockRoutine());
    Setup();
}

platform::Routine TouchControl::LockRoutine() {
    co_await platform::WaitSeconds{lockWait_};
    interactionEnabled = true;
}

void TouchControl::EnableInteraction() {
    StartRoutine(LockRoutine());
}

void TouchControl::DisableInteraction() {
    interactionEnabled = false;
}

void TouchControl::TouchDown() {
    if (!interactionEnabled) return;
    isTouched = true;
    if (touchCount == 0) {
        // Counted before the event is raised, so a listener causing another press cannot start the
        // level twice.
        touchCount = 1;
        if (auto* hub = Actions::GameFlowActions::Instance()) hub->onLevelStarted.Invoke();
    }
}

void TouchControl::TouchUp() {
    if (interactionEnabled) isTouched = false;
}

}  // namespace Reusable::Managers
