#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/level_bot.h"
#include "app/runner_options.h"
#include "content/level_scene.h"

namespace platform {
class Engine;
}

namespace app {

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
    HeadlessGame(std::shared_ptr<const content::GameContent> content, const RunnerOptions& options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// Plays the levels the options ask for, one report per level, each also handed to
    /// `onLevel` as soon as its level ends. A timed-out level or a stop request ends the series.
    std::vector<LevelReport> Play(const std::function<void(const LevelReport&)>& onLevel = {});
    /// Plays one level in the scene that is loaded (or loads the first one).
    LevelReport PlayLevel(bool shop);
    /// The engine (tests read the scene and the store through it).
    platform::Engine& engine() { return *engine_; }

    /// Presses the canvas button (next level after a win, retry after a loss) and runs frames
    /// until the scene load it asks for has happened.
    void AdvanceToNextLevel();

private:
    struct Tracker;
    void Finish(LevelReport& report, Tracker& tracker);

    std::shared_ptr<const content::LevelSceneContent> scenes_;
    RunnerOptions options_;
    std::unique_ptr<platform::Engine> engine_;
    LevelBot bot_;
};

/// Fingerprint of the scene and the store: every live object's name and rounded world
/// position in creation order, then the stored progress, money and best score.
std::uint64_t SceneStateHash(platform::Engine& engine);

}  // namespace app
