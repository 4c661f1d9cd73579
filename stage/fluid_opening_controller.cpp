#include "stage/fluid_opening_controller.h"

#include "platform/render/fluid_solver.h"
#include "run/player_movement_controller.h"

void FluidOpeningController::OnStart() {
    StartRoutine(StartSequence());
}

// For the first two seconds the solver stays as the scene has it.
platform::Routine FluidOpeningController::StartSequence() {
    co_await platform::WaitSeconds{2.0f};
    isOpen = true;
    if (PlayerMovementController* movement = PlayerMovementController::Instance()) {
        player = movement->HorizontalMovementObject;
    }
    if (platform::FluidSolver* solver = fluidSolver.Get()) solver->SetEnabled(false);
}

// Switching on takes a frame of its own, so a crowd already close sees the fluid for one frame.
void FluidOpeningController::OnUpdate() {
    if (!isOpen) return;
    platform::SceneObject* crowd = player.Get();
    platform::FluidSolver* solver = fluidSolver.Get();
    if (!crowd || !solver) return;
    const float d = transform().position().z - crowd->transform().position().z;
    if (d >= tiggerDistance) return;
    if (!solver->enabled()) {
        solver->SetEnabled(true);
    } else if (d < closeDistance) {
        solver->SetEnabled(false);
        isOpen = false;
    }
}
