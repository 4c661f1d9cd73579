#pragma once

namespace Reusable::Managers {

/// Touch tuning asset; kept with the configuration, nothing reads it.
struct RunnerTouchConfig {
    /// Touch sensitivity.
    float sensitivity = 0.0f;
    /// Sideways clamp of the touch drag.
    float horizontalClampValue = 0.0f;
};

}  // namespace Reusable::Managers
