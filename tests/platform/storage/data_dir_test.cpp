/*
 * Checks how ResolveDataDir chooses between a flag, environment variables and the home folder, and
 * that it creates the folder it chose. Each table row runs in its own TempDir: a leading @ in the
 * flag or in a variable becomes a path inside that folder, and the expected path is joined to the
 * same folder before comparing. The last test covers a folder that cannot be made.
 */
#include "platform/storage/data_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

struct DataDirCase {
    std::string name;
    std::optional<std::string> flag;
    std::map<std::string, std::string> env;  // values relative to the temp folder start with @
    std::string expected;                    // relative to the temp folder
};

// Replaces a leading '@' by the temp folder, so cases can name absolute paths inside it.
std::string Under(const TempDir& dir, const std::string& value) {
    return !value.empty() && value[0] == '@' ? (dir.Path() / value.substr(1)).string() : value;
}

class ResolveDataDirCase : public testing::TestWithParam<DataDirCase> {};

TEST_P(ResolveDataDirCase, PicksTheFirstSetSourceAndCreatesIt) {
    const DataDirCase& c = GetParam();
    TempDir dir;
    const EnvLookup env = [&](std::string_view name) -> std::optional<std::string> {
        auto it = c.env.find(std::string(name));
        // An absent name gives nullopt, while a variable set to nothing comes through as an empty
        // string, so ResolveDataDir sees two different inputs and must treat both as unset.
        if (it == c.env.end()) return std::nullopt;
        return Under(dir, it->second);
    };
    std::optional<std::string> flag;
    if (c.flag) flag = Under(dir, *c.flag);
    Log log;

    const std::filesystem::path resolved = ResolveDataDir(flag, "runner", env, log);
    EXPECT_EQ(resolved, dir.Path() / c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(resolved));
    EXPECT_TRUE(log.Messages().empty());
}

// All three variables are set at once, so a row using this map proves precedence: without a flag
// the answer must be override, not xdg/runner or the home path.
const std::map<std::string, std::string> kFullEnv = {
    {"RUNNER_DATA_DIR", "@override"}, {"XDG_DATA_HOME", "@xdg"}, {"HOME", "@home"}};

INSTANTIATE_TEST_SUITE_P(
    Sources, ResolveDataDirCase,
    testing::Values(DataDirCase{"FlagBeatsEverything", "@flag/dir", kFullEnv, "flag/dir"},
                    DataDirCase{"EnvOverrideBeatsXdg", std::nullopt, kFullEnv, "override"},
                    DataDirCase{"EmptyFlagIsIgnored", "", kFullEnv, "override"},
                    DataDirCase{"XdgGetsTheGameFolder",
                                std::nullopt,
                                {{"XDG_DATA_HOME", "@xdg"}, {"HOME", "@home"}},
                                "xdg/runner"},
                    DataDirCase{"EmptyVariablesCountAsUnset",
                                std::nullopt,
                                {{"RUNNER_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "@home"}},
                                "home/.local/share/runner"},
                    DataDirCase{"RelativeXdgIsIgnored",
                                std::nullopt,
                                {{"XDG_DATA_HOME", "relative/xdg"}, {"HOME", "@home"}},
                                "home/.local/share/runner"}),
    [](const testing::TestParamInfo<DataDirCase>& info) { return info.param.name; });

TEST(ResolveDataDir, FolderThatCannotBeCreatedIsReportedAndStillReturned) {
    TempDir dir;
    // A regular file stands where a parent folder is needed, so creating file/sub fails whatever
    // rights the test runs with.
    std::ofstream(dir / "file") << "in the way";
    const auto noEnv = [](std::string_view) { return std::optional<std::string>(); };
    Log log;

    const std::filesystem::path wanted = dir / "file" / "sub";
    EXPECT_EQ(ResolveDataDir(wanted.string(), "runner", noEnv, log), wanted);
    EXPECT_TRUE(log.ContainsWarning("cannot create data folder"));
}

}  // namespace
}  // namespace platform
