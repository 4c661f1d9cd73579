/*
 * Covers two separate records of the end run: the number of roads entered, kept by
 * HighScoreManager with a board beside the best road, and the distance, kept by HighScoreTabela
 * with a board that slides along the line. Build() lays five roads and creates the crowd and the
 * manager, and Enter() then plays the crowd's arrival on one road. The distance tests call
 * HighScore() directly and follow the slide in time. Stored values are set before Build(), because
 * the boards take their starting state from them.
 */
#include <string>
#include <vector>

#include "economy/save_data.h"
#include "endgame/end_game_creator.h"
#include "endgame/end_road_controller.h"
#include "endgame/high_score_manager.h"
#include "endgame/high_score_tabela.h"
#include "endgame_fixture.h"
#include "platform/tween/tween.h"
#include "run/player_controller.h"

namespace {

using endgame_testing::EndGameTest;
using GameData::SaveData;

// A run-out of five roads at z 100 with the road-count manager; the crowd is an object that
// carries a PlayerController.
class HighScoreTest : public EndGameTest {
protected:
    // lastHighScore is the best road count handed to the manager, not the stored distance.
    // followObject is set before the two frames, so the manager has its crowd from its first frame
    // on. The pointers below stay null until this has run.
    void Build(int lastHighScore, bool distanceBoard = false) {
        content::EndGameSettings settings;
        settings.spawnCount = 5;
        settings.distanceBoard = distanceBoard;
        creator = scene()
                      .Instantiate(*content::EndGameCreatorTemplate(settings), kCreatorAt)
                      .GetComponent<EndGameCreator>();
        crowd = &endgame_testing::Make<PlayerController>(scene(), "Crowd");
        board = scene()
                    .Instantiate(*content::HighScoreManagerTemplate(lastHighScore))
                    .GetComponent<HighScoreManager>();
        board->followObject = &crowd->Object();
        Frames(2);
    }
    // Roads count from 1. An unknown number throws and so fails the test, where a null result
    // would crash it.
    EndRoadController& Road(int number) {
        for (auto* road : scene().FindObjectsOfType<EndRoadController>()) {
            if (road->endroadIndex == number) return *road;
        }
        throw std::runtime_error("no road " + std::to_string(number));
    }
    // What the crowd's contact code does on each road entered for the first time.
    void Enter(int number) {
        // The road is recorded first, then the board is spawned on the first entry only, and then
        // the count goes up. Each call adds one, so a test must enter every road once and in
        // order.
        crowd->lastEndRoad = &Road(number).Object();
        if (!board->currentHighScoreTable) board->SpawnHighScoreTable();
        board->IncreaseScore();
        Frames(1);
    }
    // Relies on the child order of the board's template: child 2 is shown before the best is
    // reached and child 3 from then on. The board must exist, so Enter() has to come first.
    bool Reached() {
        platform::SceneObject& table = *board->currentHighScoreTable;
        return !table.transform().GetChild(2)->Object().activeSelf() &&
               table.transform().GetChild(3)->Object().activeSelf();
    }

    const glm::vec3 kCreatorAt{0.0f, 0.0f, 100.0f};
    EndGameCreator* creator = nullptr;
    PlayerController* crowd = nullptr;
    HighScoreManager* board = nullptr;
};

TEST_F(HighScoreTest, BoardBesideTheBestRoadSwitchesWhenTheCountGetsThere) {
    SaveData::SetHighScore(42.0f);
    Build(3);
    Enter(1);
    platform::SceneObject& table = *board->currentHighScoreTable;
    const glm::vec3 expected =
        Road(3).transform().position() +
        glm::vec3(board->highScoreSpawnOffsetX, board->highScoreSpawnOffsetY, 0);
    EXPECT_NEAR(glm::distance(table.transform().position(), expected), 0.0f, 1e-4f);
    EXPECT_NEAR(table.transform().eulerAngles().y, 45.0f, 1e-3f);
    Enter(2);
    EXPECT_FALSE(board->isFollow);
    EXPECT_FALSE(Reached());
    // Two roads are below the best of 3, so nothing is stored yet.
    EXPECT_FLOAT_EQ(SaveData::HighScoreRoads(), 0.0f);
    // Drawing level is enough: the third road equals the best of 3, and the board already switches
    // and begins to follow.
    Enter(3);
    EXPECT_TRUE(board->isFollow);
    EXPECT_TRUE(Reached());
    EXPECT_FLOAT_EQ(board->GetHighScore(), 3.0f);
    Enter(4);
    EXPECT_FLOAT_EQ(SaveData::HighScoreRoads(), 4.0f);
    // The road count has its own stored number: the best distance is left alone.
    EXPECT_FLOAT_EQ(SaveData::HighScore(), 42.0f);
    EXPECT_EQ(scene().FindAllWithTag("EndRoad").size(), 5u);
}

TEST_F(HighScoreTest, WithoutABestTheBoardStandsAtTheFinishLineAndTheFirstRoadCounts) {
    Build(0);
    Enter(1);
    const glm::vec3 finish = scene().FindWithTag("FinishLine")->transform().position();
    // Only the x offset applies here, while a board beside a road is raised by the y offset as
    // well.
    const glm::vec3 expected = finish + glm::vec3(board->highScoreSpawnOffsetX, 0, 0);
    EXPECT_NEAR(glm::distance(board->currentHighScoreTable->transform().position(), expected), 0.0f,
                1e-4f);
    EXPECT_TRUE(board->isFollow);
    EXPECT_TRUE(Reached());
    EXPECT_FLOAT_EQ(SaveData::HighScoreRoads(), 1.0f);
}

TEST_F(HighScoreTest, LeanSlidesTheBoardToTheLastRoadAndSetPosStopsFollowing) {
    Build(2);
    Enter(1);
    Enter(2);
    Enter(3);
    platform::Transform& table = board->currentHighScoreTable->transform();
    const glm::vec3 before = table.position();
    board->LeanHighScore();
    // The slide is still under way after 0.2 seconds and over by 0.42. It runs along z alone, so
    // the board keeps its place beside the track.
    RunFor(0.2f);
    const float roadZ = Road(3).transform().position().z;
    EXPECT_GT(table.position().z, before.z);
    EXPECT_LT(table.position().z, roadZ);
    RunFor(0.22f);
    EXPECT_NEAR(table.position().z, roadZ, 1e-3f);
    EXPECT_NEAR(table.position().x, before.x, 1e-4f);

    // Only the z of the given point is checked to arrive; the height of 9 must be ignored.
    board->HighScoreSetPos(glm::vec3(9.0f, 9.0f, 111.0f));
    EXPECT_FALSE(board->isFollow);
    EXPECT_NEAR(table.position().z, 111.0f, 1e-4f);
    EXPECT_NEAR(table.position().y, before.y, 1e-4f);
}

// The distance board sits under the creator, so its local z is the distance from it.
class DistanceBoardTest : public HighScoreTest {
protected:
    // Needs a Build() with distanceBoard set, since the pointer is not checked here.
    HighScoreTabela& Tabela() { return *manager->currentHighScoreTabela(); }
};

TEST_F(DistanceBoardTest, StartSlidesToTheStoredBestWithoutCelebrating) {
    SaveData::SetHighScore(10.0f);
    Build(0, true);
    ASSERT_NE(manager->currentHighScoreTabela(), nullptr);
    platform::Transform& t = Tabela().transform();
    RunFor(0.45f);
    EXPECT_FLOAT_EQ(t.localPosition().z, 0.0f);  // waits half a second
    RunFor(2.2f);
    EXPECT_NEAR(t.localPosition().z, 10.0f, 1e-4f);
    EXPECT_FALSE(Tabela().highScoreCamera->activeSelf());
    EXPECT_FALSE(platform::tween::IsTweening(Tabela().Object()));
}

TEST_F(DistanceBoardTest, ABetterRunSlidesStoresAtOnceAndCelebratesAfterTheSlide) {
    SaveData::SetHighScore(10.0f);
    Build(0, true);
    // Waits out the opening half second and the slide to the stored 10, so that the new slide
    // starts from rest at 10.
    RunFor(2.7f);
    HighScoreTabela& tabela = Tabela();
    const glm::vec3 scale = tabela.transform().localScale();
    tabela.HighScore(12.5f, false);
    // Stored before the slide has moved, so a run cut short during it would still keep its best.
    EXPECT_FLOAT_EQ(SaveData::HighScore(), 12.5f);
    RunFor(1.0f);
    EXPECT_GT(tabela.transform().localPosition().z, 10.0f);
    EXPECT_LT(tabela.transform().localPosition().z, 12.5f);
    EXPECT_FALSE(tabela.highScoreCamera->activeSelf());
    RunFor(1.05f);
    EXPECT_NEAR(tabela.transform().localPosition().z, 12.5f, 1e-4f);
    platform::SceneObject& camera = *tabela.highScoreCamera;
    EXPECT_TRUE(camera.activeSelf());
    // The camera leaves the board before the pulsing starts; as a child it would be scaled along
    // with it.
    EXPECT_EQ(camera.transform().parent(), nullptr);
    RunFor(0.2f);
    EXPECT_GT(tabela.transform().localScale().x, scale.x);  // pulsing without end
    RunFor(3.0f);
    EXPECT_TRUE(platform::tween::IsTweening(tabela.Object()));
}

TEST_F(DistanceBoardTest, AShorterRunMovesAndStoresNothing) {
    SaveData::SetHighScore(15.0f);
    Build(0, true);
    RunFor(2.7f);
    HighScoreTabela& tabela = Tabela();
    tabela.HighScore(12.5f, false);
    // Longer than a whole slide, so a wrongly started one would have moved the board off 15 by
    // now.
    RunFor(2.5f);
    EXPECT_FLOAT_EQ(SaveData::HighScore(), 15.0f);
    EXPECT_NEAR(tabela.transform().localPosition().z, 15.0f, 1e-4f);
    EXPECT_FALSE(tabela.highScoreCamera->activeSelf());
}

}  // namespace
