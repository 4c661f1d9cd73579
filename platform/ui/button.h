#pragma once

#include "platform/core/action.h"
#include "platform/core/component.h"

namespace platform {

/// A pressable UI element. It needs a RectTransform on its object for its press area; when
/// its object also carries an Image, that image must be a raycast target. A press lands on
/// the topmost interactable button under the pointer (UiSystem) and clicks on release over
/// the same button.
class Button : public Component {
public:
    /// Raised on every click.
    Action<> onClick;

    /// Whether presses and clicks are taken.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    /// True when the button would take a press now: interactable, active and enabled.
    bool IsPressable() const { return interactable_ && isActiveAndEnabled(); }
    /// True while the current press is held on this button (it draws pressed).
    bool isPressed() const;
    /// Clicks from code (tests, bots): raises onClick only when pressable. Returns whether
    /// it clicked.
    bool Click();

private:
    bool interactable_ = true;
};

}  // namespace platform
