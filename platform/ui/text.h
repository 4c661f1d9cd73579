#pragma once

#include <string>
#include <utility>

#include "platform/ui/graphic.h"

namespace platform {

/// Horizontal placement of text inside its rectangle.
enum class HorizontalAlignment { Left, Center, Right };
/// Vertical placement of text inside its rectangle.
enum class VerticalAlignment { Top, Middle, Bottom };

/// A UI text on a screen or world-space canvas.
class Text : public Graphic {
public:
    /// The string shown.
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    /// Font size in canvas units.
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    /// Horizontal alignment.
    HorizontalAlignment horizontalAlignment() const { return horizontal_; }
    void SetHorizontalAlignment(HorizontalAlignment a) { horizontal_ = a; }
    /// Vertical alignment.
    VerticalAlignment verticalAlignment() const { return vertical_; }
    void SetVerticalAlignment(VerticalAlignment a) { vertical_ = a; }

private:
    std::string text_;
    float fontSize_ = 36.0f;
    HorizontalAlignment horizontal_ = HorizontalAlignment::Center;
    VerticalAlignment vertical_ = VerticalAlignment::Middle;
};

}  // namespace platform
