#pragma once

#include <glm/glm.hpp>

#include "platform/core/action.h"
#include "platform/core/component.h"

namespace platform {

/// A full-screen input element: it gets every pointer press that no button takes, and
/// delivers it to the game as callbacks with the pointer position in screen pixels (origin
/// bottom left). A release is delivered unless the press went to a button.
class TouchSurface : public Component {
public:
    /// Raised when the pointer goes down on the surface.
    Action<glm::vec2> onPointerDown;
    /// Raised when the pointer goes up after a press that the surface took.
    Action<glm::vec2> onPointerUp;
    /// Raised in each frame the held pointer moved after a press that the surface took.
    Action<glm::vec2> onPointerDrag;

    /// True between a press that the surface took and its release.
    bool pressed() const { return pressed_; }

    /// Starts receiving presses.
    void OnEnable() override;
    /// Stops receiving presses and forgets a held one.
    void OnDisable() override;

    /// UiSystem: delivers a press.
    void DeliverDown(glm::vec2 position);
    /// UiSystem: delivers a release.
    void DeliverUp(glm::vec2 position);
    /// UiSystem: delivers a move of the held pointer.
    void DeliverDrag(glm::vec2 position);

private:
    bool pressed_ = false;
};

}  // namespace platform
