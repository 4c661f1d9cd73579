#include "platform/core/time.h"

#include <algorithm>

namespace platform {

void Time::BeginFrame(float realSeconds) {
    // A clock hiccup must not run time backwards or poison it with not-a-number.
    const float real = realSeconds > 0.0f ? realSeconds : 0.0f;
    unscaledDeltaTime_ = std::min(real, maximumDeltaTime_);
    deltaTime_ = paused_ ? 0.0f : unscaledDeltaTime_ * timeScale_;
    gameTime_ += deltaTime_;
    realTime_ += unscaledDeltaTime_;
    fixedAccumulator_ += deltaTime_;
    ++frameCount_;
}

int Time::TakeFixedSteps() {
    // A small tolerance keeps 0.02 s steps exact at frame times like 1/50 s despite rounding.
    constexpr double kEps = 1e-6;
    int steps = 0;
    while (fixedAccumulator_ + kEps >= fixedDeltaTime_) {
        fixedAccumulator_ -= fixedDeltaTime_;
        ++steps;
    }
    return steps;
}

}  // namespace platform
