#pragma once

#include <functional>

namespace platform::window {

/// Where a frame pacer reads the time and how it sleeps (the real clock by default; tests
/// give a simulated one).
struct PacerClock {
    /// Seconds on a steady clock.
    std::function<double()> now;
    /// Sleeps about this many seconds (may wake early or late).
    std::function<void(double)> sleep;
    /// The steady clock and the thread's sleep.
    static PacerClock Real();
};

/// Paces the window loop. When the display paces the frames (vsync) it only keeps a loose
/// ceiling, in case the swap does not really wait; otherwise it caps the frame rate at the
/// engine's target (60 when the target is -1, the platform default), sleeping until a frame is
/// due and spinning the last millisecond so the cap holds precisely. Frames are due on a fixed
/// schedule, so a late frame is not followed by a burst; a long stall starts a new schedule.
class FramePacer {
public:
    /// A pacer on the real clock, or on `clock`.
    explicit FramePacer(PacerClock clock = PacerClock::Real());

    /// Frames per second the loop may run at for an engine target: the target when it is
    /// positive; without vsync 60 for the platform default, with vsync 1000 (a guard only).
    static int Cap(int targetFrameRate, bool vsync);
    /// Whether the display paces the frames.
    void SetVsync(bool on) { vsync_ = on; }

    /// Waits until the next frame is due under the cap for `targetFrameRate`, then gives the
    /// real seconds since the previous call (0 on the first).
    double Wait(int targetFrameRate);

private:
    PacerClock clock_;
    bool vsync_ = false;
    bool started_ = false;
    double due_ = 0.0;
    double last_ = 0.0;
};

}  // namespace platform::window
