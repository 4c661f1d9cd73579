/*
 * Runs rigid bodies through whole engine frames of 0.02 s, one physics step each, and compares
 * velocity, position and contact log with motion worked out by hand. MakeDrop gives a test its
 * dynamic body; the test changes it between steps, and the change shows in what the next Step
 * leaves behind. The world moves dynamic bodies, while kinematic ones stay where game code puts
 * them.
 */
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// A dynamic body of unit size above a ground box.
struct Drop {
    SceneObject* box;
    Rigidbody* body;
};

class RigidbodyTest : public PhysicsTest {
protected:
    Drop MakeDrop(glm::vec3 pos, float mass = 1.0f) {
        SceneObject& o = Box("box", pos);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetMass(mass);
        return {&o, &rb};
    }
};

TEST_F(RigidbodyTest, DynamicBodyFallsUnderGravityAndLandsOnce) {
    SceneObject& ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Recorder& groundLog = Rec(ground);
    Drop d = MakeDrop({0, 3, 0});
    Recorder& boxLog = Rec(*d.box);

    Step(25);  // half a second of free fall: y = 3 - g t^2 / 2
    // 25 steps of 0.02 s make 0.5 s, so the box falls about 1.23 to y = 1.77. Its underside is
    // then still above the ground's top at 0, which is why no contact may be logged yet. The
    // tolerance leaves room for the error of moving in steps.
    EXPECT_NEAR(d.box->transform().position().y, 3.0f - 0.5f * 9.81f * 0.25f, 0.08f);
    EXPECT_NEAR(d.body->velocity().y, -9.81f * 0.5f, 0.05f);
    EXPECT_TRUE(groundLog.log.empty());

    Step(100);
    // The ground's top lies at -0.5 + 0.5 = 0, so a unit box rests with its centre at 0.5. Resting
    // there for many steps must not add further hits.
    EXPECT_NEAR(d.box->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(d.body->velocity().y, 0.0f, 0.05f);
    EXPECT_EQ(groundLog.Joined(), "hit:box");
    EXPECT_EQ(boxLog.Joined(), "hit:ground");
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        glm::vec3 applied;
        float mass;
        float expectedVx;  // after one 0.02 s step
    };
    // With mass 2, Impulse gives 4 / 2 = 2 and VelocityChange 4; over one step, Force gives 100 /
    // 2 * 0.02 = 1 and Acceleration 100 * 0.02 = 2.
    const Case cases[] = {
        {ForceMode::Impulse, {4, 0, 0}, 2.0f, 2.0f},
        {ForceMode::VelocityChange, {4, 0, 0}, 2.0f, 4.0f},
        {ForceMode::Force, {100, 0, 0}, 2.0f, 1.0f},
        {ForceMode::Acceleration, {100, 0, 0}, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Drop d = MakeDrop({0, 10, 0}, c.mass);
        d.body->SetUseGravity(false);
        Step();
        d.body->AddForce(c.applied, c.mode);
        Step();
        EXPECT_NEAR(d.body->velocity().x, c.expectedVx, 1e-3f) << static_cast<int>(c.mode);
        EXPECT_NEAR(d.box->transform().position().x, c.expectedVx * 0.02f, 1e-3f);
        // The next case places its body at the same spot, so this one has to be gone before then.
        scene.Destroy(*d.box);
        Step();
    }
}

TEST_F(RigidbodyTest, ImpulseMovesTheBodyOverTime) {
    Drop d = MakeDrop({0, 10, 0}, 2.0f);
    d.body->SetUseGravity(false);
    d.body->AddImpulse({2, 0, 0});
    EXPECT_FLOAT_EQ(d.body->velocity().x, 1.0f);  // read back before any step
    Step(50);
    EXPECT_NEAR(d.box->transform().position().x, 1.0f, 0.02f);
    EXPECT_NEAR(d.box->transform().position().y, 10.0f, 1e-4f);
}

// End objects hold money pieces on kinematic bodies and let them go with a downward kick.
TEST_F(RigidbodyTest, KinematicBodyLetGoInTheSameFrameAsAnImpulse) {
    Drop d = MakeDrop({0, 5, 0});
    d.body->SetIsKinematic(true);
    Step(10);
    EXPECT_FLOAT_EQ(d.box->transform().position().y, 5.0f);  // no gravity while kinematic
    d.body->AddImpulse({0, -10, 0});                         // ignored: still kinematic
    d.body->SetIsKinematic(false);
    d.body->AddImpulse({0, -3, 0});
    Step();
    // Only the second impulse counts: -3 - 0.196 = -3.196. Had the ignored one been kept, the
    // speed would be near -13.2.
    EXPECT_NEAR(d.body->velocity().y, -3.0f - 9.81f * 0.02f, 1e-3f);
    EXPECT_LT(d.box->transform().position().y, 5.0f - 0.05f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsGameCodeAndLiftsADynamicBody) {
    SceneObject& lift = Box("lift", {0, 0, 0}, {4, 1, 4});
    Rigidbody& liftBody = Kinematic(lift);
    Drop d = MakeDrop({0, 1.0f, 0});
    Step(20);  // settle on the lift
    ASSERT_NEAR(d.box->transform().position().y, 1.0f, 0.05f);
    for (int i = 1; i <= 50; ++i) {
        lift.transform().SetPosition({0, 0.02f * static_cast<float>(i), 0});
        Step();
        // The world never moves a kinematic body itself.
        ASSERT_FLOAT_EQ(lift.transform().position().y, 0.02f * static_cast<float>(i));
    }
    Step(10);
    // The lift rose 50 * 0.02 = 1, carrying the box from 1 to 2.
    EXPECT_NEAR(d.box->transform().position().y, 2.0f, 0.08f);
    EXPECT_FLOAT_EQ(liftBody.velocity().y, 0.0f);
}

TEST_F(RigidbodyTest, PlacingADynamicBodyTeleportsIt) {
    Drop d = MakeDrop({0, 0, 0});
    d.body->SetUseGravity(false);
    d.body->SetVelocity({0, 0, 1});
    Step(5);
    d.box->transform().SetPosition({10, 0, 0});
    Step();
    EXPECT_NEAR(d.box->transform().position().x, 10.0f, 1e-4f);
    // The placement also put z back to 0, and the velocity survives it, so one step at speed 1
    // gives 0.02 rather than 0.12.
    EXPECT_NEAR(d.box->transform().position().z, 0.02f, 1e-3f);
}

TEST_F(RigidbodyTest, RemovingTheBodyTurnsItsCollidersPlain) {
    SceneObject& door = Box("door", {0, 0, 0}, glm::vec3(2));  // a plain, solid collider
    Recorder& log = Rec(door);
    SceneObject& member = Box("member", {0, 0, 0}, glm::vec3(0.5f));
    Rigidbody& rb = Kinematic(member);
    Step();
    EXPECT_EQ(log.Joined(), "hit:member");
    // Only the body goes; the member's object and collider stay inside the door, so a later body
    // can start the pair anew and cause the second hit.
    scene.Destroy(rb);
    Step(2);  // two plain colliders: the pair ends, nothing more is reported
    member.AddComponent<Rigidbody>().SetIsKinematic(true);
    Step();
    EXPECT_EQ(log.Joined(), "hit:member hit:member");
}

}  // namespace
}  // namespace physics_test
