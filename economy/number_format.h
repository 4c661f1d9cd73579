#pragma once

#include <string>

// Every number the game shows goes through these functions, so doors, tubes, end objects,
// popups and the money texts all read the same way.
//
// Rounding rule: every format rounds the exact value of the 32-bit float to the nearest shown
// digit, and a value exactly halfway between two shown numbers goes away from zero (0.125 in
// two decimals shows 0.13, -2.5 with no decimals shows -3), as players read prices. A result that
// rounds to zero carries no minus sign. Not-a-number shows "NaN" and infinities "Infinity" /
// "-Infinity". The decimal separator is always ".", with no digit grouping.
namespace NumberFormat {

/// The "general" form: plain decimal with up to 7 significant digits and no trailing zeros
/// (1500 -> "1500", 2.5 -> "2.5", 0.125 -> "0.125", 16777217 -> "16777220"); never exponents.
std::string General(float value);

/// Fixed point with exactly `decimals` decimals (0 to 9); the "F1", "F2", "0.0" and "0" patterns.
std::string Fixed(float value, int decimals);

/// The "F1" pattern: exactly one decimal (1.5, 1000.0).
std::string F1(float value);

/// The "F2" pattern: exactly two decimals (0.50, 2.50).
std::string F2(float value);

/// The "0.0" pattern: at least one integer digit and exactly one decimal (0.5, 12.0).
std::string OneDecimal(float value);

/// The "0" pattern: the value rounded to a plain integer (-3, 12).
std::string WholeNumber(float value);

/// A plain decimal integer without grouping (prices and levels: 150, -2).
std::string Integer(long long value);

/// The "+0" rule of the gates: "+" before zero and positive integers, a negative keeps its own
/// minus sign (+0, +3, -2).
std::string PlusInteger(long long value);

/// The doors' rule: "0.0" preceded by "+" when the value is greater than zero and by nothing
/// otherwise (+2.5, 0.0, -1.5).
std::string PlusOneDecimal(float value);

}  // namespace NumberFormat
