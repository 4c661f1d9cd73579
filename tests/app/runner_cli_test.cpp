// The runner's command line: which front-end a set of flags reaches and with what, the exit
// codes of bad flags and bad content, and the help text.
#include "app/runner_cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/content_loader.h"
#include "platform/storage/data_dir_lock.h"
#include "platform/storage/preference_store.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped content whose second layout names its first template with a number.
class BrokenContent {
public:
    // The process id in the folder name keeps test processes that run side by side apart. Two
    // objects alive in one process would share the folder, so a test holds one at a time.
    BrokenContent()
        : path_(fs::temp_directory_path() / ("runner-cli-" + std::to_string(::getpid()))) {
        // A folder left over from an earlier process with the same id must go first, because
        // fs::copy reports an error when a target file already exists.
        fs::remove_all(path_);
        fs::copy(content::DefaultContentFolder(), path_, fs::copy_options::recursive);
        const fs::path file = path_ / "levels/level_02.json";
        nlohmann::json doc = nlohmann::json::parse(std::ifstream(file));
        // The file stays well-formed JSON, so parsing succeeds and the run has to fail on the type
        // of this one value.
        doc["objects"][0]["template"] = 3;
        // The temporary stream is flushed and closed at the end of this statement, so the complete
        // file is on disk before a runner loads it.
        std::ofstream(file) << doc.dump(2);
    }
    ~BrokenContent() {
        // The error_code overload does not throw on a file system failure; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string folder() const { return path_.string(); }

private:
    fs::path path_;
};

// Runs the runner with a window front-end that only records what it was given.
struct Recorded {
    int code = -1;
    int windowCalls = 0;
    // Filled in by the window front-end alone, so after a run with windowCalls at 0 these are just
    // the defaults.
    app::RunnerOptions options;
    std::string out, err;
};

// Calls RunnerMain in-process and returns its exit code, both output streams and what the window
// was handed. The lambda may hold r by reference because it is called only while RunnerMain is
// running.
Recorded RunRunner(const std::vector<std::string>& args) {
    Recorded r;
    std::ostringstream out, err;
    const app::FrontEnd window = [&r](std::shared_ptr<const content::GameContent> content,
                                      const app::RunnerOptions& options, std::ostream&,
                                      std::ostream&) {
        ++r.windowCalls;
        r.options = options;
        // No test here expects 3, so a window started without content shows up as a wrong exit
        // code.
        return content ? 0 : 3;
    };
    r.code = app::RunnerMain(args, out, err, window);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(RunnerCli, WithoutHeadlessTheWindowPlaysWithItsOptions) {
    const Recorded r = RunRunner({"--window", "720x1280", "--fullscreen", "--bot", "random",
                                  "--levels", "2", "--frames", "900", "--max-seconds", "30",
                                  "--frame-time", "0.02", "--screenshot-dir", "/tmp/shots",
                                  "--screenshot-at", "win,start,win", "--no-save"});
    // Both checks must stop the test: if the window was never reached, every comparison below
    // would read default options.
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.windowCalls, 1);
    EXPECT_TRUE(r.out.empty());
    const app::WindowRunOptions& w = r.options.window;
    EXPECT_EQ(w.size, glm::ivec2(720, 1280));
    EXPECT_TRUE(w.fullscreen);
    EXPECT_TRUE(w.bot);
    EXPECT_EQ(r.options.bot, app::BotStyle::Random);
    EXPECT_EQ(w.levels, 2);
    EXPECT_EQ(w.frames, 900);
    EXPECT_FLOAT_EQ(w.seconds, 30.0f);
    EXPECT_TRUE(w.fixedFrameTime);
    EXPECT_FLOAT_EQ(r.options.frameTime, 0.02f);
    EXPECT_EQ(w.screenshotDir, "/tmp/shots");
    // A moment named twice is kept once, at its first place: "win,start,win" becomes win, start.
    EXPECT_EQ(w.screenshotAt, (std::vector<std::string>{"win", "start"}));
    EXPECT_TRUE(r.options.dataDir.empty());
}

TEST(RunnerCli, TheWindowDefaultsToAPersonPlayingUnbounded) {
    const Recorded r = RunRunner({"--no-save"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.windowCalls, 1);
    const app::WindowRunOptions& w = r.options.window;
    EXPECT_EQ(w.size, glm::ivec2(540, 960));
    EXPECT_FALSE(w.fullscreen);
    EXPECT_FALSE(w.bot);
    // Zero stands for no limit in these three fields. It can only come from leaving the flag out,
    // since --levels 0 and --frames 0 are refused as bad values.
    EXPECT_EQ(w.levels, 0);
    EXPECT_EQ(w.frames, 0);
    EXPECT_EQ(w.seconds, 0.0f);
    EXPECT_FALSE(w.fixedFrameTime);
    EXPECT_TRUE(w.screenshotAt.empty());
}

TEST(RunnerCli, HeadlessNeverOpensTheWindow) {
    const Recorded r =
        RunRunner({"--headless", "--bot", "centre", "--frame-time", "0.05", "--no-save"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.windowCalls, 0);
    // With a start position of 0, rfind can match only at index 0, so this is a prefix test: the
    // report must be the very first thing printed.
    EXPECT_EQ(r.out.rfind("{\"level\":1,", 0), 0u) << r.out;
}

TEST(RunnerCli, WithoutAWindowFrontEndOnlyHeadlessPlays) {
    std::ostringstream out, err;
    // The window argument is left out, so there is nothing to play in without --headless. That
    // counts as a usage error, code 2, and the message has to name the flag that would work.
    EXPECT_EQ(app::RunnerMain({"--no-save"}, out, err), 2);
    EXPECT_NE(err.str().find("--headless"), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
}

TEST(RunnerCli, BadFlagsExitWithTwo) {
    // Covers a missing value, an unknown flag or name, sizes of the wrong shape and numbers out of
    // range. Number parsing is strict: a leading plus or space, hexadecimal and a trailing unit
    // are refused, although strtof would accept them or stop quietly after the digits. 99999999999
    // does not even fit a 32-bit int.
    const std::vector<std::vector<std::string>> bad{{"--levels"},
                                                    {"--levels", "0"},
                                                    {"--bot", "sleepy"},
                                                    {"--frame-time", "abc"},
                                                    {"--level", "-3"},
                                                    {"--wings"},
                                                    {"--window", "540"},
                                                    {"--window", "10x960"},
                                                    {"--window", "540x960x2"},
                                                    {"--frames", "0"},
                                                    {"--screenshot-at", "end"},
                                                    {"--screenshot-at", "start,,win"},
                                                    {"--screenshot-dir", ""},
                                                    {"--max-seconds", "inf"},
                                                    {"--max-seconds", "nan"},
                                                    {"--max-seconds", "1e30"},
                                                    {"--frame-time", "inf"},
                                                    {"--frame-time", "+0.02"},
                                                    {"--frame-time", " 0.02"},
                                                    {"--frame-time", "0x1p-6"},
                                                    {"--frame-time", "0.02s"},
                                                    {"--max-seconds", ""},
                                                    {"--level", "2147483647"},
                                                    {"--frames", "99999999999"}};
    for (const auto& args : bad) {
        const Recorded r = RunRunner(args);
        // Some entries hold the flag alone, so args[1] may be read only after the size check.
        EXPECT_EQ(r.code, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(r.windowCalls, 0);
    }
}

TEST(RunnerCli, ABadValueSaysWhatIsExpected) {
    const Recorded r = RunRunner({"--max-seconds", "inf"});
    // The message repeats the flag and the value as typed. The upper limit of 86400 seconds is 24
    // hours, which is also why 1e30 is refused although it is finite.
    EXPECT_NE(r.err.find("--max-seconds: bad value \"inf\" (expected seconds from 1 to 86400)"),
              std::string::npos)
        << r.err;
}

// A temp folder of its own per test, removed afterwards.
class RunnerData : public ::testing::Test {
protected:
    // The test's name separates the tests of one process and the process id separates processes,
    // so tests running in parallel never share a folder. The folder exists and is empty when the
    // test body starts.
    RunnerData() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               (std::string("runner-data-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~RunnerData() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path dir_;
};

// The end of a headless run is a way out of the game too: its quit hooks run and everything is
// saved, the best distance the board writes after the completion's save included.
TEST_F(RunnerData, AHeadlessRunEndsThroughTheQuitStepAndSavesEverything) {
    const Recorded r = RunRunner({"--headless", "--data-dir", dir_.string(), "--levels", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Only the first line is parsed, because text after the first report would make the JSON
    // parser fail.
    const nlohmann::json report = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    // Reads the values back from the file once the run has returned, so it sees what was really
    // stored and not the game's own memory.
    platform::PreferenceStore stored = platform::PreferenceStore::Open(dir_ / "preferences.db");
    EXPECT_NEAR(stored.GetFloat("highScore", -1.0f), report["storedHighScore"].get<float>(), 1e-3f);
    EXPECT_NE(stored.GetInt("displayStartCanvas", -1), -1) << "the canvases' quit hook never ran";
}

TEST_F(RunnerData, ADataFolderThatCannotBeMadePlaysInMemoryAndSaysSo) {
    // A regular file stands where a parent folder is needed, so creating the folder fails for any
    // user, which removing write permission would not ensure for root.
    std::ofstream(dir_ / "file") << "x";
    const fs::path inside = dir_ / "file" / "data";
    const Recorded r = RunRunner({"--headless", "--data-dir", inside.string(), "--levels", "1"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("will not be saved"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"won\""), std::string::npos);
}

TEST_F(RunnerData, ASecondGameOnTheSameFolderIsTurnedAway) {
    std::string why;
    // The result stays in a local variable for the whole test so that the lock is still held
    // during the run below. Both holders live in one process here, so the lock has to refuse a
    // second one even then.
    const auto held = platform::DataDirLock::Acquire(dir_, why);  // the first game
    ASSERT_TRUE(held) << why;
    const Recorded r = RunRunner({"--headless", "--data-dir", dir_.string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("another game is already using"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST_F(RunnerData, ALevelThatDoesNotEndInTimeExitsWithFour) {
    const Recorded r = RunRunner({"--headless", "--no-save", "--max-seconds", "2"});
    // Running out of time has its own code, apart from the 2 used for bad flags, bad content and a
    // folder in use. The report is still printed, marked as timed out.
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.out.find("\"timedOut\":true"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("did not end within --max-seconds"), std::string::npos) << r.err;
}

TEST(RunnerCli, ValidateAndBadContentExitCodes) {
    EXPECT_EQ(RunRunner({"--validate"}).code, 0);
    BrokenContent broken;
    const Recorded validate = RunRunner({"--validate", "--content", broken.folder()});
    EXPECT_EQ(validate.code, 2);
    EXPECT_NE(validate.err.find("levels/level_02.json: /objects/0/template: expected a string"),
              std::string::npos)
        << validate.err;
    // The fault sits in level_02.json, yet neither front-end gets as far as a report or a window:
    // content is checked as a whole before anything is played.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--headless", "--content", broken.folder()}, {"--content", broken.folder()}}) {
        const Recorded r = RunRunner(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(r.windowCalls, 0);
    }
}

}  // namespace

namespace {

// A copy of the shipped content whose first layout's first object is a wall of 500 pushes.
class UnbreakableWall {
public:
    UnbreakableWall()
        : path_(fs::temp_directory_path() / ("runner-wall-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::copy(content::DefaultContentFolder(), path_, fs::copy_options::recursive);
        const fs::path file = path_ / "levels/level_01.json";
        nlohmann::json doc = nlohmann::json::parse(std::ifstream(file));
        const auto position = doc["objects"][0]["position"];
        // Replaces the whole object, so no field of the old template is left over, and the wall
        // stands where that object stood. Index 0 is what the warning's path /objects/0/health
        // refers to.
        doc["objects"][0] = {{"template", "wall"}, {"position", position}, {"health", 500}};
        std::ofstream(file) << doc.dump(2);
    }
    ~UnbreakableWall() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string folder() const { return path_.string(); }

private:
    fs::path path_;
};

// Warnings are printed, located, and leave the content valid.
TEST(RunnerCli, ValidateWarnsAndStillExitsWithZero) {
    UnbreakableWall wall;
    const Recorded r = RunRunner({"--validate", "--content", wall.folder()});
    EXPECT_EQ(r.code, 0);
    // Warnings go to standard output, unlike the error for broken content, which goes to the error
    // stream; that stream must stay empty here.
    EXPECT_NE(r.out.find("warning: levels/level_01.json: /objects/0/health: no crowd breaks this "
                         "wall in a level's time: 500 pushes"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("content OK: "), std::string::npos);
    // Checked apart from the start of the summary so that the number of warnings is not fixed by
    // the test.
    EXPECT_NE(r.out.find(" warning(s)\n"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

}  // namespace

namespace {

// The balance report plays in memory: the data folder it is given stays empty, and its files go
// to the folder named after --balance.
TEST_F(RunnerData, TheBalanceReportLeavesTheSavedProgressAlone) {
    const fs::path report = dir_ / "report";
    const fs::path data = dir_ / "data";
    // The data folder has to exist beforehand, as fs::is_empty throws on a missing path. The
    // report folder is not made here, so the run must create it.
    fs::create_directories(data);
    const Recorded r =
        RunRunner({"--balance", report.string(), "--data-dir", data.string(), "--level", "1",
                   "--levels", "1", "--seeds", "1", "--max-seconds", "2"});
    // The same two-second limit ends plain headless play with code 4; the balance report still
    // exits with 0.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.windowCalls, 0);
    EXPECT_NE(r.out.find("level 1 \""), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(report / "balance.csv"));
    EXPECT_TRUE(fs::exists(report / "balance.svg"));
    EXPECT_TRUE(fs::is_empty(data));
}

}  // namespace
