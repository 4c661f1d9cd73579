/*
 * Runs the base creation step first, then sets the engine's target frame rate.
 */
#include "frame/settings_manager.h"

#include "platform/core/engine.h"

namespace Reusable::Managers {

void SettingsManager::OnCreate() {
    NonPersistentSingleton<SettingsManager>::OnCreate();
    engine().SetTargetFrameRate(TargetFrameRate);
}

}  // namespace Reusable::Managers
