#pragma once

#include <glm/glm.hpp>

#include "platform/core/action.h"
#include "platform/core/component.h"

namespace platform {

/// A UI slider: a value kept within [minValue, maxValue] (progress bars).
class Slider : public Component {
public:
    /// Raised with the new value whenever SetValue changes it.
    Action<float> onValueChanged;

    /// Lower end of the range (0 by default).
    float minValue() const { return min_; }
    /// Sets the lower end and re-clamps the value.
    void SetMinValue(float v);
    /// Upper end of the range (1 by default).
    float maxValue() const { return max_; }
    /// Sets the upper end and re-clamps the value.
    void SetMaxValue(float v);
    /// Whether the value is rounded to whole numbers.
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    /// Whether the player may drag the handle (the value can always be set from code).
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }

    /// Colour of the filled part of the track.
    glm::vec4 fillColor() const { return fillColor_; }
    void SetFillColor(const glm::vec4& c) { fillColor_ = c; }
    /// Colour of the whole track behind the fill.
    glm::vec4 backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const glm::vec4& c) { backgroundColor_ = c; }

    /// The current value, always within the range.
    float value() const { return value_; }
    /// Sets the value, clamped to the range; raises onValueChanged when it changed.
    void SetValue(float v);
    /// Sets the value, clamped, without raising onValueChanged.
    void SetValueWithoutNotify(float v);
    /// Position of the value in the range as a fraction in [0, 1] (0 for an empty range).
    float normalizedValue() const;
    /// Sets the value from a fraction of the range.
    void SetNormalizedValue(float t);

private:
    float Clamped(float v) const;
    void Reclamp();

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
    glm::vec4 fillColor_{0.35f, 0.8f, 0.4f, 1.0f};
    glm::vec4 backgroundColor_{0.0f, 0.0f, 0.0f, 0.35f};
};

}  // namespace platform
