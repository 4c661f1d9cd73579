// One level played headless from the first touch to the won level: a short track with a damage
// door, then the run-out, with the real crowd rig, shooters, projectiles and physics.
#include <memory>
#include <vector>

#include "content/templates/economy_templates.h"
#include "content/templates/endgame_templates.h"
#include "content/templates/frame_templates.h"
#include "content/templates/run_templates.h"
#include "content/templates/shooting_templates.h"
#include "economy/incremental_manager.h"
#include "economy/money_manager.h"
#include "economy/save_data.h"
#include "endgame/end_game_creator.h"
#include "endgame/end_game_object_controller.h"
#include "endgame/end_road_controller.h"
#include "endgame/high_score_manager.h"
#include "endgame/high_score_tabela.h"
#include "endgame_fixture.h"
#include "frame/game_config_behaviour.h"
#include "frame/game_flow_actions.h"
#include "frame/player_pref_constants.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/storage/preference_store.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"
#include "shooting/door_type1_controller.h"

namespace {

using endgame_testing::Make;
using GameData::SaveData;

constexpr float kDoorZ = 8.0f;
constexpr float kCreatorZ = 25.0f;

// The level layout: a damage door on the track, then the end road creator with twelve roads of
// health 10, 20, 30, then 540 and more, which the crowd cannot open.
platform::TemplateRef Layout() {
    return platform::MakeTemplate("Level", [](platform::SceneObject& root) {
        platform::Scene& scene = root.scene();
        auto& door = scene.Instantiate(
            *content::UpgradeDoorTemplate(DoorType1Controller::DoorType::Damage, 10.0f, 0.5f),
            &root.transform());
        door.transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, kDoorZ));
        content::EndGameSettings settings;
        settings.spawnCount = 12;
        settings.healthMultiply = 10;
        auto& creator =
            scene.Instantiate(*content::EndGameCreatorTemplate(settings), &root.transform());
        creator.transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, kCreatorZ));
    });
}

class WholeRunTest : public ::testing::Test {
protected:
    // The scene in its creation order: tuning, the level frame, the game manager (which copies
    // the layout), the crowd rig and the managers the run reaches.
    WholeRunTest() {
        Tune();
        MakeFrame();
        platform::Scene& scene = engine.scene();
        auto& camera = Make<platform::Camera>(scene, "OrtoCam", [](platform::Camera& c) {
            c.SetOrthographic(true);
            c.SetOrthographicSize(5.0f);
        });
        manager = &Make<GameManager>(scene, "GameManager", [&camera](GameManager& m) {
            m.OrtoCam = &camera;
            m.levels = {Layout()};
        });
        platform::SceneObject& rig = scene.Instantiate(*content::CrowdRigTemplate());
        crowd = rig.GetComponentInChildren<PlayerController>(true);
        MakeManagers();
    }

    // Timed shooters of power 10 and four throws a second, 5 money per end object.
    void Tune() {
        auto& cfg = Make<Reusable::Managers::GameConfigBehaviour>(engine.scene(), "Config").cfg;
        cfg.playerMovementSpeed = 5.0f;
        cfg.playerSensitivity = 1.0f;
        cfg.projectileSpeed = 20.0f;
        cfg.projectileLife = 20.0f;
        cfg.endGamaMoneyValue = 5.0f;
        cfg.StickmenData.resize(5);
        for (auto& data : cfg.StickmenData) {
            data.AttakSpeed = 4.0f;
            data.Power = 10.0f;
            data.IsProjectileThrower = false;
        }
    }

    void MakeFrame() {
        content::LevelFrameSetup frame;
        frame.allLevels = {std::make_shared<Reusable::Managers::LevelType1>()};
        auto names = std::make_shared<Reusable::Managers::StringList>();
        names->items = {"Level"};
        frame.sceneNames = names;
        auto active = std::make_shared<Reusable::Managers::BooleanList>();
        active->items = {true};
        frame.sceneActiveStatus = active;
        engine.scene().Instantiate(*content::LevelFrameTemplate(frame));
        auto* hub = Reusable::Actions::GameFlowActions::Instance();
        hub->onLevelCompleted.Add(this, [this](Reusable::Managers::LevelType) { ++completed; });
    }

    // Haptics, money, upgrades at level 1 (income value 1), the road-count board with no best
    // yet, and the money popups.
    void MakeManagers() {
        platform::Scene& scene = engine.scene();
        scene.Instantiate(*content::HapticsTemplate());
        money = scene.Instantiate(*content::MoneyCounterTemplate()).GetComponent<MoneyManager>();
        Make<IncrementalManager>(scene, "Upgrades", [](IncrementalManager& m) {
            for (int i = 0; i < 3; ++i) {
                auto item = std::make_shared<IncrementalItem>();
                item->_name = "Item" + std::to_string(i);
                item->InitialValue = 1.0f;
                m.incrementalList.push_back(item);
            }
        });
        board = scene.Instantiate(*content::HighScoreManagerTemplate(0))
                    .GetComponent<HighScoreManager>();
        board->followObject = &crowd->Object();
        scene.Instantiate(*content::DamageNumberManagerTemplate());
    }

    void Start();
    void ExpectRunOut();
    void ExpectStored();
    // Runs until the level ends, with a generous cap.
    void RunUntilFinished(float capSeconds) {
        for (float t = 0.0f; t < capSeconds && !manager->isGameFinished; t += 0.02f) {
            engine.Tick(0.02f);
        }
    }

    platform::Engine engine;
    GameManager* manager = nullptr;
    PlayerController* crowd = nullptr;
    MoneyManager* money = nullptr;
    HighScoreManager* board = nullptr;
    int completed = 0;
};

// The first touch after the start lock starts the run; a touch before it does not.
void WholeRunTest::Start() {
    engine.RunFor(0.05f, 0.02f);
    manager->TouchDown();
    manager->TouchUp();
    EXPECT_FALSE(manager->isGameStarted);
    engine.RunFor(0.1f, 0.02f);
    manager->TouchDown();
    manager->TouchUp();
    ASSERT_TRUE(manager->isGameStarted);
}

// Roads entered each counted once, the middle objects of roads 1 to 3 open, the last stickman
// fallen at road 4 (health 540).
void WholeRunTest::ExpectRunOut() {
    EXPECT_TRUE(manager->IsFinalState());
    EXPECT_EQ(crowd->formationController->GetActiveStickman(), 0);
    int entered = 0;
    for (auto* road : engine.scene().FindObjectsOfType<EndRoadController>()) {
        if (road->isPlayerEnter) ++entered;
    }
    EXPECT_EQ(entered, board->currentScore);
    EXPECT_EQ(board->currentScore, 4);
    int opened = 0;
    for (auto* end : engine.scene().FindObjectsOfType<EndGameObjectController>()) {
        if (end->IsOpen()) ++opened;
    }
    EXPECT_EQ(opened, 3);
}

// Money of the three paid objects, both bests and the advanced level counter, all stored.
void WholeRunTest::ExpectStored() {
    EXPECT_FLOAT_EQ(money->currentMoney, 15.0f);
    EXPECT_FLOAT_EQ(SaveData::MoneyValue(), 15.0f);
    EXPECT_FLOAT_EQ(SaveData::HighScoreRoads(), static_cast<float>(board->currentScore));
    // The best distance is where the last stickman fell, measured from the creator: on road 4.
    const float best = SaveData::HighScore();
    EXPECT_GT(best, 3.0f * 6.0f);
    EXPECT_LT(best, 4.0f * 6.0f + content::kFinishPieceLength);
    const auto key = Reusable::Save::PlayerPrefConstants::CURRENT_LEVEL_KEY;
    EXPECT_EQ(engine.prefs().GetInt(key, 1), 2);
}

TEST_F(WholeRunTest, FromTheFirstTouchToTheWonLevel) {
    Start();
    engine.RunFor(kDoorZ / 5.0f + 0.5f, 0.02f);
    // The door was shot up from 10 before the crowd went through it.
    EXPECT_GT(crowd->DamageMultiply(), 10.0f / 15.0f);

    RunUntilFinished(60.0f);
    ASSERT_TRUE(manager->isGameFinished);
    EXPECT_EQ(completed, 1);
    ExpectRunOut();
    ExpectStored();

    // The distance board slides to the new best and celebrates; nothing ends twice.
    engine.RunFor(2.5f, 0.02f);
    HighScoreTabela* tabela = manager->currentHighScoreTabela();
    ASSERT_NE(tabela, nullptr);
    EXPECT_NEAR(tabela->transform().localPosition().z, SaveData::HighScore(), 1e-3f);
    EXPECT_TRUE(tabela->highScoreCamera->activeSelf());
    EXPECT_EQ(completed, 1);
}

// Projectiles strong enough to open every end object at the second hit and a crowd of five
// (four extra members bought): the crowd clears every road and runs off the last one. Each
// stickman falls where the last road ends, and the fifth to fall ends the level as won.
TEST_F(WholeRunTest, ACrowdThatOpensEveryRoadFallsWhereTheLastRoadEnds) {
    auto* holder = engine.scene().FindObjectOfType<Reusable::Managers::GameConfigBehaviour>();
    for (auto& data : holder->cfg.StickmenData) data.Power = 100000.0f;
    holder->upgradeConfig.addMemberUpgradeIncreaseValue = 1.0f;
    SaveData::SetAddMemberUpgradeLevel(5);
    Start();
    EXPECT_EQ(crowd->formationController->GetActiveStickman(), 5);

    RunUntilFinished(60.0f);
    ASSERT_TRUE(manager->isGameFinished) << "the crowd ran on past the last road";
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(crowd->formationController->GetActiveStickman(), 0);
    const auto roads = engine.scene().FindObjectsOfType<EndRoadController>();
    ASSERT_EQ(roads.size(), 12u);
    EXPECT_EQ(board->currentScore, 12);
    for (auto* road : roads) EXPECT_TRUE(road->isPlayerEnter) << road->endroadIndex;
    // At least one object paid on every road (5 each at income value 1).
    EXPECT_GE(money->currentMoney, 12.0f * 5.0f);

    // Every stickman lies just past the far end of road x 12; the best distance is the last
    // one's, and the crowd has stopped.
    const float lineEnd = kCreatorZ + content::kFinishPieceLength * 0.5f + 12.0f * 6.0f;
    const auto stickmen = engine.scene().FindObjectsOfType<StickmanController>();
    ASSERT_EQ(stickmen.size(), 5u);
    for (auto* stickman : stickmen) {
        EXPECT_TRUE(stickman->isDead());
        EXPECT_GT(stickman->transform().position().z, lineEnd - 1.0f);
        EXPECT_LT(stickman->transform().position().z, lineEnd + 1.5f);
    }
    const float best = SaveData::HighScore();
    EXPECT_GT(best, lineEnd - 1.0f - kCreatorZ);
    EXPECT_LT(best, lineEnd + 1.5f - kCreatorZ);
    const float stoppedAt = crowd->transform().position().z;
    engine.RunFor(1.0f, 0.02f);
    EXPECT_FLOAT_EQ(crowd->transform().position().z, stoppedAt);
    EXPECT_EQ(completed, 1);
}

}  // namespace
