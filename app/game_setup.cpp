/*
 * Prepares an engine for a run and picks the scene it starts with. The two steps meet in the
 * stored preferences: the first writes the requested level there and the second reads the counter
 * back, so the engine must be made before the scene is loaded.
 */
#include "app/game_setup.h"

#include <string>
#include <vector>

#include "frame/player_pref_constants.h"
#include "platform/storage/preference_store.h"

namespace app {

namespace {
using Prefs = Reusable::Save::PlayerPrefConstants;
}

std::unique_ptr<platform::Engine> MakeGameEngine(
    const RunnerOptions& options, std::shared_ptr<const content::LevelSceneContent> scenes) {
    platform::EngineOptions engineOptions;
    engineOptions.seed = options.seed;
    engineOptions.developerMode = options.developer;
    engineOptions.dataPath = options.dataDir;
    auto engine = std::make_unique<platform::Engine>(engineOptions);
    content::RegisterLevelScenes(*engine, std::move(scenes));
    // Without a positive level the stored progress stays as it is. Both keys get the same number.
    if (options.level > 0) {
        engine->prefs().SetInt(Prefs::CURRENT_LEVEL_KEY, options.level);
        engine->prefs().SetInt(std::string(Prefs::GAME_TYPE_KEY) + "0", options.level);
    }
    return engine;
}

void LoadFirstScene(platform::Engine& engine, const content::LevelSceneContent& scenes) {
    const content::Tuning& t = scenes.content->tuning;
    std::vector<std::string> active;
    for (std::size_t i = 0; i < t.sceneNames.size(); ++i) {
        if (t.sceneActiveStatus[i]) active.push_back(t.sceneNames[i]);
    }
    const int counter = engine.prefs().GetInt(Prefs::CURRENT_LEVEL_KEY, 1);
    const int count = static_cast<int>(active.size());
    // Wraps the counter round the active scenes, negative ones too: with three scenes, 3 gives 0
    // and -1 gives 2.
    engine.LoadScene(active[static_cast<std::size_t>(((counter % count) + count) % count)]);
}

std::vector<std::string> StartupProblems(platform::Engine& engine, std::size_t count) {
    std::vector<std::string> out;
    const std::vector<platform::LogMessage> messages = engine.log().Messages();
    // A count larger than the log simply stops at its end.
    for (std::size_t i = 0; i < count && i < messages.size(); ++i) {
        if (messages[i].level != platform::LogLevel::Info) out.push_back(messages[i].text);
    }
    return out;
}

}  // namespace app
