/*
 * Derives the pixel scale and canvas size from the current screen on every call, and registers the
 * canvas with UiSystem while enabled.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace platform {

float Canvas::scaleFactor() const {
    if (renderMode_ == RenderMode::WorldSpace) return 1.0f;
    const glm::vec2 screen = engine().input().screenSize();
    // A zero size would turn the logarithms infinite, and canvasSize could then divide by zero.
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution_.x <= 0 ||
        referenceResolution_.y <= 0) {
        return 1.0f;
    }
    // Blending in log space keeps 0.5 neutral between a wider and a taller screen.
    const float logW = std::log2(screen.x / referenceResolution_.x);
    const float logH = std::log2(screen.y / referenceResolution_.y);
    // At match 0.5, width ratio 2 and height ratio 0.5 give logs 1 and -1, so the factor is 1.
    return std::exp2(logW + (logH - logW) * match_);
}

glm::vec2 Canvas::canvasSize() const {
    if (renderMode_ == RenderMode::WorldSpace) return referenceResolution_;
    return engine().input().screenSize() / scaleFactor();
}

void Canvas::OnEnable() {
    engine().GetOrAddSystem<UiSystem>().Register(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = engine().GetSystem<UiSystem>()) ui->Unregister(*this);
}

}  // namespace platform
