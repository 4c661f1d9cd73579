#pragma once

#include <vector>

namespace platform::tween {

/// One key of a designer curve: a value at a time, with the slopes on either side of it.
struct Keyframe {
    /// Curve time of the key.
    float time = 0.0f;
    /// Value of the curve at the key.
    float value = 0.0f;
    /// Slope arriving at the key (value per unit of time); infinite makes the segment a step.
    float inTangent = 0.0f;
    /// Slope leaving the key (value per unit of time); infinite makes the segment a step.
    float outTangent = 0.0f;
};

/// A designer-drawn curve: keys joined by cubic Hermite segments. Before the first key and after
/// the last one the curve holds the end value (constant extrapolation); an empty curve is 0.
class AnimationCurve {
public:
    /// An empty curve (evaluates to 0 everywhere).
    AnimationCurve() = default;
    /// A curve through the given keys, sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (time0, value0) to (time1, value1), flat outside.
    static AnimationCurve Linear(float time0, float value0, float time1, float value1);
    /// A flat curve at `value` over [time0, time1].
    static AnimationCurve Constant(float time0, float time1, float value);

    /// Value of the curve at `time`.
    float Evaluate(float time) const;

    /// Adds a key, keeping the keys sorted by time; returns its index.
    int AddKey(const Keyframe& key);
    /// Adds a key with flat tangents; returns its index.
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    /// The keys, sorted by time.
    const std::vector<Keyframe>& keys() const { return keys_; }
    /// Number of keys.
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace platform::tween
