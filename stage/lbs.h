#pragma once

#include <string>

/// Fill level of a stage liquid for `part` of `whole`: the fraction clamped to 0..1 (0 when the
/// whole is 0), mapped to 0.05..0.95 so a liquid never looks fully empty or fully full.
float LiquidFillLevel(float part, float whole);

/// An lbs amount with one decimal followed by `suffix` ("7.5 lbs."); a value that rounds to
/// zero reads "0.0", never "-0.0".
std::string LbsText(float lbs, const char* suffix);
