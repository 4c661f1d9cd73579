// Many plain colliders moving in one step (a crowd's volleys) have their broadphase bounds kept
// by the world, reaching ahead of their motion, and take their new pairs from the objects they
// may report with: each lane must report what a lone shot reports, for shots that rest inside
// a trigger, targets that move into the shots' way, and shots of layers that touch different
// targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

constexpr float kLaneGap = 10.0f;
// A lone shot, and a volley large enough for the world's many-colliders paths.
const int kLaneCounts[] = {1, 64};

// Moves its object along world x at a fixed speed every frame.
class SideMover : public Component {
public:
    float speed = 0.0f;
    void OnUpdate() override {
        transform().Translate(glm::vec3(speed * engine().time().deltaTime(), 0, 0), Space::World);
    }
};

class VolleyBoundsTest : public PhysicsTest, public ::testing::WithParamInterface<int> {
protected:
    float LaneX(int lane) const { return kLaneGap * static_cast<float>(lane); }

    // A shot of 0.1 on a side at z = 0 of each lane, flying at `speed` units per second.
    std::vector<SceneObject*> Shots(float speed) {
        std::vector<SceneObject*> shots;
        for (int lane = 0; lane < GetParam(); ++lane) {
            SceneObject& shot = Box("shot", {LaneX(lane), 0, 0}, glm::vec3(0.1f));
            shot.AddComponent<Mover>().speed = speed;
            shots.push_back(&shot);
        }
        return shots;
    }

    // Frames of one physics step each, so the shots move in every step.
    void Fly(int frames) { engine.RunFrames(frames, 0.02f); }

    // Every lane's log must be lane 0's, which must be `expected` when that is given.
    static void ExpectSame(const std::vector<Recorder*>& logs, const std::string& what) {
        for (std::size_t lane = 1; lane < logs.size(); ++lane) {
            EXPECT_EQ(logs[lane]->Joined(), logs[0]->Joined()) << what << ", lane " << lane;
        }
    }
};

// At 1.2 units per second a shot moves less than half its size a step: no sweep, only its
// bounds reaching ahead. It enters the 1-deep trigger, stays every step, and leaves it once.
TEST_P(VolleyBoundsTest, SlowShotsStayInATriggerUntilTheyLeaveIt) {
    std::vector<Recorder*> logs;
    for (int lane = 0; lane < GetParam(); ++lane) {
        logs.push_back(&Rec(Box("zone", {LaneX(lane), 0, 1.0f}, {3, 3, 1}, true)));
    }
    Shots(1.2f);
    Fly(100);
    const std::vector<std::string>& log = logs[0]->log;
    ASSERT_GE(log.size(), 12u);
    EXPECT_EQ(log.front(), "enter:shot");
    EXPECT_EQ(log.back(), "exit:shot");
    for (std::size_t i = 1; i + 1 < log.size(); ++i) EXPECT_EQ(log[i], "stay:shot") << i;
    ExpectSame(logs, "resting shots");
}

// Targets that slide sideways into the lane while the shots creep forward (both sides move in
// every step, neither by more than half its size): a trigger is entered, a kinematic box is hit.
TEST_P(VolleyBoundsTest, TargetsMovingIntoTheShotsWayMeetThem) {
    std::vector<Recorder*> triggers, boxes;
    for (int lane = 0; lane < GetParam(); ++lane) {
        SceneObject& trigger = Box("gate", {LaneX(lane) - 4.0f, 0, 1.0f}, {0.6f, 3, 0.6f}, true);
        trigger.AddComponent<SideMover>().speed = 6.0f;
        triggers.push_back(&Rec(trigger));
        SceneObject& box = Box("block", {LaneX(lane) + 6.0f, 0, 1.8f}, {0.6f, 3, 0.6f});
        Kinematic(box);
        box.AddComponent<SideMover>().speed = -4.0f;
        boxes.push_back(&Rec(box));
    }
    Shots(1.2f);
    Fly(100);
    EXPECT_EQ(triggers[0]->Joined().rfind("enter:shot", 0), 0u) << triggers[0]->Joined();
    EXPECT_EQ(boxes[0]->Joined(), "hit:shot");
    ExpectSame(triggers, "sliding trigger");
    ExpectSame(boxes, "sliding kinematic box");
}

// Even lanes shoot on a layer that ignores the doors' layer, odd lanes on one that does not:
// both volleys fly in the same steps, and only the odd lanes' doors take hits.
TEST_P(VolleyBoundsTest, EachShotMeetsOnlyWhatItsLayerTouches) {
    constexpr int kDoorLayer = 10, kBlindLayer = 11, kSeeingLayer = 12;
    world.IgnoreLayerCollision(kBlindLayer, kDoorLayer);
    std::vector<Recorder*> logs;
    for (int lane = 0; lane < GetParam(); ++lane) {
        SceneObject& door = Box("door", {LaneX(lane), 0, 5.5f}, {3, 3, 0.2f}, true);
        door.SetLayer(kDoorLayer);
        logs.push_back(&Rec(door));
    }
    std::vector<SceneObject*> shots = Shots(30.0f);
    for (std::size_t lane = 0; lane < shots.size(); ++lane) {
        shots[lane]->SetLayer(lane % 2 == 0 ? kBlindLayer : kSeeingLayer);
    }
    Fly(20);
    for (std::size_t lane = 0; lane < logs.size(); ++lane) {
        EXPECT_EQ(logs[lane]->Joined(), lane % 2 == 0 ? "" : "enter:shot exit:shot")
            << "lane " << lane;
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, VolleyBoundsTest, ::testing::ValuesIn(kLaneCounts),
                         [](const auto& info) { return std::to_string(info.param) + "Lanes"; });

}  // namespace
}  // namespace physics_test
