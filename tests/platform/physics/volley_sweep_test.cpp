// Sweeps of many fast colliders in one step, as a big crowd's volleys make them: each lane's
// shot must report exactly what a lone shot reports, through thin doors, past round colliders
// it only grazes or just misses, through colliders that move, and after targets come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// Lanes lie this far apart, so a lane's shot meets only its own lane's targets.
constexpr float kLaneGap = 10.0f;
// A lone shot, and a volley large enough to take the many-sweeps path of the world.
const int kLaneCounts[] = {1, 64};

class VolleySweepTest : public PhysicsTest, public ::testing::WithParamInterface<int> {
protected:
    float LaneX(int lane) const { return kLaneGap * static_cast<float>(lane); }

    // A shot of 0.1 on a side at z = 0 of each lane (`dx` to its side), thrown at 30 units per
    // second.
    std::vector<SceneObject*> Shots(float dx = 0.0f) {
        std::vector<SceneObject*> shots;
        for (int lane = 0; lane < GetParam(); ++lane) {
            SceneObject& shot = Box("shot", {LaneX(lane) + dx, 0, 0}, glm::vec3(0.1f));
            shot.AddComponent<Mover>().speed = 30.0f;
            shots.push_back(&shot);
        }
        return shots;
    }

    // An upright capsule trigger like a stickman's (radius 0.2, 1.2 tall) in each lane.
    std::vector<Recorder*> Capsules(float dx, float z, Transform* parent = nullptr) {
        std::vector<Recorder*> logs;
        for (int lane = 0; lane < GetParam(); ++lane) {
            SceneObject& o = scene.CreateObject("capsule", parent);
            o.transform().SetPosition({LaneX(lane) + dx, 0, z});
            auto& c = o.AddComponent<CapsuleCollider>();
            c.SetRadius(0.2f);
            c.SetHeight(1.2f);
            c.SetIsTrigger(true);
            logs.push_back(&Rec(o));
        }
        return logs;
    }

    // Every lane's log must be `expected`.
    static void ExpectAll(const std::vector<Recorder*>& logs, const std::string& expected,
                          const std::string& what) {
        for (std::size_t lane = 0; lane < logs.size(); ++lane) {
            EXPECT_EQ(logs[lane]->Joined(), expected) << what << ", lane " << lane;
        }
    }

    void Fly(int frames) { engine.RunFrames(frames, 1.0f / 30.0f); }
};

// One unit per frame: the doors are 0.2 deep and lie anywhere between two placements.
TEST_P(VolleySweepTest, NoShotSkipsAThinDoor) {
    for (float doorZ : {5.37f, 5.71f, 6.5f, 7.25f}) {
        std::vector<Recorder*> logs;
        std::vector<SceneObject*> doors;
        for (int lane = 0; lane < GetParam(); ++lane) {
            doors.push_back(&Box("door", {LaneX(lane), 0, doorZ}, {3, 3, 0.2f}, true));
            logs.push_back(&Rec(*doors.back()));
        }
        const std::vector<SceneObject*> shots = Shots();
        Fly(12);
        ExpectAll(logs, "enter:shot exit:shot", "door at " + std::to_string(doorZ));
        for (SceneObject* o : doors) scene.Destroy(*o);
        for (SceneObject* o : shots) scene.Destroy(*o);
        Fly(2);
    }
}

// The shot's half width 0.05 and the capsule's radius 0.2 meet at a sideways gap of 0.25.
struct GrazeCase {
    float dx;
    bool touches;
};
const GrazeCase kGrazeCases[] = {{0.0f, true},    {0.2f, true},   {0.245f, true},
                                 {-0.245f, true}, {0.26f, false}, {0.4f, false}};

TEST_P(VolleySweepTest, ShotsPassingRoundCollidersReportOnlyTheOnesTheyTouch) {
    for (const GrazeCase& c : kGrazeCases) {
        // The capsules stand between two placements, so only the sweep can find them.
        const std::vector<Recorder*> logs = Capsules(c.dx, 5.5f);
        const std::vector<SceneObject*> shots = Shots();
        Fly(12);
        ExpectAll(logs, c.touches ? "enter:shot exit:shot" : "",
                  "sideways gap " + std::to_string(c.dx));
        for (Recorder* r : logs) scene.Destroy(r->Object());
        for (SceneObject* o : shots) scene.Destroy(*o);
        Fly(2);
    }
}

// The capsules run ahead with their crowd (a moving kinematic body), so their bounds keep
// moving, far from where an earlier volley beside them found them; shots thrown from behind at
// 60 units per second jump two units a frame, over the capsules, and still pass through each
// of them once.
TEST_P(VolleySweepTest, ShotsCatchCollidersThatMoveWithTheirCrowd) {
    SceneObject& crowd = scene.CreateObject("crowd");
    Kinematic(crowd);
    crowd.AddComponent<Mover>().speed = 5.0f;
    const std::vector<Recorder*> logs = Capsules(0.1f, 3.3f, &crowd.transform());
    Fly(2);
    Shots(4.0f);  // beside the capsules
    Fly(30);
    for (SceneObject* shot : Shots()) shot->GetComponent<Mover>()->speed = 60.0f;
    Fly(12);
    ExpectAll(logs, "enter:shot exit:shot", "moving capsules");
}

// Doors replaced between two volleys: the new ones take the hits, the old ones none.
TEST_P(VolleySweepTest, TargetsThatComeAndGoAreFoundWhereTheyAreNow) {
    std::vector<Recorder*> first;
    for (int lane = 0; lane < GetParam(); ++lane) {
        first.push_back(&Rec(Box("old", {LaneX(lane), 0, 5.5f}, {3, 3, 0.2f}, true)));
    }
    std::vector<SceneObject*> shots = Shots();
    Fly(12);
    ExpectAll(first, "enter:shot exit:shot", "first volley");
    for (Recorder* r : first) scene.Destroy(r->Object());
    for (SceneObject* o : shots) scene.Destroy(*o);
    Fly(2);
    std::vector<Recorder*> second;
    for (int lane = 0; lane < GetParam(); ++lane) {
        SceneObject& door = Box("new", {LaneX(lane), 0, 8.5f}, {3, 3, 0.2f}, true);
        door.SetActive(lane % 2 == 0);  // every other one is switched off
        second.push_back(&Rec(door));
    }
    shots = Shots();
    Fly(14);
    for (std::size_t lane = 0; lane < second.size(); ++lane) {
        EXPECT_EQ(second[lane]->Joined(), lane % 2 == 0 ? "enter:shot exit:shot" : "")
            << "lane " << lane;
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, VolleySweepTest, ::testing::ValuesIn(kLaneCounts),
                         [](const auto& info) { return std::to_string(info.param) + "Lanes"; });

}  // namespace
}  // namespace physics_test
