#include "platform/window/frame_pacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform::window {

namespace {

// Sleeps overshoot by up to about a millisecond; the rest of the wait spins on the clock.
constexpr double kSpinSeconds = 0.0015;
// A frame this many frame periods late gives up on the schedule instead of catching up.
constexpr double kStallPeriods = 4.0;

}  // namespace

PacerClock PacerClock::Real() {
    return {[] {
                using Clock = std::chrono::steady_clock;
                return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
            },
            [](double seconds) {
                std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            }};
}

FramePacer::FramePacer(PacerClock clock) : clock_(std::move(clock)) {}

int FramePacer::Cap(int targetFrameRate, bool vsync) {
    if (targetFrameRate > 0) return targetFrameRate;
    return vsync ? 1000 : 60;
}

double FramePacer::Wait(int targetFrameRate) {
    const double period = 1.0 / Cap(targetFrameRate, vsync_);
    double now = clock_.now();
    if (!started_) {
        started_ = true;
        last_ = now;
        due_ = now + period;
        return 0.0;
    }
    while (now < due_) {
        const double left = due_ - now;
        if (left > kSpinSeconds) clock_.sleep(left - kSpinSeconds);
        now = clock_.now();
    }
    // Frames fall due on one schedule; after a stall the schedule starts again from now.
    due_ = now - due_ > kStallPeriods * period ? now + period : due_ + period;
    const double elapsed = now - last_;
    last_ = now;
    return elapsed;
}

}  // namespace platform::window
