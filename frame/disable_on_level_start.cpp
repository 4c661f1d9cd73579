/*
 * Deactivates its own object when the hub raises level started, with the subscription held between
 * OnEnable and OnDisable.
 */
#include "frame/disable_on_level_start.h"

#include "frame/game_flow_actions.h"
#include "platform/core/scene_object.h"

namespace Reusable::Utils {

// If no hub exists yet, nothing is subscribed until the next OnEnable.
void DisableOnLevelStart::OnEnable() {
    if (auto* hub = Actions::GameFlowActions::Instance())
        hub->onLevelStarted.Add(this, &DisableOnLevelStart::Disable);
}

void DisableOnLevelStart::OnDisable() {
    if (auto* hub = Actions::GameFlowActions::Instance())
        hub->onLevelStarted.Remove(this, &DisableOnLevelStart::Disable);
}

void DisableOnLevelStart::Disable() {
    Object().SetActive(false);
}

}  // namespace Reusable::Utils
