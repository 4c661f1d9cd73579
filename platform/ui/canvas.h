#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

/// Where a canvas draws: over the whole screen in pixels, or as a flat panel in the world.
enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

/// Root of a tree of UI elements. Screen-overlay canvases lay their elements out in canvas
/// units that a reference-resolution scaler maps to screen pixels, and take pointer presses;
/// world-space canvases (health numbers, popups) are placed by their transform and take none.
/// Canvases with a higher sort order draw, and take presses, above lower ones.
class Canvas : public Component {
public:
    /// Screen overlay or world space.
    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    /// Draw and press order among canvases; higher is on top.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    /// Screen size, in canvas units, that the layout was made for (portrait 1080x1920).
    glm::vec2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(glm::vec2 size) { referenceResolution_ = size; }
    /// 0 scales by the width ratio, 1 by the height ratio, values between blend the two.
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match) { match_ = match; }

    /// Pixels per canvas unit on the current screen (1 for world-space canvases).
    float scaleFactor() const;
    /// Size of the whole canvas in canvas units (the screen size divided by the scale factor).
    glm::vec2 canvasSize() const;

    /// Joins press routing.
    void OnEnable() override;
    /// Leaves press routing.
    void OnDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    glm::vec2 referenceResolution_{1080.0f, 1920.0f};
    float match_ = 0.5f;
};

}  // namespace platform
