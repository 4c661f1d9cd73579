#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace platform {

class Graphic;

/// Floating feedback at a world position: shows a number or a text (or the template's own
/// content), rises, fades out over its lifetime and then destroys its own object. Its text
/// goes into the first Text at or below its object, and the fade multiplies the alpha of
/// every Graphic there. Motion runs in game time, eased out: the popup has risen
/// riseDistance after its lifetime, and it fades during the last fadeFraction of it.
class NumberPopup : public Component {
public:
    /// Turns a number into the text shown (the caller's pattern, e.g. "0.0" plus " $").
    using NumberFormat = std::function<std::string(float)>;

    /// Shows a text (copied in; it may be a view of the text shown now).
    void SetText(std::string_view text);
    /// Shows a number in the general short form (12.5, 3, 0.25).
    void SetNumber(float value);
    /// Shows a number through the caller's format function.
    void SetNumber(float value, const NumberFormat& format);
    /// The text shown ("" while the template's own content is shown).
    std::string_view text() const { return text_; }
    /// The number last given, if any.
    float number() const { return number_; }

    /// Seconds from spawn to removal (1 by default).
    float lifetime() const { return lifetime_; }
    void SetLifetime(float seconds) { lifetime_ = seconds; }
    /// World units risen over the lifetime (1.5 by default).
    float riseDistance() const { return riseDistance_; }
    void SetRiseDistance(float units) { riseDistance_ = units; }
    /// Part of the lifetime, at its end, during which the popup fades (0.5 by default).
    float fadeFraction() const { return fadeFraction_; }
    void SetFadeFraction(float f) { fadeFraction_ = f; }

    /// Seconds since the popup started moving.
    float age() const { return age_; }
    /// Current opacity factor in [0, 1].
    float opacity() const { return opacity_; }
    /// World position it rises from.
    glm::vec3 startPosition() const { return start_; }

    /// Takes the start position and the alphas of its graphics.
    void OnCreate() override;
    /// Rises, fades, and removes the object once the lifetime is over.
    void OnUpdate() override;

private:
    void ApplyText();
    void Apply();

    // In the block allocator, like the text it fills in.
    TextString text_;
    float number_ = 0.0f;
    float lifetime_ = 1.0f;
    float riseDistance_ = 1.5f;
    float fadeFraction_ = 0.5f;
    float age_ = 0.0f;
    float opacity_ = 1.0f;
    glm::vec3 start_{0.0f};
    bool hasText_ = false;
    // In the block allocator: popups come and go all through play.
    BlockVector<Handle<Graphic>> graphics_;
    BlockVector<float> baseAlphas_;
};

}  // namespace platform
