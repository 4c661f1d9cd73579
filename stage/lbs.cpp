#include "stage/lbs.h"

#include <algorithm>
#include <cmath>

#include "economy/number_format.h"

float LiquidFillLevel(float part, float whole) {
    float fraction = whole != 0.0f ? part / whole : 0.0f;
    if (!(fraction > 0.0f)) fraction = 0.0f;  // negative and not-a-number read as empty
    fraction = std::min(fraction, 1.0f);
    return fraction * 0.9f + 0.05f;
}

std::string LbsText(float lbs, const char* suffix) {
    // The shared format never shows "-0.0", so a count that ends a hair below zero reads "0.0".
    return NumberFormat::OneDecimal(lbs) + suffix;
}
