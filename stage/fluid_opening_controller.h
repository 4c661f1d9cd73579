#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace platform {
class FluidSolver;
}  // namespace platform

/// Runs the stage's particle fluid only while the crowd approaches it: off while far, on once
/// within tiggerDistance, off for good within closeDistance.
class FluidOpeningController : public platform::Component {
public:
    /// Distance ahead at which the solver is switched on (set in the editor).
    float tiggerDistance = 0.0f;
    /// Distance ahead at which the solver is switched off for good (set in the editor).
    float closeDistance = 0.0f;
    /// The solver that is switched (set in the editor).
    platform::Handle<platform::FluidSolver> fluidSolver;
    /// The crowd's sideways-moving object.
    platform::Handle<platform::SceneObject> player;
    /// The controller works while true.
    bool isOpen = false;

    void OnStart() override;
    void OnUpdate() override;

private:
    platform::Routine StartSequence();
};
