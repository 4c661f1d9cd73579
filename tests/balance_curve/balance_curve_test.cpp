// The difficulty curve of the shipped levels, read from the balance report (two seeds per
// bot): greedy earns more than centre and random on every level, some level that can be lost
// is lost by random and won by greedy, greedy's crowd reaches 30 by the last level, and every
// level takes greedy 20 to 45 seconds.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "app/balance_report.h"
#include "support/shipped_content.h"

namespace {

using app::BotStyle;

// The report is minutes of play: one test process plays it once and checks every point.
const app::BalanceReport& Report() {
    static const app::BalanceReport report = [] {
        app::RunnerOptions options;
        options.seeds = 2;
        options.seed = 1;
        options.maxSeconds = 240.0f;
        return app::PlayBalance(testsupport::ShippedContent(), options);
    }();
    return report;
}

void EveryShippedLevelIsPlayedByEveryBot() {
    const auto levels = Report().Levels();
    EXPECT_EQ(levels.size(), testsupport::ShippedContent()->tuning.allLevels.size());
    for (int level : levels) {
        for (BotStyle bot : app::kBalanceBots) {
            const app::BalanceRow* row = Report().Find(level, bot);
            ASSERT_NE(row, nullptr) << "level " << level << " " << app::BotName(bot);
            EXPECT_EQ(row->runs, 2);
        }
    }
}

void GreedyEarnsMoreThanCentreAndRandomOnEveryLevel() {
    for (int level : Report().Levels()) {
        const app::BalanceRow* greedy = Report().Find(level, BotStyle::Greedy);
        const app::BalanceRow* centre = Report().Find(level, BotStyle::Centre);
        const app::BalanceRow* random = Report().Find(level, BotStyle::Random);
        ASSERT_TRUE(greedy && centre && random);
        EXPECT_GT(greedy->money, centre->money) << "level " << level;
        EXPECT_GT(greedy->money, random->money) << "level " << level;
    }
}

void SomeLevelThatCanBeLostIsLostByRandomAndWonByGreedy() {
    std::string seen;
    bool found = false;
    for (int level : Report().Levels()) {
        const app::BalanceRow* greedy = Report().Find(level, BotStyle::Greedy);
        const app::BalanceRow* random = Report().Find(level, BotStyle::Random);
        if (!greedy || !random || !greedy->canFail) continue;
        seen += " " + std::to_string(level);
        found = found || (greedy->won == greedy->runs && random->won < random->runs);
    }
    EXPECT_TRUE(found) << "levels that can be lost:" << (seen.empty() ? " none" : seen);
}

void GreedyCrowdReachesThirtyByTheLastLevel() {
    const auto levels = Report().Levels();
    ASSERT_FALSE(levels.empty());
    const app::BalanceRow* last = Report().Find(levels.back(), BotStyle::Greedy);
    ASSERT_NE(last, nullptr);
    EXPECT_GE(last->peakCrowd, 30.0);
}

void EveryLevelTakesGreedyTwentyToFortyFiveSeconds() {
    for (int level : Report().Levels()) {
        const app::BalanceRow* greedy = Report().Find(level, BotStyle::Greedy);
        ASSERT_NE(greedy, nullptr);
        EXPECT_GE(greedy->minSeconds, 20.0) << "level " << level;
        EXPECT_LE(greedy->maxSeconds, 45.0) << "level " << level;
    }
}

TEST(BalanceCurve, ShippedLevelsFollowTheCurve) {
    std::cout << app::BalanceTable(Report());
    {
        SCOPED_TRACE("every level, every bot");
        EveryShippedLevelIsPlayedByEveryBot();
    }
    {
        SCOPED_TRACE("money");
        GreedyEarnsMoreThanCentreAndRandomOnEveryLevel();
    }
    {
        SCOPED_TRACE("levels that can be lost");
        SomeLevelThatCanBeLostIsLostByRandomAndWonByGreedy();
    }
    {
        SCOPED_TRACE("crowd");
        GreedyCrowdReachesThirtyByTheLastLevel();
    }
    {
        SCOPED_TRACE("length");
        EveryLevelTakesGreedyTwentyToFortyFiveSeconds();
    }
}

}  // namespace
