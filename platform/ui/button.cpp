/*
 * Pressed state is read from UiSystem, false when there is none, while Click checks pressability
 * before raising onClick.
 */
#include "platform/ui/button.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace platform {

bool Button::isPressed() const {
    const UiSystem* ui = engine().GetSystem<UiSystem>();
    return ui && ui->pressedButton() == this;
}

bool Button::Click() {
    if (!IsPressable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace platform
