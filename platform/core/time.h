#pragma once

namespace platform {

/// Frame and physics time. Game time is scaled by the time scale; real time is not. During a
/// fixed physics step, deltaTime() reads the fixed step.
///
/// The engine-level pause (the window front-end sets it while the window has lost focus, as a
/// phone suspends a game in the background) stops game time outright: frames still run and
/// real time still passes, so real-time waits and unscaled tweens keep their meaning, but
/// deltaTime() is 0 and no fixed steps run. It is apart from the game's own time scale, which
/// it leaves as it is.
class Time {
public:
    /// Seconds of game time this frame (the fixed step inside physics steps).
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Seconds of real time this frame, after the frame cap.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Length of one physics step in game seconds (0.02 by default).
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : 0.02f; }
    /// Factor from real to game time; 0 pauses game time, routines and physics.
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
    /// True while the engine-level pause holds game time still.
    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    /// Largest real time one frame may advance, so a stall does not run hundreds of steps
    /// (1/3 s by default; a value that is not positive restores the default).
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds) {
        maximumDeltaTime_ = seconds > 0 ? seconds : kDefaultMaximumDeltaTime;
    }
    /// Game seconds since start.
    float time() const { return static_cast<float>(gameTime_); }
    double timeAsDouble() const { return gameTime_; }
    /// Real seconds since start.
    float realtimeSinceStartup() const { return static_cast<float>(realTime_); }
    double realtimeAsDouble() const { return realTime_; }
    /// Frames completed since start (the running frame's number during a frame).
    long long frameCount() const { return frameCount_; }
    /// True while fixed physics steps run.
    bool inFixedStep() const { return inFixedStep_; }

    /// Engine: begins a frame of `realSeconds` (negative or not-a-number counts as 0).
    void BeginFrame(float realSeconds);
    /// Engine: number of fixed steps this frame should run, consuming the accumulator.
    int TakeFixedSteps();
    /// Engine: marks the fixed-step phase.
    void SetInFixedStep(bool inside) { inFixedStep_ = inside; }

private:
    static constexpr float kDefaultMaximumDeltaTime = 1.0f / 3.0f;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float maximumDeltaTime_ = kDefaultMaximumDeltaTime;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    long long frameCount_ = 0;
    bool inFixedStep_ = false;
    bool paused_ = false;
};

}  // namespace platform
