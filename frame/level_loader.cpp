/*
 * Turns the saved level counter into a scene name and loads that scene. The counter is wrapped
 * over the active entries only, and two parallel lists, names and active flags, are matched by
 * position. A missing list or name gives an empty string, which stops the load.
 */
#include "frame/level_loader.h"

#include "frame/cyclic_index.h"
#include "frame/save_system.h"
#include "platform/core/engine.h"

namespace Reusable::Managers {

int LevelLoader::GetActiveSceneCount() const {
    if (!sceneActiveStatus) return 0;
    int count = 0;
    for (bool active : sceneActiveStatus->items) count += active ? 1 : 0;
    return count;
}

std::string LevelLoader::SceneNameForLevel(int levelCounter) const {
    const int c = GetActiveSceneCount();
    // A positive count also proves that sceneActiveStatus is set, so it can be dereferenced below.
    if (c <= 0 || !sceneNames) return "";
    const int k = Utils::CyclicIndex(levelCounter, c);
    // Walk to the k-th active entry (from 0), so inactive scenes are skipped and every active
    // one is reached; with all entries active this is simply entry k.
    int seen = 0;
    // With flags true, false, true and counter 3, c is 2 and k is 1; the walk skips entry 1 and
    // returns name 2.
    const auto& status = sceneActiveStatus->items;
    for (std::size_t i = 0; i < status.size(); ++i) {
        if (!status[i]) continue;
        if (seen++ == k) return i < sceneNames->items.size() ? sceneNames->items[i] : "";
    }
    return "";
}

void LevelLoader::LoadSaveFile() {
    const auto* save = Save::SaveSystem::Instance();
    const std::string name = SceneNameForLevel(save ? save->currentLevel : 1);
    if (name.empty()) return;
    engine().LoadScene(name);
}

void LevelLoader::OnCreate() {
    NonPersistentSingleton<LevelLoader>::OnCreate();
    if (!preventLoadOnAwake) LoadSaveFile();
}

void LevelLoader::OnSettingsChanged() {
    // PrintSceneStatus dereferences the status list unchecked, so this test must come first.
    if (!printSceneStatus || !sceneActiveStatus) return;
    printSceneStatus = false;
    PrintSceneStatus();
}

void LevelLoader::PrintSceneStatus() {
    auto& log = engine().log();
    if (!sceneNames) {
        log.Warning("Please create and assign a String List Asset to Scene Names variable!");
        return;
    }
    const auto& names = sceneNames->items;
    if (names.empty()) log.Warning("Scene name list is empty! Open asset and write scene names!");
    const auto& status = sceneActiveStatus->items;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A name beyond the end of the status list counts as inactive.
        const bool active = i < status.size() && status[i];
        log.Info("{}: {}", names[i], active ? "Active" : "Inactive");
    }
}

}  // namespace Reusable::Managers
