// What a step skips and what it still reports: pairs of which neither side moved are not
// tested again yet keep their stays, their exits still come when a side leaves, sweeps look
// only at colliders they may report with, and stays reach only components that take them.
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// A component that handles no contact at all.
class Bystander : public Component {};

class ContactCostTest : public PhysicsTest {};

TEST_F(ContactCostTest, StillPairKeepsStayingWithoutNewTests) {
    SceneObject& gate = Box("Gate", {0, 0, 0}, {4, 2, 0.5f}, true);
    SceneObject& guard = Box("Guard", {0, 0, 0.2f}, glm::vec3(0.5f), true);
    Recorder& rec = Rec(gate);
    Step(2);
    EXPECT_EQ(rec.Joined(), "enter:Guard stay:Guard");
    EXPECT_EQ(world.lastStepStats().overlapTests, 0) << "neither side moved";
    guard.transform().SetPosition({0.1f, 0, 0.2f});
    Step();
    EXPECT_EQ(world.lastStepStats().overlapTests, 1);
    guard.transform().SetPosition({0.1f, 0, 0.2f});  // written again, same place
    Step();
    EXPECT_EQ(world.lastStepStats().overlapTests, 0);
    EXPECT_EQ(rec.Joined(), "enter:Guard stay:Guard stay:Guard stay:Guard");
}

struct LeaveCase {
    const char* name;
    void (*leave)(SceneObject& guard);
};

const LeaveCase kLeaveCases[] = {
    {"Disabled", [](SceneObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(false); }},
    {"Deactivated", [](SceneObject& g) { g.SetActive(false); }},
    {"Destroyed", [](SceneObject& g) { g.scene().Destroy(g); }},
    {"MovedAway",
     [](SceneObject& g) {
         g.transform().SetPosition({0, 20, 0});
     }},
};

class StillPairLeaveTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(StillPairLeaveTest, ExitComesInTheNextStep) {
    SceneObject& gate = Box("Gate", {0, 0, 0}, {4, 2, 0.5f}, true);
    SceneObject& guard = Box("Guard", {0, 0, 0.2f}, glm::vec3(0.5f), true);
    Recorder& rec = Rec(gate);
    Step(3);  // both asleep by now
    rec.log.clear();
    GetParam().leave(guard);
    Step(2);
    ASSERT_FALSE(rec.log.empty());
    EXPECT_EQ(rec.log.front().substr(0, 5), "exit:");
    EXPECT_EQ(rec.log.size(), 1u) << rec.Joined();
    EXPECT_EQ(world.pairCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, StillPairLeaveTest, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactCostTest, StillSolidPairsAreNotTestedAgain) {
    // A stack of kinematic pieces at rest, as in the run-out: they touch once and then cost
    // nothing, until one of them moves away.
    SceneObject& low = Box("Low", {0, 0, 0}, glm::vec3(1));
    SceneObject& high = Box("High", {0, 0.99f, 0}, glm::vec3(1));
    Kinematic(low);
    Kinematic(high);
    Recorder& rec = Rec(low);
    Step(5);
    EXPECT_EQ(rec.Joined(), "hit:High");
    EXPECT_EQ(world.pairCount(), 1);
    high.transform().SetPosition({0, 3, 0});
    Step();
    EXPECT_EQ(world.pairCount(), 0);
    high.transform().SetPosition({0, 0.99f, 0});
    Step();
    EXPECT_EQ(rec.Joined(), "hit:High hit:High");
}

TEST_F(ContactCostTest, SweepSkipsCollidersItMayNotReportWithBeforeAnyShapeTest) {
    constexpr int kShotLayer = 8;
    constexpr int kWallLayer = 9;
    world.IgnoreLayerCollision(kShotLayer, kWallLayer);
    SceneObject& wall = Box("Wall", {0, 0, 5}, {4, 4, 0.2f}, true);
    wall.SetLayer(kWallLayer);
    SceneObject& door = Box("Door", {0, 0, 6}, {4, 4, 0.2f}, true);
    Recorder& doorRec = Rec(door);
    Recorder& wallRec = Rec(wall);
    SceneObject& shot = Box("Shot", {0, 0, 4}, glm::vec3(0.1f));
    shot.SetLayer(kShotLayer);
    Step();
    shot.transform().SetPosition({0, 0, 7});  // passes both in one step
    Step();
    EXPECT_EQ(world.lastStepStats().sweeps, 1);
    EXPECT_EQ(world.lastStepStats().sweepShapeTests, 1) << "only the door is looked at";
    EXPECT_EQ(doorRec.Joined(), "enter:Shot");
    EXPECT_TRUE(wallRec.log.empty());
}

TEST_F(ContactCostTest, SweepSkipsCollidersItTouchesAlready) {
    world.IgnoreLayerCollision(8, 9);  // the road and the door cross without reports
    SceneObject& road = Box("Road", {0, 0, 10}, {4, 1, 30}, true);
    road.SetLayer(8);
    SceneObject& door = Box("Door", {0, 0, 6}, {4, 4, 0.2f}, true);
    door.SetLayer(9);
    Recorder& roadRec = Rec(road);
    Recorder& doorRec = Rec(door);
    SceneObject& shot = Box("Shot", {0, 0, 4}, glm::vec3(0.1f));
    Kinematic(shot);
    Step();
    EXPECT_EQ(roadRec.Joined(), "enter:Shot");
    shot.transform().SetPosition({0, 0, 7});  // along the road, through the door
    Step();
    EXPECT_EQ(world.lastStepStats().sweeps, 1);
    EXPECT_EQ(world.lastStepStats().sweepShapeTests, 1) << "the road touches it already";
    EXPECT_EQ(doorRec.Joined(), "enter:Shot");
    EXPECT_EQ(roadRec.Joined(), "enter:Shot stay:Shot");
    Step();
    EXPECT_EQ(doorRec.Joined(), "enter:Shot exit:Shot");
}

TEST_F(ContactCostTest, OnlyMovesBeyondHalfTheSmallestSizeAreSwept) {
    SceneObject& shot = Box("Shot", {0, 0, 0}, {1, 1, 0.4f});
    Kinematic(shot);
    Step();
    shot.transform().SetPosition({0, 0, 0.19f});  // under half of 0.4
    Step();
    EXPECT_EQ(world.lastStepStats().sweeps, 0);
    shot.transform().SetPosition({0, 0, 0.4f});  // 0.21: over half of 0.4
    Step();
    EXPECT_EQ(world.lastStepStats().sweeps, 1);
}

TEST_F(ContactCostTest, StaysReachOnlyComponentsThatTakeThem) {
    SceneObject& gate = Box("Gate", {0, 0, 0}, {4, 2, 0.5f}, true);
    Box("Guard", {0, 0, 0.2f}, glm::vec3(0.5f), true);
    Bystander& bystander = gate.AddComponent<Bystander>();
    Recorder& rec = Rec(gate);
    Step(2);
    EXPECT_FALSE(bystander.handlesTriggerStay()) << "its first stay showed it takes none";
    EXPECT_TRUE(rec.handlesTriggerStay());
    Step(3);
    EXPECT_EQ(rec.Joined(), "enter:Guard stay:Guard stay:Guard stay:Guard stay:Guard");
}

TEST_F(ContactCostTest, SweepPassesOverTheRoomAMovingTriggerMayMoveInto) {
    // A gate moving steadily forward: its bounds in the broadphase reach well ahead of it.
    SceneObject& gate = Box("Gate", {0, 0, 0}, {2, 1, 0.5f}, true);
    gate.AddComponent<Mover>().speed = 5.0f;
    Recorder& rec = Rec(gate);
    Step(8);
    // Puts the shot at a side of the track, `zAhead` in front of the gate's face.
    const auto place = [&](SceneObject& shot, float x, float zAhead) {
        shot.transform().SetPosition({x, 0, gate.transform().position().z + 0.25f + zAhead});
    };
    const auto sweepAcross = [&](SceneObject& shot, float zAhead) {
        place(shot, -shot.transform().position().x, zAhead);
        Step();
    };
    SceneObject& shot = Box("Shot", {-3, 0, 0}, glm::vec3(0.1f));
    place(shot, -3, 0.8f);
    Step();
    place(shot, -3, 0.8f);  // again as the gate moved on, so the sweep below goes straight across
    Step();
    ASSERT_TRUE(rec.log.empty());
    // Across the room ahead of the gate: no shape test, nothing reported.
    sweepAcross(shot, 0.8f);
    EXPECT_EQ(world.lastStepStats().sweeps, 1);
    EXPECT_EQ(world.lastStepStats().sweepShapeTests, 0);
    // Across the gate itself (lined up with it first, off to the side): found as before.
    place(shot, shot.transform().position().x, -0.25f);
    Step();
    sweepAcross(shot, -0.25f);
    EXPECT_EQ(world.lastStepStats().sweeps, 1);
    EXPECT_EQ(world.lastStepStats().sweepShapeTests, 1);
    EXPECT_EQ(rec.Joined(), "enter:Shot");
}

TEST_F(ContactCostTest, ComponentThatTakesStaysAddedLaterGetsThem) {
    // No component of the pair takes stays, so the world stops looking for a listener; one
    // that joins later is found all the same.
    SceneObject& gate = Box("Gate", {0, 0, 0}, {4, 2, 0.5f}, true);
    Box("Guard", {0, 0, 0.2f}, glm::vec3(0.5f), true);
    gate.AddComponent<Bystander>();
    Step(4);
    Recorder& rec = Rec(gate);
    Step(2);
    EXPECT_EQ(rec.Joined(), "stay:Guard stay:Guard");
}

TEST_F(ContactCostTest, TriggerMeetsTheCollidersOfADynamicBody) {
    // A falling body's box enters a still trigger box below it.
    SceneObject& pad = Box("Pad", {0, 0, 0}, {4, 0.2f, 4}, true);
    Recorder& rec = Rec(pad);
    SceneObject& crate = Box("Crate", {0, 1.5f, 0}, glm::vec3(1));
    crate.AddComponent<Rigidbody>();
    for (int i = 0; i < 60 && rec.log.empty(); ++i) Step();
    EXPECT_EQ(rec.Joined(), "enter:Crate");
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(ContactCostTest, FastTriggerSphereCannotSkipAThinDoor) {
    // A trigger's broadphase bounds reach ahead of it; the sweep still finds the door it
    // crosses within one step.
    for (float doorZ : {5.37f, 6.5f}) {
        SceneObject& door = Box("door", {0, 0, doorZ}, {3, 3, 0.2f}, true);
        Recorder& log = Rec(door);
        SceneObject& shot = scene.CreateObject("shot");
        auto& sphere = shot.AddComponent<SphereCollider>();
        sphere.SetRadius(0.05f);
        sphere.SetIsTrigger(true);
        Kinematic(shot);
        shot.AddComponent<Mover>().speed = 30.0f;
        engine.RunFrames(12, 1.0f / 30.0f);
        EXPECT_EQ(log.Joined(), "enter:shot exit:shot") << "door at " << doorZ;
        scene.Destroy(door);
        scene.Destroy(shot);
        engine.RunFrames(2, 1.0f / 30.0f);
    }
}

// Colliders of one kind and size share a shape; a collider whose scale changes every step
// makes a new size every step, and the shapes no collider holds any more are let go of.
TEST_F(ContactCostTest, ShapesAreSharedBySizeAndUnusedOnesDoNotPileUp) {
    for (int i = 0; i < 10; ++i) Box("Crate" + std::to_string(i), {0, 0, 3.0f + i}, {1, 1, 0.5f});
    Step();
    EXPECT_EQ(world.shapeCount(), 1) << "ten crates of one size";
    SceneObject& door = Box("Door", {0, 0, 0}, glm::vec3(1), true);
    Recorder& rec = Rec(door);
    SceneObject& blob = scene.CreateObject("Blob");
    blob.transform().SetPosition({1.2f, 0, 0});
    blob.AddComponent<SphereCollider>().SetRadius(0.5f);
    for (int i = 0; i < 1500; ++i) {
        // Swells from radius 0.5 to 0.8: reaches the door (x = 0.5) past radius 0.7.
        blob.transform().SetLocalScale(glm::vec3(1.0f + 0.6f * static_cast<float>(i) / 1500));
        Step();
    }
    EXPECT_LE(world.shapeCount(), 600);
    EXPECT_EQ(rec.log.front(), "enter:Blob");
    EXPECT_EQ(rec.log.back(), "stay:Blob");
    blob.transform().SetLocalScale(glm::vec3(1.0f));
    Step();
    EXPECT_EQ(rec.log.back(), "exit:Blob");
}

}  // namespace
}  // namespace physics_test
