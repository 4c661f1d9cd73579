// The headless game end to end: every shipped level played by the bots, determinism of a long
// run, and progress carried over in the data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/headless_game.h"
#include "app/runner_cli.h"
#include "content/content_loader.h"
#include "support/shipped_content.h"

namespace {

// Sanitizer builds run the game several times slower; they play a shorter series, which still
// walks every code path of a level, scene reloads and progression under the memory checks.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kShortPlay = true;
#else
constexpr bool kShortPlay = false;
#endif

std::shared_ptr<const content::GameContent> Shipped() {
    return testsupport::ShippedContent();
}

app::LevelReport PlayOne(int level, app::BotStyle bot) {
    app::RunnerOptions options;
    options.level = level;
    options.bot = bot;
    options.maxSeconds = 240.0f;
    app::HeadlessGame game(Shipped(), options);
    return game.PlayLevel(false);
}

TEST(RunnerPlay, EveryLevelCompletesAndGreedyEarnsMore) {
    const int count = static_cast<int>(Shipped()->tuning.allLevels.size());
    int greedyAhead = 0;
    for (int level = 1; level <= count; level += kShortPlay ? count - 1 : 1) {
        SCOPED_TRACE("level " + std::to_string(level));
        const app::LevelReport greedy = PlayOne(level, app::BotStyle::Greedy);
        EXPECT_TRUE(greedy.won);
        EXPECT_FALSE(greedy.timedOut);
        EXPECT_TRUE(greedy.stageEntered);
        EXPECT_GT(greedy.stickmenCreated, 0);
        EXPECT_GT(greedy.moneyEarned, 0.0f);
        EXPECT_GT(greedy.roadsEntered, 0);
        // A crowd that never steers may be cut down on a level that can be lost; every other
        // level is won whatever the steering.
        const app::LevelReport centre = PlayOne(level, app::BotStyle::Centre);
        const int layout = Shipped()->tuning.allLevels[static_cast<std::size_t>(level - 1)];
        if (!Shipped()->layouts[static_cast<std::size_t>(layout)].canFail) {
            EXPECT_TRUE(centre.won);
        }
        if (greedy.moneyEarned > centre.moneyEarned * 1.1f) ++greedyAhead;
    }
    if (!kShortPlay) {
        EXPECT_GE(greedyAhead, count * 2 / 3);
    }
}

TEST(RunnerPlay, SameSeedSameReportByteForByte) {
    const int levels = kShortPlay ? 3 : 12;
    const std::vector<std::string> args{"--headless", "--levels", std::to_string(levels),
                                        "--seed",     "5",        "--frame-time",
                                        "0.03",       "--bot",    "random",
                                        "--no-save"};
    std::ostringstream first, second, err;
    ASSERT_EQ(app::RunnerMain(args, first, err), 0) << err.str();
    ASSERT_EQ(app::RunnerMain(args, second, err), 0) << err.str();
    EXPECT_EQ(first.str(), second.str());
    // Progress carried over: each report plays the level after the last one won, and a lost
    // level (the random bot loses some that can be lost) is played again.
    std::istringstream lines(first.str());
    std::string line;
    int reports = 0, expected = 1;
    while (std::getline(lines, line)) {
        const nlohmann::json report = nlohmann::json::parse(line);
        EXPECT_EQ(report["level"].get<int>(), expected) << line;
        if (report["won"].get<bool>()) ++expected;
        ++reports;
    }
    EXPECT_EQ(reports, levels);
    EXPECT_GT(expected, 2);
}

TEST(RunnerPlay, SavedProgressInTheDataFolderPicksTheNextLevel) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("runner-progress-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::vector<std::string> args{"--headless", "--bot",      "centre",    "--frame-time",
                                        "0.05",       "--data-dir", dir.string()};
    std::ostringstream first, second, err;
    ASSERT_EQ(app::RunnerMain(args, first, err), 0) << err.str();
    ASSERT_EQ(app::RunnerMain(args, second, err), 0) << err.str();
    EXPECT_EQ(first.str().rfind("{\"level\":1,", 0), 0u) << first.str();
    EXPECT_EQ(second.str().rfind("{\"level\":2,", 0), 0u) << second.str();
    std::filesystem::remove_all(dir);
}

}  // namespace
