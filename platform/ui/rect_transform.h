#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

class Canvas;
class RectTransform;

/// Axis-aligned rectangle, min at the bottom left (y up).
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    /// Width and height.
    glm::vec2 size() const { return max - min; }
    /// Middle point.
    glm::vec2 center() const { return (min + max) * 0.5f; }
    /// True when the point lies inside or on the border.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

/// Layout space of an element: its rectangle before its own scale, and the map from that space
/// to canvas units (canvas = origin + scale * layout). Renderers carry frames down a canvas tree
/// instead of asking each element for its rectangle, which would walk the parents again.
struct UiLayoutFrame {
    UiRect rect;
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};

    /// A point of layout space in canvas units.
    glm::vec2 ToCanvas(glm::vec2 layout) const { return origin + scale * layout; }
    /// The rectangle in canvas units (a mirrored scale swaps the corners back).
    UiRect CanvasRect() const;
};

/// The root frame of a canvas: the whole canvas for screen overlays, a panel of the canvas's own
/// RectTransform size around its pivot in world space (`own` may be null: the reference size).
UiLayoutFrame CanvasRootFrame(const Canvas& canvas, const RectTransform* own);
/// Places an element with the x and y of its local scale inside its parent's frame.
UiLayoutFrame PlaceInFrame(const UiLayoutFrame& parent, const RectTransform& rt, glm::vec2 scale);

/// Layout of a UI element inside its parent element: anchors (fractions of the parent's
/// rectangle), a pivot (fraction of its own rectangle), the pivot's offset from the anchors
/// (anchoredPosition) and the size added to the anchors' span (sizeDelta). The x and y of the
/// transform's local scale scale the element and its children about the pivot.
/// Parents without a RectTransform pass their parent's rectangle through; the nearest Canvas
/// above gives the root rectangle (the whole screen for screen-overlay canvases).
class RectTransform : public Component {
public:
    /// Lower-left anchor as a fraction of the parent rectangle.
    glm::vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 a) { anchorMin_ = a; }
    /// Upper-right anchor as a fraction of the parent rectangle.
    glm::vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 a) { anchorMax_ = a; }
    /// Pivot as a fraction of the element's own rectangle.
    glm::vec2 pivot() const { return pivot_; }
    void SetPivot(glm::vec2 p) { pivot_ = p; }
    /// Offset of the pivot from the point the anchors give, in canvas units.
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(glm::vec2 p) { anchoredPosition_ = p; }
    /// Size added to the span between the anchors, in canvas units.
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 s) { sizeDelta_ = s; }

    /// Sets both anchors to one point.
    void SetAnchors(glm::vec2 point) { anchorMin_ = anchorMax_ = point; }
    /// The element's rectangle in the units of its canvas (scales of the chain applied).
    UiRect CanvasRect() const;
    /// The element's rectangle in screen pixels (origin bottom left); meaningful on
    /// screen-overlay canvases, in canvas units on world-space ones.
    UiRect ScreenRect() const;
    /// The nearest canvas at or above this element, or nullptr.
    Canvas* canvas() const;

private:
    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};
};

}  // namespace platform
