// The level rules played end to end: a level that can be lost fails when its crowd empties
// before the run-out (failed canvas, retry, nothing stored), a level without the flag keeps
// its last stickman, the add-member upgrade's stickmen run from the start, and the repeat
// cycle builds its layouts harder.
#include <gtest/gtest.h>

#include <memory>

#include "app/game_setup.h"
#include "app/headless_game.h"
#include "content/bare_tracks.h"
#include "economy/save_data.h"
#include "endgame/end_game_creator.h"
#include "frame/level_canvas_manager.h"
#include "frame/level_manager.h"
#include "frame/player_pref_constants.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/storage/preference_store.h"
#include "run/game_manager.h"

namespace {

using Prefs = Reusable::Save::PlayerPrefConstants;

// Every layout a bare track with spinners on the centre line (which the centre bot never
// leaves) and no run-out; the first layout can be lost when `canFail` is set.
std::shared_ptr<const content::GameContent> SpinnersOnTheCentreLine(bool canFail, int spinners) {
    int index = 0;
    auto bare = content_testing::BareTracks([&](content::LevelLayout& layout) {
        layout.canFail = canFail && index++ == 0;
        for (int i = 0; i < spinners; ++i) {
            content::PlacedObject spinner;
            spinner.templateName = "spinner";
            spinner.placement.position = {0.0f, 0.0f, 14.0f + 6.0f * static_cast<float>(i)};
            spinner.data = content::SpinnerData{};
            layout.objects.push_back(spinner);
        }
    });
    auto content = std::make_shared<content::GameContent>(*bare);
    content->tuning.upgrades.addMemberUpgradeIncreaseValue = 1.0f;  // one stickman a level
    return content;
}

app::RunnerOptions CentreBot() {
    app::RunnerOptions options;
    options.level = 1;
    options.bot = app::BotStyle::Centre;
    // The tracks have no run-out: a level that is not lost is cut off past the spinners.
    options.maxSeconds = 10.0f;
    return options;
}

TEST(LevelRules, CanFailLevelIsLostWhenTheCrowdEmpties) {
    app::HeadlessGame game(SpinnersOnTheCentreLine(true, 1), CentreBot());
    const app::LevelReport report = game.PlayLevel(false);
    EXPECT_FALSE(report.won);
    EXPECT_FALSE(report.timedOut);
    EXPECT_EQ(report.finalCrowd, 0);
    EXPECT_EQ(report.moneyEarned, 0.0f);
    auto* levels = Reusable::Managers::LevelManager::Instance();
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(levels->gameOver);
    EXPECT_FALSE(levels->levelCompleted);
    // Nothing stored: the counter still names the level just lost.
    EXPECT_EQ(game.engine().prefs().GetInt(Prefs::CURRENT_LEVEL_KEY, 1), 1);
    platform::SceneObject* failed = game.engine().scene().Find("LevelFailedCanvas");
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->activeInHierarchy());
}

TEST(LevelRules, RetryAfterALossPlaysTheSameLevelAgain) {
    app::RunnerOptions options = CentreBot();
    options.levels = 2;
    app::HeadlessGame game(SpinnersOnTheCentreLine(true, 1), options);
    const auto reports = game.Play();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].levelNumber, 1);
    EXPECT_EQ(reports[1].levelNumber, 1);
    // A fresh scene: the crowd was made again, ran into the spinner and was lost again.
    EXPECT_EQ(game.engine().sceneLoads(), 2);
    EXPECT_EQ(reports[1].peakCrowd, 1);
    EXPECT_NEAR(static_cast<double>(reports[1].frames), static_cast<double>(reports[0].frames),
                2.0);
    EXPECT_FALSE(reports[1].won);
}

TEST(LevelRules, LevelWithoutTheFlagKeepsItsLastStickman) {
    app::HeadlessGame game(SpinnersOnTheCentreLine(false, 2), CentreBot());
    const app::LevelReport report = game.PlayLevel(false);
    EXPECT_TRUE(report.timedOut);
    EXPECT_EQ(report.finalCrowd, 1);
    EXPECT_FALSE(Reusable::Managers::LevelManager::Instance()->gameOver);
}

// Three stickmen (two bought) run from the start; the spinner on the centre line takes the one
// it meets and sinks away, and the level goes on with the other two.
TEST(LevelRules, BoughtMembersRunFromTheStart) {
    app::HeadlessGame game(SpinnersOnTheCentreLine(false, 1), CentreBot());
    game.engine().prefs().SetInt("addMemberUpgradeLevel", 3);
    const app::LevelReport report = game.PlayLevel(false);
    EXPECT_EQ(report.peakCrowd, 3);
    EXPECT_EQ(report.finalCrowd, 2);
    EXPECT_TRUE(report.timedOut);
}

}  // namespace

namespace {

// The scene a level counter builds: its end-road health step and whether it can be lost.
struct BuiltLevel {
    int layout = -1;
    int healthStep = -1;
    bool canFail = false;
};

BuiltLevel BuildCounter(const std::shared_ptr<const content::GameContent>& content, int counter) {
    app::RunnerOptions options;
    options.level = counter;
    auto scenes =
        std::make_shared<content::LevelSceneContent>(content::PrepareLevelScenes(content));
    auto engine = app::MakeGameEngine(options, scenes);
    app::LoadFirstScene(*engine, *scenes);
    BuiltLevel built;
    built.layout =
        Reusable::Managers::LevelManager::Instance()->currentLevelType1Content.levelIndex;
    if (auto* creator = engine->scene().FindObjectOfType<EndGameCreator>(true))
        built.healthStep = creator->healthMultiply;
    built.canFail = GameManager::Instance()->CanFail();
    return built;
}

// The first repeated layout on its first play, in the first pass of the repeat cycle and in the
// third: the same layout, its end-road health step 4 growing by a quarter a pass, and lost
// from the third pass on.
TEST(LevelRules, RepeatedLevelsComeHarder) {
    auto bare = content_testing::BareTracks([](content::LevelLayout& layout) {
        content::PlacedObject runout;
        runout.templateName = "runout";
        runout.placement.position = {0.0f, 0.0f, layout.trackLength};
        runout.data = content::RunoutData{10, 4};
        layout.objects.push_back(runout);
    });
    auto content = std::make_shared<content::GameContent>(*bare);
    content::Tuning& t = content->tuning;
    t.repeatScaling = {};
    t.repeatScaling.runoutHealthStepPerCycle = 0.25f;
    t.repeatScaling.canFailFromCycle = 3;
    t.repeatLevels = {t.allLevels.back()};
    const int all = static_cast<int>(t.allLevels.size());
    struct Case {
        int counter;
        int healthStep;
        bool canFail;
    };
    const Case cases[] = {{all, 4, false}, {all + 1, 5, false}, {all + 3, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << c.counter);
        const BuiltLevel built = BuildCounter(content, c.counter);
        EXPECT_EQ(built.layout, t.allLevels.back());
        EXPECT_EQ(built.healthStep, c.healthStep);
        EXPECT_EQ(built.canFail, c.canFail);
    }
}

}  // namespace
