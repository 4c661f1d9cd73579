#pragma once

#include "frame/non_persistent_singleton.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace platform {
class Camera;
}

namespace Reusable::Managers {

/// Base of touch handling: after a 0.25 s input lock, the first accepted press raises level
/// started once. Subclasses override Setup, OnUpdate and the touch handlers.
class TouchControl : public Singleton::NonPersistentSingleton<TouchControl> {
public:
    /// Seconds of the input lock at the start of the scene.
    static constexpr float LockSeconds = 0.25f;

    /// Camera for input; the main camera is taken before the first frame when not set.
    platform::Handle<platform::Camera> cam;
    /// A touch is held.
    bool isTouched = false;
    /// Touches are accepted.
    bool interactionEnabled = false;
    /// 1 after the first accepted touch of the scene.
    int touchCount = 0;

    /// Starts the lock again: touches are accepted 0.25 s from now.
    void EnableInteraction();
    /// Stops accepting touches.
    void DisableInteraction();

    void OnStart() override;

protected:
    /// Hook called once before the first frame.
    virtual void Setup() {}
    /// Press handler: the first accepted press raises level started.
    virtual void TouchDown();
    /// Release handler.
    virtual void TouchUp();

private:
    platform::Routine LockRoutine();

    float lockWait_ = LockSeconds;
};

}  // namespace Reusable::Managers
