/*
 * Checks the jelly wobble at two levels: a single point stepped by hand, then small meshes stepped
 * through the component, either directly or by running engine frames. Each point trails a target
 * that moves with the object, and the drawn vertices mix point and rest shape by height. The tests
 * therefore move the object and read the cloned mesh.
 */
#include "stage/jelly_physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "stage_fixture.h"

namespace {

using Vertex = JellyPhysics::JellyVertex;

TEST(JellyVertex, SpringStepNumbers) {
    Vertex moving(0, glm::vec3(1, 0, 0));
    // Traced: the pull is 0 - 1 = -1, the velocity (0 - 1) * 0.75 = -0.75 and the new position 1 -
    // 0.75 = 0.25.
    moving.Shake(glm::vec3(0), 1.0f, 1.0f, 0.75f);
    EXPECT_NEAR(moving.Force.x, -1.0f, 1e-6f);
    EXPECT_NEAR(moving.velocity.x, -0.75f, 1e-6f);
    EXPECT_NEAR(moving.Position.x, 0.25f, 1e-6f);  // moved 0.75 toward the target

    Vertex resting(1, glm::vec3(2, 3, 4));
    resting.Shake(glm::vec3(2, 3, 4), 1.0f, 1.0f, 0.75f);
    EXPECT_EQ(resting.Position, glm::vec3(2, 3, 4));
    EXPECT_EQ(resting.velocity, glm::vec3(0));

    Vertex near(2, glm::vec3(0.001f, 0, 0));  // tiny motion snaps onto the target
    near.Shake(glm::vec3(0), 1.0f, 1.0f, 0.75f);
    EXPECT_EQ(near.Position, glm::vec3(0));
}

// A mesh of four points: two at the bottom (y 0) and two at the top (y 1) of its box.
class JellyPhysicsTest : public stage_testing::StageTest {
protected:
    // The filter, renderer and JellyProcess call all happen in the set-up callback, so the mesh is
    // in place before the component's creation step.
    JellyPhysics& Jelly(std::vector<glm::vec3> points) {
        auto mesh = std::make_shared<platform::Mesh>("Jelly");
        mesh->SetVertices(points);
        return stage_testing::Make<JellyPhysics>(scene(), "Jelly", [mesh](JellyPhysics& j) {
            j.Object().AddComponent<platform::MeshFilter>().SetSharedMesh(mesh);
            j.Object().AddComponent<platform::MeshRenderer>();
            j.JellyProcess(*j.Object().GetComponent<platform::MeshFilter>());
        });
    }
    static std::vector<glm::vec3> Square() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}; }
};

TEST_F(JellyPhysicsTest, SetsUpAPointPerVertexOnACopy) {
    JellyPhysics& jelly = Jelly(Square());
    auto* filter = jelly.Object().GetComponent<platform::MeshFilter>();
    EXPECT_EQ(filter->sharedMesh(), jelly.MeshClone);
    EXPECT_NE(jelly.MeshClone, jelly.OriginalMesh);
    ASSERT_EQ(jelly.jv.size(), 4u);
    EXPECT_EQ(jelly.jv[3].ID, 3);
    EXPECT_EQ(jelly.jv[3].Position, glm::vec3(1, 1, 0));
}

TEST_F(JellyPhysicsTest, TopFollowsTheSpringBottomNeverMoves) {
    JellyPhysics& jelly = Jelly(Square());
    jelly.JellyOpen(true);
    jelly.transform().SetPosition({0, 0, 1});  // the object jumps ahead; the points lag
    jelly.Step(0.02f);
    // A reference, not a copy, so the check after the 200 further steps reads the latest vertices.
    const auto& drawn = jelly.MeshClone->vertices();
    EXPECT_EQ(drawn[0], glm::vec3(0, 0, 0));  // bottom: weight 0, rest shape
    EXPECT_EQ(drawn[1], glm::vec3(1, 0, 0));
    // Top: weight 1, so it shows the point, which moved 0.75 of the way: 0.25 behind.
    EXPECT_NEAR(drawn[2].z, -0.25f, 1e-5f);
    EXPECT_NEAR(drawn[3].z, -0.25f, 1e-5f);
    // Velocity carries over from step to step, so the points swing past their targets before
    // settling; 200 steps let that die out.
    for (int i = 0; i < 200; ++i) jelly.Step(0.02f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(glm::distance(drawn[i], Square()[i]), 0.0f, 1e-4f);
    EXPECT_EQ(jelly.OriginalMesh->vertices(), Square());  // the original is never touched
}

TEST_F(JellyPhysicsTest, UndisturbedMeshKeepsItsRestShape) {
    JellyPhysics& jelly = Jelly(Square());
    jelly.JellyOpen(true);
    for (int i = 0; i < 20; ++i) jelly.Step(0.02f);
    EXPECT_EQ(jelly.MeshClone->vertices(), Square());
}

TEST_F(JellyPhysicsTest, TimedWobbleRunsThirtyEightStepsAtTheDefaultTime) {
    JellyPhysics& jelly = Jelly(Square());
    Frames(1);
    jelly.JellyOpen(false);
    int steps = 0;
    // The cap ends the loop if the wobble never closes; 38 steps of 0.02 s come to 0.76 s.
    while (jelly.isJellyPhysicsOpen && steps < 100) {
        Frames(1);  // one 0.02 s physics step per frame
        ++steps;
    }
    EXPECT_EQ(steps, 38);
    // Opened with true, the wobble has no time limit: 60 frames are 1.2 s, well past the timed
    // run.
    jelly.JellyOpen(true);
    Frames(60);
    EXPECT_TRUE(jelly.isJellyPhysicsOpen);
}

TEST_F(JellyPhysicsTest, FlatMeshGetsNoDisplacementInsteadOfADivisionByZero) {
    // All three points have y 0, so the box has no height to divide by when weights are worked
    // out.
    JellyPhysics& jelly = Jelly({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    jelly.JellyOpen(true);
    jelly.transform().SetPosition({0, 0, 1});
    for (int i = 0; i < 3; ++i) jelly.Step(0.02f);
    for (const glm::vec3& v : jelly.MeshClone->vertices()) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    EXPECT_EQ(jelly.MeshClone->vertices()[2], glm::vec3(0, 0, 1));
}

}  // namespace
