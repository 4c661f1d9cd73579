// The level rules played end to end: a level that can be lost fails when its crowd empties
// before the run-out (failed canvas, retry, nothing stored), a level without the flag keeps
// its last stickman, and the add-member upgrade's stickmen run from the start.
#include <gtest/gtest.h>

#include <memory>

#include "app/headless_game.h"
#include "content/bare_tracks.h"
#include "economy/save_data.h"
#include "frame/level_canvas_manager.h"
#include "frame/level_manager.h"
#include "frame/player_pref_constants.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/storage/preference_store.h"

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
