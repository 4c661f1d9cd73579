// What the headless runner writes where: one JSON report per line on standard output, each
// flushed as its level ends, and the game's own errors only on standard error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/runner_cli.h"
#include "platform/core/engine.h"
#include "support/shipped_content.h"

namespace {

// Keeps what was written and, at every flush, a copy of everything written until then.
class FlushRecorder : public std::stringbuf {
public:
    std::vector<std::string> atFlush;

protected:
    int sync() override {
        atFlush.push_back(str());
        return 0;
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(HeadlessOutput, EachReportIsOneJsonLineFlushedAsItsLevelEnds) {
    app::RunnerOptions options;
    options.headless = true;
    options.level = 1;
    options.levels = 2;
    options.bot = app::BotStyle::Centre;
    FlushRecorder buffer;
    std::ostream out(&buffer);
    std::ostringstream err;
    ASSERT_EQ(app::RunHeadless(testsupport::ShippedContent(), options, out, err), app::kExitOk);
    const std::vector<std::string> lines = Lines(buffer.str());
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        const nlohmann::json report = nlohmann::json::parse(line);  // throws on anything else
        EXPECT_TRUE(report.contains("level"));
    }
    // The first report was out, whole, before the second level was played.
    ASSERT_GE(buffer.atFlush.size(), 2u);
    EXPECT_EQ(buffer.atFlush.front(), lines[0] + "\n");
    for (const std::string& flushed : buffer.atFlush) {
        EXPECT_EQ(flushed.back(), '\n');
    }
    EXPECT_EQ(err.str(), "");
}

TEST(HeadlessOutput, LoggedErrorsGoToTheErrorStreamOnce) {
    platform::Engine engine;
    const std::size_t start = engine.log().Messages().size();
    engine.log().Info("a line for developers");
    engine.log().Warning("a reminder of the scene");
    engine.log().Error("GameManager: no level layout 9");
    std::ostringstream err;
    const std::size_t next = app::ReportLoggedProblems(engine, start, err);
    EXPECT_EQ(err.str(), "runner: GameManager: no level layout 9\n");
    EXPECT_EQ(next, start + 3);
    std::ostringstream again;
    app::ReportLoggedProblems(engine, next, again);
    EXPECT_EQ(again.str(), "");
}

}  // namespace
