// The balance report's output on short bare tracks: the table, the CSV columns, a well-formed
// SVG chart, progress only when asked for (a terminal), and the command line's option form.
#include "app/balance_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/balance_chart.h"
#include "app/runner_cli.h"
#include "content/bare_tracks.h"

namespace {

namespace fs = std::filesystem;

// Every layout a bare track with only its run-out; levels are cut off after a few seconds, so
// two levels with three bots and one seed take a moment.
std::shared_ptr<const content::GameContent> Bare() {
    return content_testing::BareTracks([](content::LevelLayout& layout) {
        content::PlacedObject runout;
        runout.templateName = "runout";
        runout.placement.position = {0.0f, 0.0f, layout.trackLength};
        runout.data = content::RunoutData{3, 1};
        layout.objects.push_back(runout);
    });
}

app::RunnerOptions Short(const std::string& folder = {}) {
    app::RunnerOptions options;
    options.level = 1;
    options.levels = 2;
    options.levelsGiven = true;
    options.seeds = 1;
    options.maxSeconds = 3.0f;
    options.balanceDir = folder;
    return options;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

class TempFolder {
public:
    TempFolder() : path_(fs::temp_directory_path() / ("balance-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path path() const { return path_; }
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path path_;
};

// Start and end tags pair up, every tag closes, and there is one root element.
bool WellFormed(const std::string& xml, std::string& why) {
    std::vector<std::string> open;
    int roots = 0;
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        const std::size_t end = xml.find('>', at);
        if (end == std::string::npos) return why = "an unclosed tag", false;
        const std::string tag = xml.substr(at + 1, end - at - 1);
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
        const std::string name = Split(tag[0] == '/' ? tag.substr(1) : tag, ' ').front();
        if (tag[0] == '/') {
            if (open.empty() || open.back() != name)
                return why = "</" + name + "> unmatched", false;
            open.pop_back();
        } else if (tag.back() != '/') {
            if (open.empty()) ++roots;
            open.push_back(name);
        }
        if (std::count(tag.begin(), tag.end(), '"') % 2 != 0)
            return why = "odd quotes in " + tag, false;
    }
    if (!open.empty()) return why = "<" + open.back() + "> never closed", false;
    if (roots != 1) return why = "expected one root element", false;
    return true;
}

TEST(BalanceReport, FilesTableAndProgress) {
    TempFolder folder;
    std::ostringstream out, err;
    ASSERT_EQ(app::RunBalance(Bare(), Short(folder.path().string()), out, err, true), app::kExitOk);

    // The table: one block per level, a line per bot in the fixed order.
    const std::string table = out.str();
    EXPECT_NE(table.find("level 1 \""), std::string::npos) << table;
    EXPECT_NE(table.find("level 2 \""), std::string::npos) << table;
    const std::size_t greedy = table.find("  greedy"), centre = table.find("  centre"),
                      random = table.find("  random");
    EXPECT_LT(greedy, centre);
    EXPECT_LT(centre, random);
    EXPECT_NE(table.find("length s"), std::string::npos);

    // The CSV: the documented columns, one line per level and bot.
    const std::vector<std::string> lines = Split(folder.Read("balance.csv"), '\n');
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0],
              "level,layout,layoutName,canFail,bot,runs,won,lost,lengthSeconds,minLengthSeconds,"
              "maxLengthSeconds,peakCrowd,maxPeakCrowd,finalCrowd,moneyEarned,upgradesBought,"
              "roadsReached");
    const char* bots[] = {"greedy", "centre", "random"};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::vector<std::string> fields = Split(lines[i], ',');
        ASSERT_EQ(fields.size(), 17u);
        EXPECT_EQ(fields[0], std::to_string(1 + (i - 1) / 3));
        EXPECT_EQ(fields[4], bots[(i - 1) % 3]);
        EXPECT_EQ(fields[5], "1");  // one seed
        EXPECT_EQ(fields[6], "0");  // cut off: not won
        EXPECT_EQ(fields[7], "1");
        EXPECT_NEAR(std::stod(fields[8]), 3.0, 0.05);
    }

    // The chart: well formed, two charts of three lines each.
    const std::string svg = folder.Read("balance.svg");
    std::string why;
    EXPECT_TRUE(WellFormed(svg, why)) << why;
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    std::size_t lines_ = 0;
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1)) {
        ++lines_;
    }
    EXPECT_EQ(lines_, 6u);

    // Progress on the terminal's stream: each level done, ending with the total.
    EXPECT_NE(err.str().find("\rbalance: 1 of 6 levels played"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("6 of 6 levels played\n"), std::string::npos) << err.str();
}

TEST(BalanceReport, NoProgressWhenNotATerminal) {
    TempFolder folder;
    std::ostringstream out, err;
    app::RunnerOptions options = Short(folder.path().string());
    options.levels = 1;
    ASSERT_EQ(app::RunBalance(Bare(), options, out, err, false), app::kExitOk);
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("level 1"), std::string::npos);
}

TEST(BalanceReport, AFolderThatCannotBeMadeExitsWithTwo) {
    std::ostringstream out, err;
    EXPECT_EQ(app::RunBalance(Bare(), Short("/proc/no-such-folder/balance"), out, err, false),
              app::kExitBadInput);
    EXPECT_NE(err.str().find("--balance /proc/no-such-folder/balance: cannot make the folder"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST(BalanceReport, OptionForms) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string dir;
        int seeds;
    };
    const Case cases[] = {
        {{"--balance", "out"}, true, "out", 3},
        {{"--balance", "out", "--seeds", "5"}, true, "out", 5},
        {{"--balance", "out", "--seeds", "0"}, false, "", 0},
        {{"--balance", "out", "--seeds", "101"}, false, "", 0},
        {{"--balance", ""}, false, "", 0},
        {{"--balance"}, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::string error;
        const auto options = app::ParseRunnerOptions(c.args, error);
        ASSERT_EQ(options.has_value(), c.ok) << error;
        if (!c.ok) continue;
        EXPECT_EQ(options->balanceDir, c.dir);
        EXPECT_EQ(options->seeds, c.seeds);
        EXPECT_FALSE(options->levelsGiven);
    }
}

// The range: every shipped level from --level on, or --levels of them; a level of the repeat
// cycle counts as one that can be lost from the pass the tuning names.
TEST(BalanceReport, PlaysTheNamedLevelsAndMarksThoseThatCanBeLost) {
    auto content = std::make_shared<content::GameContent>(*Bare());
    content->tuning.repeatScaling.canFailFromCycle = 1;
    const int firstRepeat = static_cast<int>(content->tuning.allLevels.size()) + 1;
    app::RunnerOptions options = Short();
    options.level = firstRepeat - 1;
    options.levels = 2;
    const app::BalanceReport report = app::PlayBalance(content, options);
    EXPECT_EQ(report.Levels(), (std::vector<int>{firstRepeat - 1, firstRepeat}));
    ASSERT_EQ(report.rows.size(), 6u);
    for (const app::BalanceRow& row : report.rows) {
        EXPECT_EQ(row.runs, 1);
        EXPECT_EQ(row.canFail, row.level == firstRepeat) << row.level;
    }
}

}  // namespace

namespace {

// A series of won levels is what --headless plays with the same seed, level for level.
TEST(BalanceReport, WonLevelsMatchTheHeadlessRunOfTheSameSeed) {
    app::RunnerOptions options = Short();
    options.maxSeconds = 120.0f;
    options.seed = 7;
    const app::BalanceReport report = app::PlayBalance(Bare(), options);
    app::RunnerOptions headless = options;
    headless.bot = app::BotStyle::Greedy;
    app::HeadlessGame game(Bare(), headless);
    const std::vector<app::LevelReport> reports = game.Play();
    ASSERT_EQ(reports.size(), 2u);
    for (const app::LevelReport& r : reports) {
        SCOPED_TRACE(testing::Message() << "level " << r.levelNumber);
        ASSERT_TRUE(r.won);
        const app::BalanceRow* row = report.Find(r.levelNumber, app::BotStyle::Greedy);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->won, 1);
        EXPECT_DOUBLE_EQ(row->money, r.moneyEarned);
        EXPECT_DOUBLE_EQ(row->peakCrowd, r.peakCrowd);
        EXPECT_DOUBLE_EQ(row->roads, r.roadsEntered);
        EXPECT_NEAR(row->seconds, r.simulatedSeconds - 2.5, 1e-9);
    }
}

}  // namespace
