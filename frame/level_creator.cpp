/*
 * Logs a warning where level building would go; the level creators share this one function to do
 * so.
 */
#include "frame/level_creator.h"

#include "platform/core/engine.h"

namespace Reusable::Managers {

void LogCreateLevelReminder() {
    platform::Engine::Current().log().Warning(
        "Your create level logic here:Spawning prefabsPre-calculating variables etc.");
}

void LevelCreator::CreateLevel() {
    LogCreateLevelReminder();
}

}  // namespace Reusable::Managers
