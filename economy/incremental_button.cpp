/*
 * Forwards clicks on an upgrade button to its manager, together with the item index the button
 * stands for.
 */
#include "economy/incremental_button.h"

#include "economy/incremental_manager.h"
#include "platform/ui/button.h"

void IncrementalButton::OnClick() {
    // Without a live manager a click does nothing.
    if (IncrementalManager* manager = _incrementalManager.Get()) manager->ButtonFunction(index);
}

void IncrementalButton::SetIncrementalManager(IncrementalManager* manager) {
    _incrementalManager = manager;
}

// Bound only while enabled, so a button switched off with its panel buys nothing.
void IncrementalButton::OnEnable() {
    if (auto* button = Object().GetComponent<platform::Button>()) {
        button->onClick.Add(this, &IncrementalButton::OnClick);
    }
}

void IncrementalButton::OnDisable() {
    if (auto* button = Object().GetComponent<platform::Button>()) {
        // Must name the same object and method as OnEnable, or the callback would stay bound.
        button->onClick.Remove(this, &IncrementalButton::OnClick);
    }
}
