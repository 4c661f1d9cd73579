#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, TriggerEntersStaysAndExitsOnBothSides) {
    SceneObject& door = Box("door", {0, 0, 10}, {4, 4, 0.2f}, true);
    SceneObject& runner = Box("runner", {0, 0, 0}, {1, 1, 1});
    Rigidbody& body = Kinematic(runner);
    Recorder& doorLog = Rec(door);
    Recorder& runnerLog = Rec(runner);

    Step();
    EXPECT_TRUE(doorLog.log.empty());

    runner.transform().SetPosition({0, 0, 10});
    Step();
    ASSERT_EQ(doorLog.Joined(), "enter:runner");
    EXPECT_EQ(runnerLog.Joined(), "enter:door");
    // Each side is told its own collider, the other one and the other's body.
    EXPECT_EQ(doorLog.contacts[0].self, door.GetComponent<Collider>());
    EXPECT_EQ(doorLog.contacts[0].other, runner.GetComponent<Collider>());
    EXPECT_EQ(doorLog.contacts[0].otherBody, &body);
    EXPECT_EQ(runnerLog.contacts[0].otherBody, nullptr);

    Step(2);
    EXPECT_EQ(doorLog.Joined(), "enter:runner stay:runner stay:runner");

    runner.transform().SetPosition({0, 0, 12});
    Step(2);
    EXPECT_EQ(doorLog.Joined(), "enter:runner stay:runner stay:runner exit:runner");
    EXPECT_EQ(runnerLog.Joined(), "enter:door stay:door stay:door exit:door");
    EXPECT_EQ(world.pairCount(), 0);
}

enum class BodyKind { None, Kinematic, Dynamic };

struct PairCase {
    const char* name;
    bool aTrigger;
    BodyKind aBody;
    bool bTrigger;
    BodyKind bBody;
    const char* expected;  // first contact b sees from a, or "" for none
};

class PairRuleTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRuleTest, ReportsOnlyPairsWithATriggerOrABody) {
    const PairCase& pc = GetParam();
    SceneObject& a = Box("a", {0, 0, 0}, glm::vec3(1), pc.aTrigger);
    SceneObject& b = Box("b", {0.5f, 0, 0}, glm::vec3(1), pc.bTrigger);
    for (auto [obj, kind] : {std::pair{&a, pc.aBody}, std::pair{&b, pc.bBody}}) {
        if (kind == BodyKind::None) continue;
        auto& rb = obj->AddComponent<Rigidbody>();
        rb.SetIsKinematic(kind == BodyKind::Kinematic);
        rb.SetUseGravity(false);
    }
    Recorder& log = Rec(b);
    Step();
    EXPECT_EQ(log.log.empty() ? std::string() : log.log[0], pc.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PairRuleTest,
    ::testing::Values(
        PairCase{"PlainPlain", false, BodyKind::None, false, BodyKind::None, ""},
        PairCase{"TriggerPlain", true, BodyKind::None, false, BodyKind::None, "enter:a"},
        PairCase{"TriggerTrigger", true, BodyKind::None, true, BodyKind::None, "enter:a"},
        PairCase{"KinematicPlain", false, BodyKind::Kinematic, false, BodyKind::None, "hit:a"},
        PairCase{"KinematicKinematic", false, BodyKind::Kinematic, false, BodyKind::Kinematic,
                 "hit:a"},
        PairCase{"KinematicTrigger", true, BodyKind::Kinematic, false, BodyKind::None, "enter:a"},
        PairCase{"DynamicPlain", false, BodyKind::Dynamic, false, BodyKind::None, "hit:a"},
        PairCase{"DynamicTrigger", false, BodyKind::Dynamic, true, BodyKind::None, "enter:a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ContactsReachTheRigidBodysObjectWithTheChildCollider) {
    SceneObject& crowd = scene.CreateObject("crowd");
    Kinematic(crowd);
    Recorder& crowdLog = Rec(crowd);
    SceneObject& member = Box("member", {0, 0, 0}, glm::vec3(1), true, &crowd.transform());
    Recorder& memberLog = Rec(member);
    SceneObject& wall = Box("wall", {0, 0, 0.5f});
    Recorder& wallLog = Rec(wall);

    Step();
    EXPECT_EQ(memberLog.Joined(), "enter:wall");
    ASSERT_EQ(crowdLog.Joined(), "enter:wall");
    EXPECT_EQ(crowdLog.contacts[0].self, member.GetComponent<Collider>());
    ASSERT_EQ(wallLog.Joined(), "enter:member");
    EXPECT_EQ(wallLog.contacts[0].otherBody, crowd.GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, CollidersOfOneBodyDoNotReportEachOther) {
    SceneObject& crowd = scene.CreateObject("crowd");
    Kinematic(crowd);
    Box("m1", {0, 0, 0}, glm::vec3(1), true, &crowd.transform());
    Box("m2", {0.3f, 0, 0}, glm::vec3(1), true, &crowd.transform());
    Recorder& log = Rec(crowd);
    Step(2);
    EXPECT_TRUE(log.log.empty()) << log.Joined();
}

// A projectile thrown at 30 units per second, moved by game code in frames of 1/30 s, travels
// one unit per frame: without sweeping it would jump over a 0.2 deep door most of the time.
TEST_F(PhysicsTest, FastSmallColliderCannotSkipAThinTrigger) {
    for (float doorZ : {5.37f, 5.71f, 6.5f, 7.25f}) {
        SceneObject& door = Box("door", {0, 0, doorZ}, {3, 3, 0.2f}, true);
        Recorder& log = Rec(door);
        SceneObject& shot = Box("shot", {0, 0, 0}, glm::vec3(0.1f));
        shot.AddComponent<Mover>().speed = 30.0f;
        engine.RunFrames(12, 1.0f / 30.0f);
        EXPECT_EQ(log.Joined(), "enter:shot exit:shot") << "door at " << doorZ;
        scene.Destroy(door);
        scene.Destroy(shot);
        engine.RunFrames(2, 1.0f / 30.0f);
    }
}

enum class Removal { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider };

class RemovalTest : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(RemovalTest, ColliderLeavingWhileTouchingExitsInTheNextStep) {
    SceneObject& door = Box("door", {0, 0, 0}, glm::vec3(2), true);
    Recorder& log = Rec(door);
    SceneObject& shot = Box("shot", {0, 0, 0}, glm::vec3(0.5f));
    Step();
    ASSERT_EQ(log.Joined(), "enter:shot");

    switch (GetParam()) {
        case Removal::DisableCollider:
            shot.GetComponent<Collider>()->SetEnabled(false);
            break;
        case Removal::DeactivateObject:
            shot.SetActive(false);
            break;
        case Removal::DestroyObject:
            scene.Destroy(shot);
            break;
        case Removal::DestroyCollider:
            scene.Destroy(*shot.GetComponent<Collider>());
            break;
    }
    const bool objectGone = GetParam() == Removal::DestroyObject;
    engine.RunFrames(1, 0.001f);  // a frame without a step: flushes destruction
    EXPECT_EQ(log.Joined(), "enter:shot");
    Step();
    EXPECT_EQ(log.Joined(), objectGone ? "enter:shot exit:null" : "enter:shot exit:shot");
    if (objectGone) {
        EXPECT_EQ(log.contacts.back().other, nullptr);
    }
    Step(3);
    EXPECT_EQ(log.log.size(), 2u);
    EXPECT_EQ(world.colliderCount(), 1);
    EXPECT_EQ(world.pairCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovalTest,
                         ::testing::Values(Removal::DisableCollider, Removal::DeactivateObject,
                                           Removal::DestroyObject, Removal::DestroyCollider));

TEST_F(PhysicsTest, ReenabledColliderEntersAgain) {
    SceneObject& door = Box("door", {0, 0, 0}, glm::vec3(2), true);
    Recorder& log = Rec(door);
    SceneObject& shot = Box("shot", {0, 0, 0}, glm::vec3(0.5f));
    Step();
    shot.SetActive(false);
    shot.SetActive(true);  // the pool hands the same projectile out again at once
    Step(2);
    EXPECT_EQ(log.Joined(), "enter:shot exit:shot enter:shot stay:shot");
}

// A target destroys the projectile that hit it from inside its handler: the projectile's own
// components, already marked, are not called any more, and it leaves the table at the next
// step even when that step runs in the same frame.
TEST_F(PhysicsTest, HandlerMayDestroyTheOtherObject) {
    SceneObject& door = Box("door", {0, 0, 0}, glm::vec3(2), true);
    Recorder& log = Rec(door);
    log.react = [this](const std::string& kind, const Contact& c) {
        if (kind == "enter" && c.otherObject) scene.Destroy(*c.otherObject);
    };
    SceneObject& shot = Box("shot", {0, 0, 0}, glm::vec3(0.5f));
    Recorder& shotLog = Rec(shot);
    int shotCalls = 0;  // the recorder itself is freed with the shot
    shotLog.react = [this, &shotCalls](const std::string&, const Contact& c) {
        ++shotCalls;
        if (c.otherObject) scene.Destroy(*c.otherObject);
    };
    engine.RunFrames(1, 0.04f);  // two steps in one frame
    EXPECT_EQ(log.Joined(), "enter:shot exit:shot");
    EXPECT_EQ(shotCalls, 0);
    EXPECT_FALSE(door.IsDestroying());
    Step(2);
    EXPECT_EQ(log.log.size(), 2u);
    EXPECT_EQ(world.colliderCount(), 1);
    EXPECT_EQ(world.pairCount(), 0);
}

TEST_F(PhysicsTest, HandlerMayDisableItsOwnCollider) {
    SceneObject& door = Box("door", {0, 0, 0}, glm::vec3(2), true);
    Recorder& log = Rec(door);
    log.react = [&door](const std::string& kind, const Contact&) {
        if (kind == "enter") door.GetComponent<Collider>()->SetEnabled(false);
    };
    Box("a", {0, 0, 0}, glm::vec3(0.5f));
    Box("b", {0.2f, 0, 0}, glm::vec3(0.5f));
    Step(3);
    // Both entries of the step that switched it off are still told, then both pairs end.
    EXPECT_EQ(log.Joined(), "enter:a enter:b exit:a exit:b");
}

TEST_F(PhysicsTest, LayerMatrixKeepsProjectilesOffTheCrowd) {
    constexpr int kShots = 8, kCrowd = 9;
    SceneObject& member = Box("member", {0, 0, 0}, glm::vec3(1), true);
    member.SetLayer(kCrowd);
    Kinematic(member);
    Recorder& memberLog = Rec(member);
    SceneObject& door = Box("door", {0, 0, 0}, glm::vec3(3), true);
    Recorder& doorLog = Rec(door);
    world.IgnoreLayerCollision(kShots, kCrowd);
    EXPECT_FALSE(world.GetLayerCollision(kCrowd, kShots));
    SceneObject& shot = Box("shot", {0, 0, 0}, glm::vec3(0.2f));
    shot.SetLayer(kShots);

    Step();
    EXPECT_EQ(memberLog.Joined(), "enter:door");
    EXPECT_EQ(doorLog.Joined(), "enter:member enter:shot");

    world.SetLayerCollision(kShots, kCrowd, true);  // takes effect at the next step
    Step();
    EXPECT_EQ(memberLog.Joined(), "enter:door stay:door enter:shot");

    shot.SetLayer(kCrowd);  // a layer change is read at the next step too
    world.IgnoreLayerCollision(kCrowd, kCrowd);
    Step();
    EXPECT_EQ(memberLog.Joined(), "enter:door stay:door enter:shot stay:door exit:shot");
}

TEST_F(PhysicsTest, CollidersTakeTheWorldScale) {
    SceneObject& door = Box("door", {0, 0, 0}, glm::vec3(1), true);
    Recorder& log = Rec(door);
    SceneObject& big = scene.CreateObject("big");
    big.transform().SetLocalScale(glm::vec3(4));
    big.transform().SetPosition({2.2f, 0, 0});
    SceneObject& sphere = scene.CreateObject("sphere", &big.transform());
    sphere.AddComponent<SphereCollider>().SetRadius(0.5f);  // 2 units at scale 4
    SceneObject& capsule = scene.CreateObject("capsule");
    capsule.transform().SetPosition({0, 0, -2.0f});
    auto& cap = capsule.AddComponent<CapsuleCollider>();
    cap.SetDirection(2);
    cap.SetHeight(3.2f);  // reaches from z = -3.6 to -0.4: touches the door (z >= -0.5)
    cap.SetRadius(0.2f);
    Step();
    EXPECT_EQ(log.Joined(), "enter:sphere enter:capsule");

    const Aabb box = sphere.GetComponent<Collider>()->bounds();
    EXPECT_NEAR(box.min.x, 0.2f, 1e-4f);
    EXPECT_NEAR(box.max.y, 2.0f, 1e-4f);
    const Aabb capBox = cap.bounds();
    EXPECT_NEAR(capBox.max.z, -0.4f, 1e-4f);
    EXPECT_NEAR(capBox.max.x, 0.2f, 1e-4f);

    big.transform().SetLocalScale(glm::vec3(1));  // shrinks the sphere away from the door
    Step();
    EXPECT_EQ(log.log.back(), "stay:capsule");
    EXPECT_EQ(log.log[log.log.size() - 2], "exit:sphere");
}

TEST_F(PhysicsTest, RotatedBoxBoundsEncloseTheTurnedShape) {
    SceneObject& o = Box("turned", {1, 0, 0}, {2, 1, 1});
    o.transform().SetEulerAngles({0, 90, 0});
    o.GetComponent<BoxCollider>()->SetCenter({1, 0, 0});  // local x turns into world -z
    const Aabb b = o.GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.min.x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.max.x, 1.5f, 1e-4f);
    EXPECT_NEAR(b.min.z, -2.0f, 1e-4f);
    EXPECT_NEAR(b.max.z, 0.0f, 1e-4f);
}

}  // namespace
// Colliders of one size share their shape in the physics world, and pooled colliders take
// over the entries of others: each must still touch with its own size.
TEST_F(PhysicsTest, CollidersKeepTheirOwnSizeWhenShapesAndSlotsAreShared) {
    SceneObject& door = Box("door", {0, 0, 0}, glm::vec3(1), true);
    Recorder& log = Rec(door);
    auto sphere = [this](const std::string& name, float x, float radius) -> SphereCollider& {
        SceneObject& o = scene.CreateObject(name);
        o.transform().SetPosition({x, 0, 0});
        auto& s = o.AddComponent<SphereCollider>();
        s.SetRadius(radius);
        return s;
    };
    // Two of one size; one grows into the door, the other stays out.
    SphereCollider& grows = sphere("grows", 1.0f, 0.1f);
    sphere("stays", -1.0f, 0.1f);
    Step();
    grows.SetRadius(0.6f);
    Step();
    EXPECT_EQ(log.Joined(), "enter:grows");
    // A small one leaves; a big one takes its place and touches, a small one after it not.
    log.log.clear();
    grows.Object().SetActive(false);
    Step(2);
    SphereCollider& big = sphere("big", 1.0f, 0.6f);
    Step();
    big.Object().SetActive(false);
    sphere("small", 1.0f, 0.1f);
    Step(2);
    EXPECT_EQ(log.Joined(), "exit:grows enter:big exit:big");
}

}  // namespace physics_test
