#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/level_bot.h"

namespace app {

/// What only the window front-end reads: the window itself, and the bounds and screenshots
/// that let a test drive a run of it.
struct WindowRunOptions {
    /// Window size in screen points (portrait by default).
    glm::ivec2 size{540, 960};
    /// Cover the whole screen.
    bool fullscreen = false;
    /// A bot was asked for with --bot: it plays visibly (a person plays otherwise).
    bool bot = false;
    /// Close after this many levels ended (0: play on until the window closes).
    int levels = 0;
    /// Close after this many frames (0: no bound).
    long long frames = 0;
    /// Close after this many real seconds (0: no bound).
    float seconds = 0.0f;
    /// --frame-time was given: every frame advances that much instead of the clock's time.
    bool fixedFrameTime = false;
    /// Folder the screenshots go to.
    std::string screenshotDir;
    /// Names of the moments to capture (see ParseMomentList).
    std::vector<std::string> screenshotAt;
};

/// Options of the runner command line.
struct RunnerOptions {
    /// Play without a window (a bot plays and the run ends with a report).
    bool headless = false;
    /// Level counter to play first (0: the one the saved progress selects).
    int level = 0;
    /// Levels to play in a row.
    int levels = 1;
    /// --levels was given (the balance report plays every shipped level otherwise).
    bool levelsGiven = false;
    /// Who plays.
    BotStyle bot = BotStyle::Greedy;
    /// Seed of the engine's and the bot's random generators.
    std::uint64_t seed = 1;
    /// Folder of the preference store ("" keeps progress in memory for this run only).
    std::string dataDir;
    /// Keep progress in memory even when no folder is given (repeatable runs and tests).
    bool noSave = false;
    /// Content folder ("" is the one compiled in).
    std::string contentDir;
    /// Seconds per simulated frame.
    float frameTime = 1.0f / 60.0f;
    /// Developer keys and tools are live.
#ifdef NDEBUG
    bool developer = false;
#else
    bool developer = true;  // debug builds are developers' builds
#endif
    /// Only check the content files.
    bool validate = false;
    /// Folder of the balance report's CSV and SVG files; set by --balance, which plays the
    /// levels with every bot over several seeds instead of one headless run.
    std::string balanceDir;
    /// Seeds per bot of the balance report: --seed, --seed + 1, and so on.
    int seeds = 3;
    /// Add wall-clock figures to the report (they differ from run to run).
    bool timing = false;
    /// Simulated seconds after which a level counts as stuck.
    float maxSeconds = 600.0f;
    /// Print the help text.
    bool help = false;
    /// The window front-end's own options.
    WindowRunOptions window;
};

/// Parses the arguments after the program name; gives nothing and sets `error` on a bad flag.
std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args,
                                                std::string& error);

/// The help text listing every option.
std::string RunnerUsage();

}  // namespace app
