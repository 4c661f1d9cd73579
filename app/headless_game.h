#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/level_bot.h"
#include "content/level_scene.h"

namespace platform {
class Engine;
}

namespace content {

/// Options of the runner command line.
struct RunnerOptions {
    /// Play without a window (the only front-end so far).
    bool headless = false;
    /// Level counter to play first (0: the one the saved progress selects).
    int level = 0;
    /// Levels to play in a row.
    int levels = 1;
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
    /// Add wall-clock figures to the report (they differ from run to run).
    bool timing = false;
    /// Simulated seconds after which a level counts as stuck.
    float maxSeconds = 600.0f;
    /// Print the help text.
    bool help = false;
};

/// Parses the arguments after the program name; gives nothing and sets `error` on a bad flag.
std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args,
                                                std::string& error);

/// The help text listing every option.
std::string RunnerUsage();

/// What happened in one level, as the report gives it.
struct LevelReport {
    int levelNumber = 0;
    int layoutIndex = 0;
    std::string layoutName;
    bool won = false;
    bool timedOut = false;
    long long frames = 0;
    double simulatedSeconds = 0.0;
    int peakCrowd = 0;
    int finalCrowd = 0;
    int doorsPassed = 0;
    float fireRateBonus = 0.0f, fireRangeBonus = 0.0f, damageBonus = 0.0f;
    int weaponSwaps = 0;
    bool stageEntered = false;
    float lbsCollected = 0.0f;
    float lbsPoured = 0.0f;
    int stickmenCreated = 0;
    int roadsEntered = 0;
    float moneyEarned = 0.0f;
    float balance = 0.0f;
    float storedHighScore = 0.0f;
    int upgradesBought = 0;
    std::uint64_t stateHash = 0;
    double wallSeconds = 0.0;
    /// The report as one line of JSON; wall-clock figures only when `timing` is set.
    std::string ToJson(bool timing) const;
};

/// A headless game: one engine, the level scenes registered from the content, and a bot that
/// plays level after level through the scene loads of the canvases' buttons.
class HeadlessGame {
public:
    /// Sets up the engine and the scenes; the content must have passed the loader.
    HeadlessGame(std::shared_ptr<const GameContent> content, const RunnerOptions& options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// Plays the levels the options ask for, one report per level.
    std::vector<LevelReport> Play();
    /// Plays one level in the scene that is loaded (or loads the first one).
    LevelReport PlayLevel(bool shop);
    /// The engine (tests read the scene and the store through it).
    platform::Engine& engine() { return *engine_; }

private:
    struct Tracker;
    void LoadFirstScene();
    void AdvanceToNextLevel();
    void Finish(LevelReport& report, Tracker& tracker);

    std::shared_ptr<const LevelSceneContent> scenes_;
    RunnerOptions options_;
    std::unique_ptr<platform::Engine> engine_;
    LevelBot bot_;
};

/// Fingerprint of the scene and the store: every live object's name and rounded world
/// position in creation order, then the stored progress, money and best score.
std::uint64_t SceneStateHash(platform::Engine& engine);

/// The whole runner: parses the flags, loads and checks the content, plays, prints one JSON
/// line per level on `out`; gives 0 on a finished run and 2 on bad flags or content (with the
/// message on `err`).
int RunnerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace content
