// The greedy bot at weapon doors, on short tracks holding only the doors: which door it shoots
// open and walks through, and how the report counts the swaps.
#include "app/level_bot.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "app/game_setup.h"
#include "app/headless_game.h"
#include "content/bare_tracks.h"
#include "content/content_loader.h"
#include "content/templates/shooting_templates.h"
#include "platform/core/engine.h"
#include "run/formation_controller.h"
#include "run/player_controller.h"
#include "run/player_movement_controller.h"
#include "run/stickman_controller.h"

namespace {

// Weapon types by stickman type index.
constexpr int kKnife = 0, kStar = 1, kAxe = 2, kPistol = 3;

struct Door {
    float x, z;
    int type;
    float lock;
};

struct DoorCase {
    const char* name;
    std::vector<Door> doors;
    int swaps;
    int weaponAfter;
};

void PrintTo(const DoorCase& c, std::ostream* os) {
    *os << c.name;
}

// The shipped tuning with every layout replaced by a bare track holding `doors`; the crowd
// starts with one knife stickman (no upgrades bought).
std::shared_ptr<const content::GameContent> DoorsOnly(const std::vector<Door>& doors) {
    return content_testing::BareTracks([&](content::LevelLayout& layout) {
        for (const Door& d : doors) {
            content::PlacedObject door;
            door.templateName = "weaponDoor";
            door.placement.position = {d.x, 0.0f, d.z};
            door.data = content::WeaponDoorData{d.type, d.lock};
            layout.objects.push_back(door);
        }
    });
}

int CrowdWeapon() {
    PlayerController* crowd = PlayerController::Instance();
    FormationController* formation = crowd ? crowd->formationController.Get() : nullptr;
    if (!formation || formation->activeStickmans.empty()) return -1;
    StickmanController* first = formation->activeStickmans.front().Get();
    return first ? first->stickmanType : -1;
}

class WeaponDoorBot : public ::testing::TestWithParam<DoorCase> {};

// Lock 4 falls to one knife stickman on its approach; lock 30 does not. After the swap to the
// pistol the axe is a step down, although it beats the knife the crowd started with.
TEST_P(WeaponDoorBot, WalksThroughTheBestDoorItCanOpenAndTheReportCountsIt) {
    const DoorCase& c = GetParam();
    auto content = DoorsOnly(c.doors);
    ASSERT_TRUE(content);
    app::RunnerOptions options;
    options.level = 1;
    options.bot = app::BotStyle::Greedy;
    // The track has no end: the level is cut off once the crowd is past every door.
    options.maxSeconds = 8.0f;
    app::HeadlessGame game(content, options);
    const app::LevelReport report = game.PlayLevel(false);
    EXPECT_EQ(report.weaponSwaps, c.swaps);
    EXPECT_EQ(CrowdWeapon(), c.weaponAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Doors, WeaponDoorBot,
    ::testing::Values(
        DoorCase{"BetterOfTwo", {{-1.2f, 16.0f, kStar, 4.0f}, {1.2f, 16.0f, kAxe, 4.0f}}, 1, kAxe},
        DoorCase{"StrongestGain",
                 {{-1.2f, 16.0f, kAxe, 4.0f}, {1.2f, 16.0f, kPistol, 4.0f}},
                 1,
                 kPistol},
        DoorCase{"LockOutOfReachAndAnEqualWeapon",
                 {{1.2f, 16.0f, kPistol, 30.0f}, {-1.2f, 16.0f, kStar, 3.0f}},
                 0,
                 kKnife},
        DoorCase{"KeepsTheNewWeaponPastAWorseDoor",
                 {{0.0f, 16.0f, kPistol, 4.0f}, {1.2f, 28.0f, kAxe, 2.0f}},
                 1,
                 kPistol}),
    [](const ::testing::TestParamInfo<DoorCase>& info) { return info.param.name; });

// The bot keeps its own list of what is on the track and refreshes it only when the scene's
// objects change. A spinner put on the crowd's line mid-run must still push it aside, and one
// made and then switched off (as a pool does) must not.
struct LateSpinnerCase {
    const char* name;
    bool active;
    bool swerves;
};

void PrintTo(const LateSpinnerCase& c, std::ostream* os) {
    *os << c.name;
}

class LateSpinnerBot : public ::testing::TestWithParam<LateSpinnerCase> {};

glm::vec3 CrowdPoint() {
    PlayerMovementController* movement = PlayerMovementController::Instance();
    platform::SceneObject* sideways = movement ? movement->HorizontalMovementObject.Get() : nullptr;
    return sideways ? sideways->transform().position() : glm::vec3(0.0f);
}

TEST_P(LateSpinnerBot, SeesWhatTheSceneHoldsNow) {
    const LateSpinnerCase& c = GetParam();
    auto content = content_testing::BareTracks();
    ASSERT_TRUE(content);
    app::RunnerOptions options;
    options.level = 1;
    auto scenes =
        std::make_shared<content::LevelSceneContent>(content::PrepareLevelScenes(content));
    auto engine = app::MakeGameEngine(options, scenes);
    engine->input().SetScreenSize({1080.0f, 1920.0f});
    app::LoadFirstScene(*engine, *scenes);
    app::LevelBot bot(app::BotStyle::Greedy, options.seed);
    bot.BeginScene(false);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            bot.BeforeFrame(*engine);
            engine->Tick(1.0f / 60.0f);
        }
    };
    frames(90);  // the run is under way on an empty track
    const glm::vec3 before = CrowdPoint();
    ASSERT_NEAR(before.x, 0.0f, 0.05f);
    platform::SceneObject& spinner = engine->scene().Instantiate(
        *content::SpinningObstacleTemplate(), before + glm::vec3(0.0f, 0.0f, 10.0f));
    spinner.SetActive(c.active);
    frames(30);
    EXPECT_EQ(std::abs(CrowdPoint().x - before.x) > 0.5f, c.swerves) << CrowdPoint().x;
}

INSTANTIATE_TEST_SUITE_P(Spinners, LateSpinnerBot,
                         ::testing::Values(LateSpinnerCase{"Active", true, true},
                                           LateSpinnerCase{"SwitchedOff", false, false}),
                         [](const ::testing::TestParamInfo<LateSpinnerCase>& info) {
                             return info.param.name;
                         });

// While the fire head pours, the stage carries the fireman 6.75 units forward along the
// lane of the tube he pours into. A spinner standing in that lane would take him and the head
// with him, so the bot pours into a clear lane instead, whichever side the best tube is on.
struct PourLaneCase {
    const char* name;
    float pistolX;  // the best tube, a pistol among bombs
    bool spinner;   // a still spinner in the pistol's lane, inside the stage's stretch
};

void PrintTo(const PourLaneCase& c, std::ostream* os) {
    *os << c.name;
}

class PourLaneBot : public ::testing::TestWithParam<PourLaneCase> {};

std::shared_ptr<const content::GameContent> StageWithSpinner(const PourLaneCase& c) {
    constexpr int kBomba = 4;
    constexpr float kStageZ = 4.0f, kPouringOffset = 30.0f;
    return content_testing::BareTracks([&](content::LevelLayout& layout) {
        layout.canFail = true;  // a lone fireman is not spared
        content::PlacedObject stage;
        stage.templateName = "stage";
        stage.placement.position = {0.0f, 0.0f, kStageZ};
        content::StageData data;
        for (float z : {3.0f, 10.0f, 17.0f}) {
            content::StageTargetData blob;
            blob.position = {0.0f, 0.0f, z};
            blob.lbs = 12.0f;
            data.targets.push_back(blob);
        }
        data.tubes = {kBomba, kBomba, kBomba};
        data.tubes[c.pistolX < 0.0f ? 0 : 2] = kPistol;
        data.pouringOffset = kPouringOffset;
        stage.data = data;
        layout.objects.push_back(stage);
        if (c.spinner) {
            content::PlacedObject spinner;
            spinner.templateName = "spinner";
            spinner.placement.position = {c.pistolX, 0.0f, kStageZ + kPouringOffset + 5.0f};
            spinner.data = content::SpinnerData{};
            layout.objects.push_back(spinner);
        }
        content::PlacedObject runout;
        runout.templateName = "runout";
        runout.placement.position = {0.0f, 0.0f, 70.0f};
        runout.data = content::RunoutData{};
        layout.objects.push_back(runout);
    });
}

TEST_P(PourLaneBot, PoursTheWholeLoadEitherSide) {
    const PourLaneCase& c = GetParam();
    auto content = StageWithSpinner(c);
    ASSERT_TRUE(content);
    app::RunnerOptions options;
    options.level = 1;
    options.bot = app::BotStyle::Greedy;
    app::HeadlessGame game(content, options);
    const app::LevelReport report = game.PlayLevel(false);
    ASSERT_TRUE(report.stageEntered);
    EXPECT_GE(report.lbsCollected, 6.0f);  // enough for a pistol stickman
    EXPECT_GE(report.lbsPoured, 0.95f * report.lbsCollected) << report.lbsCollected;
    EXPECT_TRUE(report.won);
}

INSTANTIATE_TEST_SUITE_P(Sides, PourLaneBot,
                         ::testing::Values(PourLaneCase{"LeftClear", -1.1f, false},
                                           PourLaneCase{"RightClear", 1.1f, false},
                                           PourLaneCase{"LeftBlocked", -1.1f, true},
                                           PourLaneCase{"RightBlocked", 1.1f, true}),
                         [](const ::testing::TestParamInfo<PourLaneCase>& info) {
                             return info.param.name;
                         });

}  // namespace
