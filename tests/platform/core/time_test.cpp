// Frame time, fixed steps, routines and delayed calls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "probe.h"

namespace platform::testing {
namespace {

// Drives an Engine by hand, with single ticks or runs of equal frames, and checks how the frame
// length becomes game time, real time, fixed steps, routine resumes and delayed calls. Hooks,
// routines and callbacks hang on one probe object and write into locals of the test, which are
// compared once the frames have run. Most expectations follow from frame length times frame count
// times time scale. Each test gets a fresh fixture, so frame count and clocks start from zero.
class TimeTest : public ::testing::Test {
protected:
    Trace trace;
    Engine engine;
    // Must stay below trace and engine: members are initialised in declaration order, and this one
    // uses both.
    Probe& probe = MakeProbe(engine.scene(), trace, "P");
};

// One run of equal frames. The expected count is frames * frameSeconds * timeScale / 0.02: 100
// frames of 1/50 s at half speed make 1 s of game time, so 50 steps.
struct FixedStepCase {
    float frameSeconds;
    int frames;
    float timeScale;
    int expectedSteps;  // at the default 0.02 s step
};

class FixedStepTest : public TimeTest, public ::testing::WithParamInterface<FixedStepCase> {};

TEST_P(FixedStepTest, StepsFollowGameTime) {
    const FixedStepCase c = GetParam();
    int steps = 0;
    float deltaInStep = 0.0f;
    probe.On(Hook::FixedUpdate, [&](Probe& p) {
        ++steps;
        deltaInStep = p.engine().time().deltaTime();
    });
    engine.time().SetTimeScale(c.timeScale);
    engine.RunFrames(c.frames, c.frameSeconds);
    EXPECT_EQ(steps, c.expectedSteps);
    // The paused case takes no step, so deltaInStep keeps its initial 0 and must not be compared.
    if (steps > 0) {
        EXPECT_FLOAT_EQ(deltaInStep, 0.02f);  // deltaTime reads the step inside fixed steps
    }
    EXPECT_NEAR(engine.time().time(), c.frameSeconds * c.frames * c.timeScale, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FixedStepTest,
                         ::testing::Values(FixedStepCase{1.0f / 60.0f, 60, 1.0f, 50},
                                           FixedStepCase{1.0f / 30.0f, 30, 1.0f, 50},
                                           FixedStepCase{1.0f / 50.0f, 50, 1.0f, 50},
                                           FixedStepCase{1.0f / 50.0f, 100, 0.5f, 50},
                                           FixedStepCase{1.0f / 60.0f, 60, 0.0f, 0}));

// The 2 s stall is cut to 0.1 s before scaling, and half speed leaves 0.05 s of game time. That
// holds two whole 0.02 s steps, with 0.01 s left over.
TEST_F(TimeTest, FrameCapLimitsALongFrame) {
    int steps = 0;
    probe.On(Hook::FixedUpdate, [&](Probe&) { ++steps; });
    engine.time().SetMaximumDeltaTime(0.1f);
    engine.time().SetTimeScale(0.5f);
    engine.Tick(2.0f);  // a stall
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.05f);
    EXPECT_EQ(steps, 2);
    // Real time also advances by the capped 0.1 s, not by the 2 s passed in.
    EXPECT_NEAR(engine.time().realtimeSinceStartup(), 0.1f, 1e-6);
}

TEST_F(TimeTest, BadTimeSettingsAreKeptSane) {
    engine.time().SetMaximumDeltaTime(-1.0f);
    engine.time().SetFixedDeltaTime(0.0f);
    engine.time().SetTimeScale(-2.0f);
    engine.Tick(-0.5f);
    // NaN compares false with everything, so a plain "less than zero" test would let it through
    // and spoil every later sum.
    engine.Tick(std::nanf(""));
    engine.Tick(0.02f);
    EXPECT_GE(engine.time().unscaledDeltaTime(), 0.0f);
    EXPECT_GT(engine.time().fixedDeltaTime(), 0.0f);
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    EXPECT_EQ(engine.time().time(), 0.0f);
    // Only the last tick counts. The full 0.02 s also shows that the negative maximum set above
    // did not cut the frame to nothing.
    EXPECT_NEAR(engine.time().realtimeSinceStartup(), 0.02f, 1e-6);
}

enum class Wait { Game, Real };

// Each case waits one second on one of the two clocks. At half speed a game second takes two real
// ones; at scale zero it does not pass at all, which a negative expectation marks.
struct WaitCase {
    const char* name;
    Wait kind;
    float timeScale;
    float expectedRealSeconds;  // < 0: never within the run
};

class WaitTest : public TimeTest, public ::testing::WithParamInterface<WaitCase> {};

// Writes resumedAt only after the wait has ended, so the caller's initial value survives if it
// never does. The coroutine holds references, so both probe and result must outlive it.
Routine WaitOnce(Probe& p, Wait kind, float seconds, double& resumedAt) {
    if (kind == Wait::Game) {
        co_await WaitSeconds{seconds};
    } else {
        co_await WaitRealSeconds{seconds};
    }
    resumedAt = p.engine().time().realtimeAsDouble();
}

TEST_P(WaitTest, ResumesAfterTheRightClock) {
    const WaitCase c = GetParam();
    engine.time().SetTimeScale(c.timeScale);
    double resumedAt = -1.0;
    probe.StartRoutine(WaitOnce(probe, c.kind, 1.0f, resumedAt));
    // Frames of 0.05 s against a tolerance of 0.001 s: resuming even one frame early or late fails
    // the test.
    engine.RunFor(3.0f, 0.05f);
    if (c.expectedRealSeconds < 0) {
        EXPECT_LT(resumedAt, 0.0);
    } else {
        EXPECT_NEAR(resumedAt, c.expectedRealSeconds, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, WaitTest,
                         ::testing::Values(WaitCase{"GameAtHalf", Wait::Game, 0.5f, 2.0f},
                                           WaitCase{"RealAtHalf", Wait::Real, 0.5f, 1.0f},
                                           WaitCase{"GamePaused", Wait::Game, 0.0f, -1.0f},
                                           WaitCase{"RealPaused", Wait::Real, 0.0f, 1.0f},
                                           WaitCase{"GameNormal", Wait::Game, 1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeTest, RoutineRunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    std::vector<long long> frames;
    // The lambda captures nothing and takes its state as parameters. Captures would live in the
    // temporary closure, which is gone after this statement, while parameters are kept in the
    // coroutine's own frame.
    probe.StartRoutine([](Probe& p, std::vector<long long>& out) -> Routine {
        for (;;) {
            out.push_back(p.engine().time().frameCount());
            co_await NextFrame{};
        }
    }(probe, frames));
    // No frame has run yet, so the entry for frame 0 was written inside StartRoutine itself.
    EXPECT_EQ(frames, (std::vector<long long>{0}));
    engine.RunFrames(3, 0.02f);
    EXPECT_EQ(frames, (std::vector<long long>{0, 1, 2, 3}));
}

TEST_F(TimeTest, EveryWaitLastsIntoALaterFrame) {
    // Started during updates, a zero wait must not resume in the same frame's routines phase.
    std::vector<std::string> resumed;
    probe.On(Hook::Update, [&](Probe& p) {
        // Without this guard every later update would start three more routines and add to the
        // list.
        if (p.engine().time().frameCount() != 1) return;
        auto start = [&](const char* name, auto awaitable) {
            // The awaitable is handed over by value because start returns while the routine is
            // still suspended.
            p.StartRoutine(
                [](auto a, const char* n, Probe& self, std::vector<std::string>& out) -> Routine {
                    co_await a;
                    out.push_back(std::string(n) + "@" +
                                  std::to_string(self.engine().time().frameCount()));
                }(awaitable, name, p, resumed));
        };
        start("zero", WaitSeconds{0.0f});
        start("real", WaitRealSeconds{0.0f});
        start("next", NextFrame{});
    });
    engine.RunFrames(3, 0.02f);
    EXPECT_EQ(resumed, (std::vector<std::string>{"zero@2", "real@2", "next@2"}));
}

TEST_F(TimeTest, WaitUntilChecksOncePerFrameAndSkipsWhenAlreadyTrue) {
    bool open = false;
    int checks = 0;
    std::vector<std::string> seen;
    probe.StartRoutine([](bool& gate, int& n, std::vector<std::string>& out) -> Routine {
        // A condition that already holds does not suspend, so "immediate" is recorded before any
        // frame runs.
        co_await WaitUntil{[] { return true; }};
        out.push_back("immediate");
        co_await WaitUntil{[&] {
            ++n;
            return gate;
        }};
        out.push_back("opened");
    }(open, checks, seen));
    EXPECT_EQ(seen, (std::vector<std::string>{"immediate"}));
    engine.RunFrames(3, 0.02f);
    EXPECT_EQ(seen.size(), 1u);
    const int checksWhileClosed = checks;
    // Three frames give three checks; a fourth is allowed for one made when the wait begins.
    EXPECT_GE(checksWhileClosed, 3);
    EXPECT_LE(checksWhileClosed, 4);
    open = true;
    engine.Tick(0.02f);
    EXPECT_EQ(seen, (std::vector<std::string>{"immediate", "opened"}));
    engine.RunFrames(2, 0.02f);
    // One check finds the gate open and the routine ends, so the two extra frames add none.
    EXPECT_EQ(checks, checksWhileClosed + 1);
}

TEST_F(TimeTest, RoutinesStopOnRequestOnDestroyAndOnInactiveStart) {
    int ticksA = 0, ticksB = 0;
    // Waits before it counts, so starting a routine adds nothing and each later frame adds one.
    auto counter = [](int& n) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++n;
        }
    };
    const RoutineId a = probe.StartRoutine(counter(ticksA));
    const RoutineId b = probe.StartRoutine(counter(ticksB));
    EXPECT_TRUE(engine.routines().IsRunning(a));
    engine.Tick(0.02f);
    probe.StopRoutine(a);
    EXPECT_FALSE(engine.routines().IsRunning(a));
    EXPECT_TRUE(engine.routines().IsRunning(b));
    engine.Tick(0.02f);
    EXPECT_EQ(ticksA, 1);
    EXPECT_EQ(ticksB, 2);
    probe.StopAllRoutines();
    engine.Tick(0.02f);
    EXPECT_EQ(ticksB, 2);

    int ranOnInactive = 0;
    probe.Object().SetActive(false);
    probe.StartRoutine([](int& n) -> Routine {
        ++n;
        co_return;
    }(ranOnInactive));
    // A started routine runs at once up to its first wait, so a count of 0 shows that the body was
    // not entered.
    EXPECT_EQ(ranOnInactive, 0);

    probe.Object().SetActive(true);
    probe.StartRoutine(counter(ticksA));
    engine.scene().Destroy(probe.Object());
    engine.Tick(0.02f);
    // The 1 is left from the first routine; the one just started was dropped with its object
    // before it could resume.
    EXPECT_EQ(ticksA, 1);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(TimeTest, DelayedCallsFireOnceInGameTimeAndCanBeCancelled) {
    std::vector<std::string> fired;
    engine.time().SetTimeScale(0.5f);
    probe.Invoke("a", 0.1f, [&] { fired.push_back("a"); });
    probe.Invoke("b", 0.1f, [&] { fired.push_back("b"); });
    probe.Invoke("b", 0.2f, [&] { fired.push_back("b2"); });
    probe.Invoke("c", 0.05f, [&] { fired.push_back("c"); });
    EXPECT_TRUE(probe.IsInvoking("b"));
    EXPECT_FALSE(probe.IsInvoking("zzz"));
    probe.CancelInvoke("b");  // every pending call of that name
    EXPECT_FALSE(probe.IsInvoking("b"));

    // At half speed each frame adds 0.025 s: "c" is due at 0.05 s in the second frame, "a" at 0.1
    // s in the fourth.
    engine.RunFrames(3, 0.05f);  // 0.075 s of game time
    EXPECT_EQ(fired, (std::vector<std::string>{"c"}));
    EXPECT_TRUE(probe.IsInvoking("a"));
    engine.Tick(0.05f);  // 0.1 s
    EXPECT_EQ(fired, (std::vector<std::string>{"c", "a"}));
    EXPECT_FALSE(probe.IsInvoking("a"));

    probe.Invoke("x", 1.0f, [&] { fired.push_back("x"); });
    probe.Invoke("y", 1.0f, [&] { fired.push_back("y"); });
    probe.CancelInvoke();
    // 60 frames make 1.5 s of game time, well past the 1 s at which "x" and "y" were due.
    engine.RunFrames(60, 0.05f);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(engine.timers().pendingCount(), 0u);
}

TEST_F(TimeTest, DelayedCallOfDestroyedComponentNeverFires) {
    Probe& other = MakeProbe(engine.scene(), trace, "O");
    int fired = 0;
    other.Invoke("soon", 0.0f, [&] { ++fired; });
    other.Invoke("later", 0.5f, [&] { ++fired; });
    engine.scene().Destroy(other.Object());  // destroyed before the first call is due
    EXPECT_TRUE(other.IsInvoking("later"));  // still pending until its owner is gone
    engine.Tick(0.02f);
    EXPECT_EQ(engine.timers().pendingCount(), 0u);  // dropped with the owner, not kept till due
    // 0.8 s more, so the call set for 0.5 s would have shown itself by now.
    engine.RunFrames(40, 0.02f);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimeTest, CallAddedDuringACallFiresNoEarlierThanNextFrame) {
    std::vector<long long> frames;
    // A std::function, because the callback has to name itself to schedule itself again. It is
    // captured by reference and so must outlive the frames run below.
    std::function<void()> again = [&] {
        frames.push_back(engine.time().frameCount());
        if (frames.size() < 3) probe.Invoke("again", 0.0f, again);
    };
    probe.Invoke("again", 0.0f, again);
    engine.RunFrames(5, 0.02f);
    // Five frames run but the callback stops after three entries. Firing in the same frame would
    // have repeated frame 1.
    EXPECT_EQ(frames, (std::vector<long long>{1, 2, 3}));
}

TEST_F(TimeTest, DelayedCallsFireInDueOrder) {
    std::string order;
    probe.Invoke("late", 0.3f, [&] { order += "L"; });
    probe.Invoke("early", 0.1f, [&] { order += "E"; });
    probe.Invoke("tie", 0.1f, [&] { order += "T"; });  // same due time: order added
    // One frame makes all three due together, so the result shows the sorting: the order added
    // would give "LET".
    engine.Tick(0.3f);
    EXPECT_EQ(order, "ETL");
}

}  // namespace
}  // namespace platform::testing
