#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

/// Watches the trigger of the last piece of the run-out (the last end road, or the finish piece
/// when no road is laid). A crowd that opens every end object runs on past that piece; the first
/// of it to leave the trigger across its far face sets up a closed end object beyond the face,
/// across the whole width of the track, and every stickman that reaches it falls there as at
/// any closed object, the last one ending the level.
class EndOfLine : public platform::Component {
public:
    /// Half the width of the stop across x, wider than any crowd can spread.
    static constexpr float kHalfWidth = 100.0f;
    /// Depth of the stop along z beyond the face, more than a crowd runs in one step.
    static constexpr float kDepth = 100.0f;

    /// The stop, once set up; none while nothing has run past the last piece.
    platform::Handle<platform::SceneObject> stop;

    /// Sets up the stop when something other than a projectile leaves across the far face.
    void OnTriggerExit(const platform::Contact& contact) override;

private:
    void MakeStop(const platform::Collider& face);
};
