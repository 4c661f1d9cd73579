#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/runner_options.h"
#include "content/level_scene.h"
#include "platform/core/engine.h"

namespace app {

/// The engine of either front-end, made from the runner's options (seed, developer mode and
/// data folder), with the level scenes registered and --level written into the stored progress.
std::unique_ptr<platform::Engine> MakeGameEngine(
    const RunnerOptions& options, std::shared_ptr<const content::LevelSceneContent> scenes);

/// Loads the scene the level loader would pick for the stored level counter.
void LoadFirstScene(platform::Engine& engine, const content::LevelSceneContent& scenes);

/// The warnings and errors among the first `count` messages of the engine's log: what went
/// wrong while the engine started (the store's problems), before any scene logged anything.
std::vector<std::string> StartupProblems(platform::Engine& engine, std::size_t count);

}  // namespace app
