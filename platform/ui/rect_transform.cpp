/*
 * Computes an element's rectangle by climbing to the nearest canvas and placing each level inside
 * its parent's frame on the way back down. Layout rectangles stay unscaled, while origin and scale
 * gather the scaling of the chain; CanvasRect applies them, and ScreenRect then converts to
 * pixels.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {

UiLayoutFrame FrameOf(const SceneObject& object) {
    const RectTransform* rt = object.GetComponent<RectTransform>();
    // The canvas ends the climb, so transforms above it have no effect on the layout.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return CanvasRootFrame(*canvas, rt);
    const Transform* parentTransform = object.transform().parent();
    UiLayoutFrame parent;
    if (parentTransform) parent = FrameOf(parentTransform->Object());
    if (!rt) return parent;
    const glm::vec3 s = object.transform().localScale();
    return PlaceInFrame(parent, *rt, glm::vec2(s.x, s.y));
}

}  // namespace

UiRect UiLayoutFrame::CanvasRect() const {
    const glm::vec2 a = ToCanvas(rect.min);
    const glm::vec2 b = ToCanvas(rect.max);
    // A mirrored (negative) scale swaps the corners.
    return {glm::min(a, b), glm::max(a, b)};
}

UiLayoutFrame CanvasRootFrame(const Canvas& canvas, const RectTransform* own) {
    UiLayoutFrame root;
    if (canvas.renderMode() == RenderMode::ScreenSpaceOverlay || !own) {
        root.rect = {glm::vec2(0.0f), canvas.canvasSize()};
        return root;
    }
    // A world-space canvas is a panel of its own size around its pivot.
    const glm::vec2 size = own->sizeDelta();
    // Layout zero lies at the pivot: width 200 with pivot 0.25 spans -50 to 150.
    root.rect = {-size * own->pivot(), size * (glm::vec2(1.0f) - own->pivot())};
    return root;
}

UiLayoutFrame PlaceInFrame(const UiLayoutFrame& parent, const RectTransform& rt, glm::vec2 scale) {
    const glm::vec2 parentSize = parent.rect.size();
    const glm::vec2 aMin = parent.rect.min + rt.anchorMin() * parentSize;
    const glm::vec2 aMax = parent.rect.min + rt.anchorMax() * parentSize;
    const glm::vec2 size = (aMax - aMin) + rt.sizeDelta();
    // For a parent spanning 0 to 1000, anchors 0 and 1, sizeDelta -100 and pivot 0.5, size is 900
    // and pivotPos 500, so the rectangle spans 50 to 950.
    const glm::vec2 pivotPos = aMin + (aMax - aMin) * rt.pivot() + rt.anchoredPosition();
    UiLayoutFrame f;
    f.rect = {pivotPos - size * rt.pivot(), pivotPos + size * (glm::vec2(1.0f) - rt.pivot())};
    // Scaling about the pivot: layout point q lands at pivot + (q - pivot) * scale.
    f.origin = parent.origin + parent.scale * (pivotPos - pivotPos * scale);
    // Under an unscaled parent, pivotPos 500 and scale 0.5 give origin 250, so the pivot stays at
    // 250 + 0.5 * 500 = 500.
    f.scale = parent.scale * scale;
    return f;
}

UiRect RectTransform::CanvasRect() const {
    return FrameOf(Object()).CanvasRect();
}

UiRect RectTransform::ScreenRect() const {
    UiRect r = CanvasRect();
    if (const Canvas* c = canvas()) {
        const float k = c->scaleFactor();
        r.min *= k;
        r.max *= k;
    }
    return r;
}

Canvas* RectTransform::canvas() const {
    return Object().GetComponentInParent<Canvas>();
}

}  // namespace platform
