/*
 * Deactivates its own object when the hub raises level completed, subscribing in OnEnable and
 * unsubscribing in OnDisable.
 */
#include "frame/disable_on_level_complete.h"

#include "frame/game_flow_actions.h"
#include "platform/core/scene_object.h"

namespace Reusable::Utils {

void DisableOnLevelComplete::OnEnable() {
    if (auto* hub = Actions::GameFlowActions::Instance()) {
        hub->onLevelCompleted.Add(this, &DisableOnLevelComplete::Disable);
    }
}

void DisableOnLevelComplete::OnDisable() {
    if (auto* hub = Actions::GameFlowActions::Instance()) {
        hub->onLevelCompleted.Remove(this, &DisableOnLevelComplete::Disable);
    }
}

// The level type is ignored, so completing a level of any kind switches the object off.
void DisableOnLevelComplete::Disable(Managers::LevelType /*levelType*/) {
    Object().SetActive(false);
}

}  // namespace Reusable::Utils
