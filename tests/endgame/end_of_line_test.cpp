#include "endgame/end_of_line.h"

#include <string>
#include <vector>

#include "content/templates/run_templates.h"
#include "content/templates/shooting_templates.h"
#include "endgame/end_game_creator.h"
#include "endgame/end_game_object_controller.h"
#include "endgame/end_road_controller.h"
#include "endgame_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/object_pool.h"
#include "run/stickman_controller.h"
#include "shooting/projectile_controller.h"

namespace {

using endgame_testing::EndGameTest;

// A run-out at z 100 with roads of length 6: road k spans 100.5 + 6 (k - 1) to 100.5 + 6 k, and
// the finish piece 99.5 to 100.5.
constexpr float kCreatorZ = 100.0f;
constexpr float kRoadLength = 6.0f;

float FarFace(int roads) {
    return kCreatorZ + content::kFinishPieceLength * 0.5f + kRoadLength * static_cast<float>(roads);
}

class EndOfLineTest : public EndGameTest {
protected:
    EndGameCreator& Lay(int spawnCount) {
        content::EndGameSettings settings;
        settings.spawnCount = spawnCount;
        settings.roadLength = kRoadLength;
        auto& object = scene().Instantiate(*content::EndGameCreatorTemplate(settings),
                                           glm::vec3(0.0f, 0.0f, kCreatorZ));
        Frames(2);
        return *object.GetComponent<EndGameCreator>();
    }
    std::vector<EndOfLine*> Watchers() { return scene().FindObjectsOfType<EndOfLine>(); }
    // A small box on a kinematic body, as the crowd owner carries its stickmen.
    platform::SceneObject& Runner(const glm::vec3& at) {
        auto& object = scene().CreateObject("Runner");
        object.transform().SetPosition(at);
        object.AddComponent<platform::Rigidbody>().SetIsKinematic(true);
        object.AddComponent<platform::BoxCollider>().SetSize(glm::vec3(0.4f));
        Frames(1);
        return object;
    }
    // Moves the runner in steps of 0.1 along the way to `to`, one physics step each.
    void RunTo(platform::SceneObject& runner, const glm::vec3& to) {
        const glm::vec3 from = runner.transform().position();
        const int steps = static_cast<int>(glm::distance(from, to) / 0.1f) + 1;
        for (int i = 1; i <= steps; ++i) {
            runner.transform().SetPosition(from + (to - from) * (static_cast<float>(i) / steps));
            Frames(1);
        }
        Frames(2);
    }
};

// The end of the line is the last road, or the finish piece without one; roads laid later move
// it on.
TEST_F(EndOfLineTest, WatchesTheLastPieceOfTheLine) {
    EndGameCreator& creator = Lay(3);
    auto watchers = Watchers();
    ASSERT_EQ(watchers.size(), 1u);
    auto* road = watchers[0]->Object().GetComponent<EndRoadController>();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->endroadIndex, 3);
    EXPECT_FALSE(watchers[0]->stop);

    creator.SpawnRoads();
    Frames(1);
    watchers = Watchers();
    ASSERT_EQ(watchers.size(), 1u);
    EXPECT_EQ(watchers[0]->Object().GetComponent<EndRoadController>()->endroadIndex, 6);
}

TEST_F(EndOfLineTest, WithoutARoadTheFinishPieceEndsTheLine) {
    EndGameCreator& creator = Lay(0);
    const auto watchers = Watchers();
    ASSERT_EQ(watchers.size(), 1u);
    EXPECT_EQ(&watchers[0]->Object(), &creator.Object());
}

struct LeaveCase {
    const char* name;
    int roads;
    glm::vec3 from, to;
    bool stops;
};

class LeaveTest : public EndOfLineTest, public ::testing::WithParamInterface<LeaveCase> {};

// Only leaving the last piece across its far face sets up the stop, and the stop spans the
// width of the track from that face on.
TEST_P(LeaveTest, OnlyTheFarFaceOfTheLastPieceCounts) {
    const LeaveCase& c = GetParam();
    Lay(c.roads);
    platform::SceneObject& runner = Runner(c.from);
    RunTo(runner, c.to);
    const auto watchers = Watchers();
    ASSERT_EQ(watchers.size(), 1u);
    platform::SceneObject* stop = watchers[0]->stop.Get();
    ASSERT_EQ(stop != nullptr, c.stops);
    if (!stop) {
        EXPECT_EQ(scene().Find("EndOfLine"), nullptr);
        return;
    }
    auto* end = stop->GetComponent<EndGameObjectController>();
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->lineEnd);
    EXPECT_FALSE(end->IsOpen());
    const platform::Aabb box = stop->GetComponent<platform::BoxCollider>()->bounds();
    EXPECT_NEAR(box.min.z, FarFace(c.roads), 1e-3f);
    EXPECT_GE(box.size().x, 2.0f * EndOfLine::kHalfWidth - 1e-3f);
    EXPECT_TRUE(box.Contains(runner.transform().position()));
}

INSTANTIATE_TEST_SUITE_P(
    Runners, LeaveTest,
    ::testing::Values(
        LeaveCase{"OffTheLastRoad", 3, {0, 0.5f, FarFace(3) - 1}, {0, 0.5f, FarFace(3) + 1}, true},
        LeaveCase{
            "BackOverTheNearFace", 3, {0, 0.5f, FarFace(2) + 1}, {0, 0.5f, FarFace(2) - 1}, false},
        LeaveCase{"OutOverTheSide", 3, {0, 0.5f, FarFace(3) - 2}, {5, 0.5f, FarFace(3) - 2}, false},
        LeaveCase{"UpOverTheTop", 3, {0, 0.5f, FarFace(3) - 2}, {0, 4, FarFace(3) - 2}, false},
        LeaveCase{
            "OnFromAnEarlierRoad", 3, {0, 0.5f, FarFace(1) - 1}, {0, 0.5f, FarFace(1) + 1}, false},
        LeaveCase{"OffTheFinishPiece", 0, {0, 0.5f, kCreatorZ}, {0, 0.5f, FarFace(0) + 1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Projectiles fly on past the last road without setting up the stop, and pass through the stop
// once it stands.
TEST_F(EndOfLineTest, ProjectilesNeitherSetUpNorMeetTheStop) {
    config->cfg.projectileSpeed = 20.0f;
    config->cfg.projectileLife = 30.0f;
    Lay(1);
    auto& hand = scene().CreateObject("Hand");
    hand.transform().SetPosition(glm::vec3(0.0f, 0.6f, FarFace(1) - 2.0f));  // past the objects
    auto& pool = engine.GetOrAddSystem<platform::ObjectPool>();
    auto throwOne = [&] {
        auto& shot = pool.Spawn(content::ProjectileTemplate(content::StickmanKind::Knife),
                                &hand.transform());
        shot.GetComponent<ProjectileController>()->MoveOpen();
        return &shot;
    };
    platform::SceneObject* first = throwOne();
    RunFor(0.5f);
    ASSERT_TRUE(pool.IsSpawned(*first));
    EXPECT_GT(first->transform().position().z, FarFace(1) + 5.0f);
    EXPECT_FALSE(Watchers()[0]->stop);

    platform::SceneObject& runner = Runner(glm::vec3(0.0f, 0.5f, FarFace(1) - 1.0f));
    RunTo(runner, glm::vec3(0.0f, 0.5f, FarFace(1) + 1.0f));
    ASSERT_TRUE(Watchers()[0]->stop);
    const std::size_t pulses = Pulses().size();
    platform::SceneObject* second = throwOne();
    RunFor(0.5f);
    ASSERT_TRUE(pool.IsSpawned(*second));
    EXPECT_GT(second->transform().position().z, FarFace(1) + 5.0f);
    EXPECT_EQ(Pulses().size(), pulses);  // no hit on the stop
    EXPECT_FALSE(Watchers()[0]->stop->GetComponent<EndGameObjectController>()->IsOpen());
}

// A lone stickman that runs off the last road sets up the stop, falls in it just past the road
// and, as the last of the crowd, ends the level as won.
TEST_F(EndOfLineTest, AStickmanRunningOffTheLastRoadFallsThereAndEndsTheLevel) {
    Lay(2);
    auto& copy = scene().Instantiate(*content::StickmanTemplate(content::StickmanKind::Knife));
    auto* stickman = copy.GetComponent<StickmanController>();
    copy.transform().SetPosition(glm::vec3(1.0f, 0.0f, FarFace(2) - 1.0f));
    Frames(2);
    for (int i = 0; i < 20 && !stickman->isDead(); ++i) {
        copy.transform().SetPosition(copy.transform().position() + glm::vec3(0.0f, 0.0f, 0.1f));
        Frames(1);
    }
    EXPECT_TRUE(stickman->isDead());
    EXPECT_GT(copy.transform().position().z, FarFace(2));
    EXPECT_LT(copy.transform().position().z, FarFace(2) + 1.0f);
    EXPECT_TRUE(manager->isGameFinished);
}

}  // namespace
