/*
 * Setters pass values through Clamped, and range changes go through SetValue, so they can raise
 * onValueChanged too.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Slider::Clamped(float v) const {
    // A range set the wrong way round still clamps instead of misbehaving.
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    // Must come before the clamp, which would let NaN through; NaN also never equals value_, so
    // each set would notify.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Reclamp() {
    SetValue(value_);
}

void Slider::SetMinValue(float v) {
    min_ = v;
    Reclamp();
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Reclamp();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Reclamp();
}

void Slider::SetValue(float v) {
    const float next = Clamped(v);
    if (next == value_) return;
    value_ = next;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamped(v);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0.0f;
    // Also works for a reversed range: min 10, max 0 and value 4 give -6 / -10 = 0.6.
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(min_ + (max_ - min_) * t);
}

}  // namespace platform
