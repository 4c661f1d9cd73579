#pragma once

#include <string>
#include <utility>

#include "platform/ui/graphic.h"

namespace platform {

/// How an image is drawn: whole, nine-sliced, or partly by its fill amount.
enum class ImageType { Simple, Sliced, Filled };
/// Direction in which a filled image fills.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// A UI image: a sprite by name, tinted, optionally filled only partly (progress bars).
class Image : public Graphic {
public:
    /// Name of the sprite drawn ("" draws a plain tinted rectangle).
    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string name) { sprite_ = std::move(name); }
    /// Simple, sliced or filled.
    ImageType type() const { return type_; }
    void SetType(ImageType t) { type_ = t; }
    /// Fill direction of a filled image.
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    /// Shown fraction in [0, 1].
    float fillAmount() const { return fillAmount_; }
    /// Sets the fill, clamped to [0, 1]; a NaN (an empty ratio) reads as 0.
    void SetFillAmount(float amount);

private:
    std::string sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0f;
};

}  // namespace platform
