#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace platform {
class Camera;
}

namespace Reusable::Managers {

/// Touch handling for runners: after a 0.25 s input lock the first accepted press raises level
/// started once, and the horizontal drag of the pointer is accumulated in screen widths.
class TouchControlRunnerDrag : public platform::Component {
public:
    /// Seconds of the input lock.
    static constexpr float LockSeconds = 0.25f;

    /// Camera for input; the main camera is taken before the first frame when not set.
    platform::Handle<platform::Camera> cam;
    /// Touches are accepted.
    bool interactionEnabled = false;
    /// 1 after the first accepted touch of the scene.
    int touchCount = 0;
    /// Pointer offset at the moment of the current press.
    float startingOffset = 0.0f;
    /// Accumulated offset at the last release.
    float lastOffset = 0.0f;
    /// The accumulated offset, updated every frame while a touch is held.
    float difference = 0.0f;

    /// Pointer-down target of the scene's input element.
    void TouchDown();
    /// Pointer-up target of the scene's input element.
    void TouchUp();
    /// Sets the accumulated offset from the pointer offset `offset`.
    void SetOffset(float offset);
    /// Starts the lock again (on every level created).
    void EnableInteraction();
    /// Stops accepting touches.
    void DisableInteraction();
    /// The pointer's horizontal viewport position minus 0.5 (from -0.5 to 0.5).
    float PointerOffset() const;

    void OnStart() override;
    void OnUpdate() override;

private:
    platform::Routine LockRoutine();

    bool isTouched = false;
    float lockWait_ = LockSeconds;
};

}  // namespace Reusable::Managers
