#pragma once

#include <memory>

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

}  // namespace app
