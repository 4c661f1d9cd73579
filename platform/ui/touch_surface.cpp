/*
 * Receives pointer events from UiSystem while enabled and passes them to listeners, updating
 * pressed_ first so they see the new state.
 */
#include "platform/ui/touch_surface.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace platform {

void TouchSurface::OnEnable() {
    engine().GetOrAddSystem<UiSystem>().Register(*this);
}

void TouchSurface::OnDisable() {
    pressed_ = false;
    if (UiSystem* ui = engine().GetSystem<UiSystem>()) ui->Unregister(*this);
}

void TouchSurface::DeliverDown(glm::vec2 position) {
    pressed_ = true;
    onPointerDown.Invoke(position);
}

void TouchSurface::DeliverUp(glm::vec2 position) {
    pressed_ = false;
    onPointerUp.Invoke(position);
}

void TouchSurface::DeliverDrag(glm::vec2 position) {
    // A surface enabled in the middle of a press has pressed_ false and gets no drags.
    if (pressed_) onPointerDrag.Invoke(position);
}

}  // namespace platform
