// The balance report: every level with every bot over several seeds, as a table, CSV and chart.
#include "app/balance_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

#include "app/balance_chart.h"
#include "app/game_setup.h"
#include "app/runner_cli.h"
#include "content/repeat_scaling.h"
#include "frame/player_pref_constants.h"
#include "platform/core/engine.h"
#include "platform/core/stop_request.h"
#include "platform/storage/preference_store.h"

namespace app {

namespace {

using Prefs = Reusable::Save::PlayerPrefConstants;

// The headless bot reads a level's results this long after its end (the win canvas's delay);
// the report's length leaves it out.
constexpr double kCanvasWaitSeconds = 2.5;

// The level range: from --level (1 without it), --levels of them or up to the last level of
// the first-play list.
struct LevelRange {
    int first = 1;
    int count = 1;
};

LevelRange RangeOf(const content::GameContent& content, const RunnerOptions& options) {
    LevelRange range;
    range.first = options.level > 0 ? options.level : 1;
    const int shipped = static_cast<int>(content.tuning.allLevels.size());
    range.count = options.levelsGiven ? options.levels : std::max(1, shipped - range.first + 1);
    return range;
}

// Sums of one level and bot over its runs, turned into means at the end.
struct Sums {
    BalanceRow row;
    bool seen = false;
};

void Add(Sums& sums, const LevelReport& r, bool canFail, BotStyle bot) {
    BalanceRow& row = sums.row;
    const double seconds =
        std::max(0.0, r.simulatedSeconds - (r.timedOut ? 0.0 : kCanvasWaitSeconds));
    if (!sums.seen) {
        row.level = r.levelNumber;
        row.layout = r.layoutIndex;
        row.layoutName = r.layoutName;
        row.canFail = canFail;
        row.bot = bot;
        row.minSeconds = row.maxSeconds = seconds;
        sums.seen = true;
    }
    ++row.runs;
    row.won += r.won ? 1 : 0;
    row.seconds += seconds;
    row.peakCrowd += r.peakCrowd;
    row.finalCrowd += r.finalCrowd;
    row.money += r.moneyEarned;
    row.upgrades += r.upgradesBought;
    row.roads += r.roadsEntered;
    row.minSeconds = std::min(row.minSeconds, seconds);
    row.maxSeconds = std::max(row.maxSeconds, seconds);
    row.maxPeakCrowd = std::max(row.maxPeakCrowd, static_cast<double>(r.peakCrowd));
}

BalanceRow Means(BalanceRow row) {
    const double n = std::max(1, row.runs);
    for (double* v :
         {&row.seconds, &row.peakCrowd, &row.finalCrowd, &row.money, &row.upgrades, &row.roads}) {
        *v /= n;
    }
    return row;
}

// Whether the level played can be lost: its layout says so, or the repeat cycle made it so.
bool CanFail(const content::GameContent& content, const LevelReport& r) {
    if (r.layoutIndex < 0 || r.layoutIndex >= static_cast<int>(content.layouts.size()))
        return false;
    const content::LevelLayout& layout = content.layouts[static_cast<std::size_t>(r.layoutIndex)];
    const int cycle = content::RepeatCycle(content.tuning, r.levelNumber);
    return content::LayoutForCycle(layout, content.tuning.repeatScaling, cycle).canFail;
}

// Puts the series on level `counter` past a level it lost: the stored progress names it, and
// its scene is loaded (outside a frame, so at once).
void GoToLevel(HeadlessGame& game, const content::LevelSceneContent& scenes, int counter) {
    platform::PreferenceStore& prefs = game.engine().prefs();
    prefs.SetInt(Prefs::CURRENT_LEVEL_KEY, counter);
    prefs.SetInt(std::string(Prefs::GAME_TYPE_KEY) + "0", counter);
    LoadFirstScene(game.engine(), scenes);
}

// One bot and seed through the whole range, each level's report handed to `onLevel`.
void PlaySeries(const std::shared_ptr<const content::GameContent>& content, RunnerOptions options,
                const LevelRange& range, const std::function<void(const LevelReport&)>& onLevel) {
    options.level = range.first;
    options.dataDir.clear();  // the player's own progress is never touched
    HeadlessGame game(content, options);
    const content::LevelSceneContent scenes{content, {}};
    bool won = true;
    for (int i = 0; i < range.count && !platform::StopRequest::Requested(); ++i) {
        // After a win the series goes on as headless does (a series of wins gives the same
        // reports as --headless with its seed); after a loss it moves on instead of retrying.
        if (i > 0 && won) game.AdvanceToNextLevel();
        if (i > 0 && !won) GoToLevel(game, scenes, range.first + i);
        const LevelReport report = game.PlayLevel(i > 0);
        won = report.won;
        onLevel(report);
    }
}

}  // namespace

const char* BotName(BotStyle bot) {
    switch (bot) {
        case BotStyle::Greedy:
            return "greedy";
        case BotStyle::Centre:
            return "centre";
        case BotStyle::Random:
            return "random";
    }
    return "?";
}

const BalanceRow* BalanceReport::Find(int level, BotStyle bot) const {
    for (const BalanceRow& row : rows) {
        if (row.level == level && row.bot == bot) return &row;
    }
    return nullptr;
}

std::vector<int> BalanceReport::Levels() const {
    std::vector<int> levels;
    for (const BalanceRow& row : rows) {
        if (levels.empty() || levels.back() != row.level) levels.push_back(row.level);
    }
    return levels;
}

BalanceReport PlayBalance(std::shared_ptr<const content::GameContent> content,
                          const RunnerOptions& options, const BalanceProgress& progress) {
    const LevelRange range = RangeOf(*content, options);
    const int total = range.count * options.seeds * static_cast<int>(std::size(kBalanceBots));
    std::map<std::pair<int, int>, Sums> sums;  // by level, then by bot's place in the order
    int done = 0;
    for (std::size_t b = 0; b < std::size(kBalanceBots); ++b) {
        for (int s = 0; s < options.seeds; ++s) {
            RunnerOptions run = options;
            run.bot = kBalanceBots[b];
            run.seed = options.seed + static_cast<std::uint64_t>(s);
            PlaySeries(content, run, range, [&](const LevelReport& r) {
                Add(sums[{r.levelNumber, static_cast<int>(b)}], r, CanFail(*content, r),
                    kBalanceBots[b]);
                if (progress) progress(++done, total);
            });
        }
    }
    BalanceReport report;
    report.seeds = options.seeds;
    for (const auto& [key, s] : sums) report.rows.push_back(Means(s.row));
    return report;
}

std::string BalanceTable(const BalanceReport& report) {
    std::string out;
    for (int level : report.Levels()) {
        const BalanceRow* any = nullptr;
        for (BotStyle bot : kBalanceBots) any = any ? any : report.Find(level, bot);
        if (!any) continue;
        out += fmt::format("level {} \"{}\" (layout {}{})\n", level, any->layoutName, any->layout,
                           any->canFail ? ", can be lost" : "");
        out += fmt::format("  {:<7}{:>9}{:>7}{:>7}{:>7}{:>9}{:>10}{:>7}\n", "bot", "length s",
                           "peak", "final", "won", "money", "upgrades", "roads");
        for (BotStyle bot : kBalanceBots) {
            const BalanceRow* r = report.Find(level, bot);
            if (!r) continue;
            out +=
                fmt::format("  {:<7}{:>9.1f}{:>7.1f}{:>7.1f}{:>7}{:>9.1f}{:>10.1f}{:>7.1f}\n",
                            BotName(bot), r->seconds, r->peakCrowd, r->finalCrowd,
                            fmt::format("{}/{}", r->won, r->runs), r->money, r->upgrades, r->roads);
        }
    }
    return out;
}

namespace {

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

}  // namespace

std::string BalanceCsv(const BalanceReport& report) {
    std::string out =
        "level,layout,layoutName,canFail,bot,runs,won,lost,lengthSeconds,minLengthSeconds,"
        "maxLengthSeconds,peakCrowd,maxPeakCrowd,finalCrowd,moneyEarned,upgradesBought,"
        "roadsReached\n";
    for (const BalanceRow& r : report.rows) {
        out += fmt::format(
            "{},{},{},{},{},{},{},{},{:.3f},{:.3f},{:.3f},{:.2f},{},{:.2f},{:.2f},"
            "{:.2f},{:.2f}\n",
            r.level, r.layout, CsvField(r.layoutName), r.canFail ? 1 : 0, BotName(r.bot), r.runs,
            r.won, r.runs - r.won, r.seconds, r.minSeconds, r.maxSeconds, r.peakCrowd,
            r.maxPeakCrowd, r.finalCrowd, r.money, r.upgrades, r.roads);
    }
    return out;
}

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& why) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (file) return true;
    why = "cannot write " + path.string();
    return false;
}

}  // namespace

int RunBalance(std::shared_ptr<const content::GameContent> content, const RunnerOptions& options,
               std::ostream& out, std::ostream& err, bool showProgress) {
    const std::filesystem::path folder(options.balanceDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        err << "runner: --balance " << options.balanceDir << ": cannot make the folder\n";
        return kExitBadInput;
    }
    platform::StopRequest::InstallHandlers();
    BalanceProgress progress;
    if (showProgress) {
        progress = [&err](int done, int total) {
            err << "\rbalance: " << done << " of " << total << " levels played" << std::flush;
            if (done == total) err << "\n";
        };
    }
    const BalanceReport report = PlayBalance(std::move(content), options, progress);
    out << BalanceTable(report) << std::flush;
    std::string why;
    if (!WriteFile(folder / "balance.csv", BalanceCsv(report), why) ||
        !WriteFile(folder / "balance.svg", BalanceChartSvg(report), why)) {
        err << "runner: " << why << "\n";
        return kExitBadInput;
    }
    if (platform::StopRequest::Requested()) return kExitStopped;
    return kExitOk;
}

}  // namespace app
