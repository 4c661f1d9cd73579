#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

/// Base of the visible UI elements (texts and images): a tint colour and whether the element
/// takes pointer presses.
class Graphic : public Component {
public:
    /// Tint colour, RGBA in [0, 1].
    glm::vec4 color() const { return color_; }
    void SetColor(glm::vec4 c) { color_ = c; }
    /// Alpha of the tint colour.
    float alpha() const { return color_.a; }
    /// Sets only the alpha, keeping the colour channels.
    void SetAlpha(float a) { color_.a = a; }
    /// Whether the element catches presses; a button whose own image does not catch them
    /// cannot be pressed.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

private:
    glm::vec4 color_{1.0f};
    bool raycastTarget_ = true;
};

}  // namespace platform
