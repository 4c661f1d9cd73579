#pragma once

namespace Reusable::Managers {

/// Swipe tuning asset; kept with the configuration, nothing reads it.
struct SwipeConfig {
    /// Drag distance that counts as a swipe.
    float dragDistanceThreshold = 0.0f;
};

}  // namespace Reusable::Managers
