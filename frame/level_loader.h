#pragma once

#include <memory>
#include <string>

#include "frame/boolean_list.h"
#include "frame/non_persistent_singleton.h"
#include "frame/string_list.h"

namespace Reusable::Managers {

/// Loads the level scene that belongs to the global level counter: on request (next level),
/// or at once on creation unless preventLoadOnAwake is set.
class LevelLoader : public Singleton::NonPersistentSingleton<LevelLoader> {
public:
    /// When false the loader loads a level scene the moment it is created.
    bool preventLoadOnAwake = false;
    /// Scene names of the rotation, in order.
    std::shared_ptr<const StringList> sceneNames;
    /// For each scene name at the same position, whether it takes part in the rotation.
    std::shared_ptr<const BooleanList> sceneActiveStatus;
    /// Developer switch: print the scene list once when settings change.
    bool printSceneStatus = false;

    /// Loads the scene of the current global counter, replacing the open scene.
    void LoadSaveFile();
    /// Number of true entries in sceneActiveStatus.
    int GetActiveSceneCount() const;
    /// Name of the scene that LoadSaveFile loads for `levelCounter`, or "" when none fits:
    /// the (counter mod active count)-th active scene, counted from 0.
    std::string SceneNameForLevel(int levelCounter) const;

    void OnCreate() override;
    void OnSettingsChanged() override;

private:
    void PrintSceneStatus();
};

}  // namespace Reusable::Managers
