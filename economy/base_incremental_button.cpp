/*
 * Connects a button's click event to the virtual ClickAction, so a derived button only overrides
 * that method.
 */
#include "economy/base_incremental_button.h"

#include "economy/upgrade_manager.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"

namespace General::UI_Scripts {

void BaseIncrementalButton::OnStart() {
    incrementalButton = Object().GetComponent<platform::Button>();
    if (platform::Button* button = incrementalButton.Get()) {
        // Registered under `this`, the key OnDestroy uses to remove it; a callback left behind
        // would call a destroyed component.
        button->onClick.Add(this, [this] { ClickAction(); });
    }
}

void BaseIncrementalButton::OnDestroy() {
    if (platform::Button* button = incrementalButton.Get()) button->onClick.Remove(this);
}

UpgradeManager* BaseIncrementalButton::_upgradeManager() const {
    return UpgradeManager::instance();
}

}  // namespace General::UI_Scripts
