/*
 * Deactivates its own object when the hub raises level failed, listening from OnEnable until
 * OnDisable.
 */
#include "frame/disable_on_fail.h"

#include "frame/game_flow_actions.h"
#include "platform/core/scene_object.h"

namespace Reusable::Utils {

void DisableOnFail::OnEnable() {
    if (auto* hub = Actions::GameFlowActions::Instance())
        hub->onLevelFailed.Add(this, &DisableOnFail::Disable);
}

// Must name the same method as OnEnable, or the subscription would remain.
void DisableOnFail::OnDisable() {
    if (auto* hub = Actions::GameFlowActions::Instance())
        hub->onLevelFailed.Remove(this, &DisableOnFail::Disable);
}

void DisableOnFail::Disable() {
    Object().SetActive(false);
}

}  // namespace Reusable::Utils
