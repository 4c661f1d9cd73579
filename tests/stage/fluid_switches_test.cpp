/*
 * Moves the crowd along z and checks two distance-driven components after each move. The opener
 * switches a fluid solver on once the crowd is near and off again when it is very near, in a
 * one-way sequence that starts after 2 s. The follower keeps a set lead over the crowd and never
 * gives ground back.
 */
#include <gtest/gtest.h>

#include "platform/render/fluid_solver.h"
#include "run/run_fixture.h"
#include "stage/fluid_follower.h"
#include "stage/fluid_opening_controller.h"

namespace {

class FluidSwitchTest : public run_testing::RunTest {
protected:
    FluidSwitchTest() { MakeRig(); }
    // Runs one frame after the move, so the components have seen the new position when a check
    // follows.
    void CrowdAt(float z) {
        movement->transform().SetPosition({0, 0, z});
        Frames(1);
    }
    FluidOpeningController& Opener(float z) {
        return run_testing::Make<FluidOpeningController>(
            scene(), "Fluid", [z](FluidOpeningController& o) {
                o.transform().SetPosition({0, 0, z});
                o.tiggerDistance = 20.0f;
                o.closeDistance = 5.0f;
                o.fluidSolver = &o.Object().AddComponent<platform::FluidSolver>();
            });
    }
};

TEST_F(FluidSwitchTest, SolverRunsOnlyWhileTheCrowdApproaches) {
    FluidOpeningController& opener = Opener(100.0f);
    platform::FluidSolver* solver = opener.fluidSolver.Get();
    RunFor(1.9f);
    EXPECT_TRUE(solver->enabled());  // as the scene has it for the first 2 s
    RunFor(0.2f);
    EXPECT_FALSE(solver->enabled());
    CrowdAt(80.0f);  // exactly 20 ahead: not yet
    EXPECT_FALSE(solver->enabled());
    // Both limits are strict: 19.5 ahead opens, while exactly 5 ahead at z = 95 keeps the solver
    // on and 4.5 closes it.
    CrowdAt(80.5f);
    EXPECT_TRUE(solver->enabled());
    CrowdAt(95.0f);
    EXPECT_TRUE(solver->enabled());
    CrowdAt(95.5f);
    EXPECT_FALSE(solver->enabled());
    // 15 ahead lies inside the opening range, so only the finished sequence keeps the solver off.
    CrowdAt(85.0f);  // the crowd falls back: off for good
    CrowdAt(99.0f);
    EXPECT_FALSE(solver->enabled());
}

TEST_F(FluidSwitchTest, CrowdAlreadyCloseSeesTheSolverForOneFrame) {
    // 3 ahead is inside both limits, so opening and closing come on successive frames.
    FluidOpeningController& opener = Opener(3.0f);
    platform::FluidSolver* solver = opener.fluidSolver.Get();
    RunFor(2.0f);
    Frames(1);
    // Sampled over two frames because the 2 s wait may end on either side of a frame boundary.
    bool seenOn = solver->enabled();
    Frames(1);
    seenOn = seenOn || solver->enabled();
    Frames(1);
    EXPECT_TRUE(seenOn);
    EXPECT_FALSE(solver->enabled());
    EXPECT_FALSE(opener.isOpen);
}

TEST_F(FluidSwitchTest, FollowerKeepsItsDistanceOnceReached) {
    auto& follower = run_testing::Make<FluidFollower>(scene(), "Tube", [](FluidFollower& f) {
        f.transform().SetPosition({-3.5f, 1.0f, 30.0f});
        f.tiggerDistance = 10.0f;
    });
    Frames(1);
    CrowdAt(20.0f);
    EXPECT_EQ(follower.transform().position(), glm::vec3(-3.5f, 1.0f, 30.0f));
    // The lead has shrunk to 5, so the follower moves to 25 + 10 = 35. Only z changes.
    CrowdAt(25.0f);
    EXPECT_EQ(follower.transform().position(), glm::vec3(-3.5f, 1.0f, 35.0f));
    CrowdAt(22.0f);  // the crowd falls back: the follower stays ahead where it was
    EXPECT_FLOAT_EQ(follower.transform().position().z, 35.0f);
    follower.SetEnabled(false);
    // An enabled follower would go to 50.
    CrowdAt(40.0f);
    EXPECT_FLOAT_EQ(follower.transform().position().z, 35.0f);
}

}  // namespace
