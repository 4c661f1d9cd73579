#include "stage/lbs.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

float LiquidFillLevel(float part, float whole) {
    float fraction = whole != 0.0f ? part / whole : 0.0f;
    if (!(fraction > 0.0f)) fraction = 0.0f;  // negative and not-a-number read as empty
    fraction = std::min(fraction, 1.0f);
    return fraction * 0.9f + 0.05f;
}

std::string LbsText(float lbs, const char* suffix) {
    // Pouring counts down in float steps and may end a hair below zero.
    float shown = std::round(lbs * 10.0f) / 10.0f;
    if (shown == 0.0f) shown = 0.0f;
    return fmt::format("{:.1f}{}", shown, suffix);
}
