#pragma once

#include "platform/core/component.h"

namespace platform {

/// The particle fluid simulation of a scene area; the game only switches it on and off through
/// the component's enabled flag, and the front-end simulates and draws it while it is on.
class FluidSolver : public Component {};

}  // namespace platform
