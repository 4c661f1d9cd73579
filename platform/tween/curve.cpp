/*
 * Keeps a time-sorted list of keys and samples it by binary search. The constructor and AddKey
 * both preserve the sort, which Evaluate relies on to find the two keys around a time. Linear and
 * Constant build two-key curves through that same constructor.
 */
#include "platform/tween/curve.h"

#include <algorithm>
#include <cmath>

namespace platform::tween {

// The sort is stable, so keys that share a time keep their given order, and the last of them
// starts the next segment.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float time0, float value0, float time1, float value1) {
    const float span = time1 - time0;
    // Two keys at one time have no slope, so 0 avoids dividing by zero.
    const float slope = span != 0.0f ? (value1 - value0) / span : 0.0f;
    return AnimationCurve({{time0, value0, 0.0f, slope}, {time1, value1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float time0, float time1, float value) {
    return AnimationCurve({{time0, value, 0.0f, 0.0f}, {time1, value, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    // Insertion may reallocate, so the index is taken from the returned iterator afterwards.
    const auto inserted = keys_.insert(at, key);
    return static_cast<int>(inserted - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // These two early returns leave only times strictly inside the curve, so the search below has
    // a key on both sides.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    // An infinite tangent on either side makes the segment a step that holds the left value.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time while s runs from 0 to 1, hence the factor span. Linear(0, 0,
    // 2, 10) at 0.5 gives 1.40625 + 1.5625 - 0.46875 = 2.5.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace platform::tween
