/*
 * Turns linear progress into eased progress, and converts between easing kinds and their names.
 * EaseValue picks a formula by kind, using the helpers for the longer ones, and keeps no state
 * between calls. EaseName and ParseEase share one name table indexed by the enum's numeric value,
 * so table and enum must stay in the same order.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace platform::tween {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal steepness. Since 7.5625 is 2.75 squared, the first reaches 1 at t =
// 1/2.75; the later ones dip to 0.75, 0.9375 and 0.984375 and return to 1. For t = 0.5 the second
// applies: the shifted t is -0.125/2.75, giving 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic and exponential curves only approach their ends, so the ends are pinned exactly.
float InElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The power grows from about 0.001 to 1 while the sine completes a cycle every 0.3 of t, so
    // the swings widen and pass below 0 on the way. At t = 1 the sine is -1, which meets the
    // pinned end.
    return -std::pow(2.0f, 10.0f * t - 10.0f) *
           std::sin((t * 10.0f - 10.75f) * (2.0f * kPi / 3.0f));
}

float OutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // InElastic turned around: the swings start wide and die out around 1, so results can exceed
    // 1.
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
}

float InOutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // With this period and the 11.125 phase, both halves give 0.5 at t = 0.5, so the join has no
    // jump.
    constexpr float c = 2.0f * kPi / 4.5f;
    if (t < 0.5f)
        return -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f;
    return std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) / 2.0f + 1.0f;
}

float InExpo(float t) {
    // Without the pin, t = 0 would give 2^-10, about 0.001, and a tween would start with a small
    // jump.
    return t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : std::pow(2.0f, 10.0f * t - 10.0f));
}
float OutExpo(float t) {
    return t >= 1.0f ? 1.0f : (t <= 0.0f ? 0.0f : 1.0f - std::pow(2.0f, -10.0f * t));
}

float InOutExpo(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                    : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
}

// Power curves: In is t^n, Out mirrors it, InOut joins both halves.
float InPow(float t, int n) {
    return std::pow(t, static_cast<float>(n));
}
float OutPow(float t, int n) {
    return 1.0f - std::pow(1.0f - t, static_cast<float>(n));
}
float InOutPow(float t, int n) {
    const float p = static_cast<float>(n);
    // The factor 2^(n-1) makes the first half end at 0.5, where the second begins. With n = 2, t =
    // 0.25 gives 0.125 and t = 0.75 gives 0.875.
    return t < 0.5f ? std::pow(2.0f, p - 1.0f) * std::pow(t, p)
                    : 1.0f - std::pow(-2.0f * t + 2.0f, p) / 2.0f;
}

// Overshoots at both ends: t = 0.25 gives about -0.1, and t = 0.75 about 1.1. The halves meet at
// 0.5.
float InOutBack(float t) {
    if (t < 0.5f)
        return (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f;
    const float u = 2.0f * t - 2.0f;
    return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
}

float InCirc(float t) {
    // The clamp to 0 keeps sqrt from returning NaN when t lies beyond 1.
    return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
}
float OutCirc(float t) {
    return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
}
float InOutCirc(float t) {
    return t < 0.5f
               ? (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t))) / 2.0f
               : (std::sqrt(std::max(0.0f, 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f))) + 1.0f) / 2.0f;
}

// Position is the enum value, so a new easing needs its name at the matching index.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce"};

// Lower-case letters only, so "easeOutBack", "out-back" and "OUT_BACK" compare alike.
std::string Squash(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            // The casts matter because the cctype functions are undefined for negative char
            // values.
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

}  // namespace

// Progress is not clamped here: Linear, for one, passes t through unchanged, while the exponential
// and elastic kinds pin it to 0 and 1.
float EaseValue(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return OutExpo(t);
        case Ease::InOutExpo:
            return InOutExpo(t);
        case Ease::InCirc:
            return InCirc(t);
        case Ease::OutCirc:
            return OutCirc(t);
        case Ease::InOutCirc:
            return InOutCirc(t);
        case Ease::InBack:
            // The subtracted square wins early, so the value first goes negative: t = 0.5 gives
            // about -0.088. OutBack mirrors this and rises above 1.
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return InOutBack(t);
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return OutElastic(t);
        case Ease::InOutElastic:
            return InOutElastic(t);
        case Ease::InBounce:
            // Running the bounce backwards and upside down puts the small hops at the start.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height; t = 0.25 gives (1 -
            // 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // A value that matches no case eases linearly, in line with the "Linear" that EaseName gives
    // for an index outside the table.
    return t;
}

std::string_view EaseName(Ease ease) {
    const int i = static_cast<int>(ease);
    return (i >= 0 && i < kEaseCount) ? kNames[static_cast<std::size_t>(i)] : "Linear";
}

bool ParseEase(std::string_view name, Ease& out) {
    std::string key = Squash(name);
    // "easeOutBack" becomes "outback", the squashed form of the table's "OutBack". A bare "ease"
    // is left whole and matches no name.
    if (key.rfind("ease", 0) == 0 && key.size() > 4) key.erase(0, 4);
    for (int i = 0; i < kEaseCount; ++i) {
        if (Squash(kNames[static_cast<std::size_t>(i)]) == key) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    // On failure `out` keeps what the caller put there, so a default set beforehand survives.
    return false;
}

}  // namespace platform::tween
