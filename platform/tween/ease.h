#pragma once

#include <string_view>

namespace platform::tween {

/// Easing curves by their standard names. Each maps linear progress in [0, 1] to eased
/// progress with Ease(0) = 0 and Ease(1) = 1; Back and Elastic overshoot in between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Number of easings in Ease, for loops over all of them.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// Eased progress for linear progress `t` (not clamped; the curves are meant for [0, 1]).
float EaseValue(Ease ease, float t);

/// The standard name of an easing ("OutBack").
std::string_view EaseName(Ease ease);

/// Reads an easing name as designers write it in tuning data: "OutBack", "outBack",
/// "easeOutBack", "out-back" and "out_back" all name Ease::OutBack. Returns false (and leaves
/// `out` alone) for an unknown name.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace platform::tween
