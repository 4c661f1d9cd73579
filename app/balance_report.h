#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/level_bot.h"
#include "app/runner_options.h"
#include "content/content_data.h"

namespace app {

/// The bots of the balance report, in the order of its tables.
inline constexpr BotStyle kBalanceBots[] = {BotStyle::Greedy, BotStyle::Centre, BotStyle::Random};

/// The name a bot goes by on the command line and in the report.
const char* BotName(BotStyle bot);

/// One level as one bot played it, over every seed.
struct BalanceRow {
    int level = 0;
    int layout = 0;
    std::string layoutName;
    /// The level's layout can be lost.
    bool canFail = false;
    BotStyle bot = BotStyle::Greedy;
    /// Runs (seeds) that played the level.
    int runs = 0;
    /// Runs won.
    int won = 0;
    /// Means over the runs: simulated seconds from the scene's start to the level's end
    /// (without the 2.5 s the bot waits for the canvas), stickmen, money and counts.
    double seconds = 0.0, peakCrowd = 0.0, finalCrowd = 0.0, money = 0.0, upgrades = 0.0,
           roads = 0.0;
    /// The extremes over the runs of the length and of the peak crowd.
    double minSeconds = 0.0, maxSeconds = 0.0, maxPeakCrowd = 0.0;
};

/// Every level with every bot: rows by level, then by bot in kBalanceBots order.
struct BalanceReport {
    int seeds = 0;
    std::vector<BalanceRow> rows;
    /// The row of `level` and `bot`, or nullptr.
    const BalanceRow* Find(int level, BotStyle bot) const;
    /// The level numbers in the report, in play order.
    std::vector<int> Levels() const;
};

/// Told after each level that ends: levels done and the total.
using BalanceProgress = std::function<void(int done, int total)>;

/// Plays the levels the options name (every shipped level from --level on, or --levels of
/// them) with every bot over `options.seeds` seeds from `options.seed`, each series in memory
/// only, the bot buying upgrades between levels as headless does. A lost (or stuck) level is
/// not retried: the series goes on at the next level with the money it has.
BalanceReport PlayBalance(std::shared_ptr<const content::GameContent> content,
                          const RunnerOptions& options, const BalanceProgress& progress = {});

/// The report as text: one table per level, one line per bot.
std::string BalanceTable(const BalanceReport& report);

/// The report as CSV: a header line, then one line per level and bot, with the same figures.
std::string BalanceCsv(const BalanceReport& report);

/// The balance front-end: plays, prints the table on `out`, writes balance.csv and
/// balance.svg into `options.balanceDir` (made if missing) and shows "levels done of total" on
/// `err` when `showProgress` is set; gives kExitOk, or kExitBadInput when the folder cannot be
/// written.
int RunBalance(std::shared_ptr<const content::GameContent> content, const RunnerOptions& options,
               std::ostream& out, std::ostream& err, bool showProgress);

}  // namespace app
