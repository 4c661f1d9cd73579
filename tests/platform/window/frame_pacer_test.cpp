// The frame pacer: which cap applies, frames on a fixed schedule without bursts after a stall,
// and the cap holding on the real clock.
#include "platform/window/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using platform::window::FramePacer;
using platform::window::PacerClock;

// A clock that moves only when the loop sleeps or works; each reading costs a few
// microseconds, as a real one does, so a spinning wait ends.
struct SimulatedClock {
    double t = 100.0;
    double sleepOvershoot = 0.0008;
    int sleeps = 0;
    PacerClock Clock() {
        return {[this] { return t += 2e-6; },
                [this](double s) {
                    ++sleeps;
                    t += s + sleepOvershoot;
                }};
    }
};

TEST(FramePacer, CapFollowsTheEngineTargetOrThePlatformDefault) {
    EXPECT_EQ(FramePacer::Cap(300, false), 300);
    EXPECT_EQ(FramePacer::Cap(30, true), 30);
    EXPECT_EQ(FramePacer::Cap(-1, false), 60);
    // With vsync the display paces; the cap is only a guard against a swap that does not wait.
    EXPECT_EQ(FramePacer::Cap(-1, true), 1000);
}

struct ScheduleCase {
    const char* name;
    int target;
    double period;
};

class PacerSchedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(PacerSchedule, FramesStartOnePeriodApartDespiteWorkAndLateWakeUps) {
    SimulatedClock sim;
    FramePacer pacer(sim.Clock());
    EXPECT_EQ(pacer.Wait(GetParam().target), 0.0);
    std::vector<double> starts;
    for (int frame = 0; frame < 50; ++frame) {
        pacer.Wait(GetParam().target);
        starts.push_back(sim.t);
        sim.t += 0.4 * GetParam().period * (frame % 3) / 2.0;  // the frame's own work varies
    }
    const double period = GetParam().period;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Never early, and late only by the clock's reading cost.
        const double due = starts.front() + period * static_cast<double>(i);
        EXPECT_GE(starts[i], due - 1e-9) << i;
        EXPECT_LT(starts[i], due + 5e-5) << i;
    }
    EXPECT_GT(sim.sleeps, 0);  // waits sleep instead of spinning the whole time
}

INSTANTIATE_TEST_SUITE_P(Targets, PacerSchedule,
                         ::testing::Values(ScheduleCase{"GameSetting300", 300, 1.0 / 300.0},
                                           ScheduleCase{"PlatformDefault", -1, 1.0 / 60.0}),
                         [](const auto& info) { return info.param.name; });

TEST(FramePacer, AStallStartsANewScheduleInsteadOfABurst) {
    SimulatedClock sim;
    FramePacer pacer(sim.Clock());
    pacer.Wait(60);
    for (int i = 0; i < 5; ++i) pacer.Wait(60);
    sim.t += 0.5;  // the window was dragged, or the disk stalled
    EXPECT_NEAR(pacer.Wait(60), 0.5, 0.02);
    // The frames after it are paced again, not run back to back to catch up.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(pacer.Wait(60), 1.0 / 60.0, 1e-4) << i;
}

TEST(FramePacer, RealClockHoldsTheCap) {
    FramePacer pacer;
    const auto start = std::chrono::steady_clock::now();
    pacer.Wait(300);
    double total = 0.0;
    for (int i = 0; i < 60; ++i) total += pacer.Wait(300);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(total, 60.0 / 300.0 - 1e-4);
    EXPECT_GE(wall, 60.0 / 300.0 - 1e-4);
    // A loaded machine may wake late; the schedule still keeps the average near the cap.
    EXPECT_LT(wall, 60.0 / 300.0 * 2.0);
}

}  // namespace
