#pragma once

#include <string>
#include <string_view>

#include "platform/core/block_allocator.h"
#include "platform/ui/graphic.h"

namespace platform {

/// Horizontal placement of text inside its rectangle.
enum class HorizontalAlignment { Left, Center, Right };
/// Vertical placement of text inside its rectangle.
enum class VerticalAlignment { Top, Middle, Bottom };

/// Characters of a shown text, in the engine's block storage: popups and counters set texts all
/// through play, and many ("+0.25 Fire Range") are longer than a std::string keeps in place, so
/// they reuse freed blocks instead of going to the system allocator.
using TextString = std::basic_string<char, std::char_traits<char>, BlockStl<char>>;

/// A UI text on a screen or world-space canvas.
class Text : public Graphic {
public:
    /// The string shown; the view is valid until the text is next set.
    std::string_view text() const { return text_; }
    /// Copies `text` in; it may be a view of this text's own characters.
    void SetText(std::string_view text) { text_.assign(text.data(), text.size()); }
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
    TextString text_;
    float fontSize_ = 36.0f;
    HorizontalAlignment horizontal_ = HorizontalAlignment::Center;
    VerticalAlignment vertical_ = VerticalAlignment::Middle;
};

}  // namespace platform
