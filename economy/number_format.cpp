#include "economy/number_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace NumberFormat {
namespace {

constexpr int kGeneralDigits = 7;
constexpr int kMaxDecimals = 9;

// The magnitude of a float as its exact decimal digits, the point after `intLen` of them.
// A float has at most 39 integer and 149 fraction digits.
struct Digits {
    std::array<char, 200> d{};
    int len = 0;
    int intLen = 0;
};

// Number of fraction digits that the exact decimal form of `magnitude` needs.
int ExactFractionDigits(float magnitude) {
    if (magnitude == 0.0f) return 0;
    int exponent = 0;
    const float mantissa = std::frexp(magnitude, &exponent);
    const auto bits = static_cast<std::uint32_t>(std::ldexp(mantissa, 24));
    const int lowest = exponent - 24 + std::countr_zero(bits);
    return lowest < 0 ? -lowest : 0;
}

// Exact digits of |value|: printed with as many decimals as the float holds, so fmt never has
// to round (its own rounding sends exact halves to even, which is not the rule we show).
Digits ExactDigits(float value) {
    const float magnitude = std::fabs(value);
    std::array<char, 200> text{};
    const auto out =
        fmt::format_to_n(text.data(), text.size(), "{:.{}f}", static_cast<double>(magnitude),
                         ExactFractionDigits(magnitude));
    Digits digits;
    const auto count = static_cast<int>(std::min(out.size, text.size()));
    for (int i = 0; i < count; ++i) {
        if (text[i] == '.') {
            digits.intLen = digits.len;
        } else {
            digits.d[digits.len++] = text[i];
        }
    }
    if (digits.intLen == 0) digits.intLen = digits.len;
    return digits;
}

// Keeps the first `keep` digits, rounding half away from zero on the exact digits: the first
// dropped digit being 5 or more means the rest is at least half a unit. A carry out of the
// first digit adds a new leading 1.
void RoundTo(Digits& digits, int keep) {
    if (keep >= digits.len) return;
    const bool up = digits.d[keep] >= '5';
    digits.len = keep;
    if (!up) return;
    int i = keep - 1;
    for (; i >= 0; --i) {
        if (digits.d[i] != '9') {
            ++digits.d[i];
            break;
        }
        digits.d[i] = '0';
    }
    if (i < 0) {
        std::copy_backward(digits.d.begin(), digits.d.begin() + digits.len,
                           digits.d.begin() + digits.len + 1);
        digits.d[0] = '1';
        ++digits.len;
        ++digits.intLen;
    }
}

// Writes sign, integer part, and `decimals` fraction digits (missing ones read as 0).
std::string Compose(bool negative, const Digits& digits, int decimals) {
    std::string out;
    const bool zero = std::all_of(digits.d.begin(), digits.d.begin() + digits.len,
                                  [](char c) { return c == '0'; });
    if (negative && !zero) out.push_back('-');
    int start = 0;
    while (start < digits.intLen - 1 && digits.d[start] == '0') ++start;
    for (int i = start; i < digits.intLen; ++i) out.push_back(i < digits.len ? digits.d[i] : '0');
    if (decimals > 0) out.push_back('.');
    for (int i = 0; i < decimals; ++i) {
        const int at = digits.intLen + i;
        out.push_back(at < digits.len ? digits.d[at] : '0');
    }
    return out;
}

// Text for not-a-number and the infinities, or empty for finite values.
std::string NonFinite(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return {};
}

}  // namespace

std::string General(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    Digits digits = ExactDigits(value);
    int first = 0;
    while (first < digits.len && digits.d[first] == '0') ++first;
    if (first == digits.len) return "0";
    RoundTo(digits, first + kGeneralDigits);
    // Trailing zeros of the fraction go; integer places past the kept digits read as 0.
    int decimals = std::max(0, digits.len - digits.intLen);
    while (decimals > 0 && digits.d[digits.intLen + decimals - 1] == '0') --decimals;
    return Compose(std::signbit(value), digits, decimals);
}

std::string Fixed(float value, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    Digits digits = ExactDigits(value);
    RoundTo(digits, digits.intLen + decimals);
    return Compose(std::signbit(value), digits, decimals);
}

std::string F1(float value) {
    return Fixed(value, 1);
}

std::string F2(float value) {
    return Fixed(value, 2);
}

std::string OneDecimal(float value) {
    return Fixed(value, 1);
}

std::string WholeNumber(float value) {
    return Fixed(value, 0);
}

std::string Integer(long long value) {
    return fmt::format("{}", value);
}

std::string PlusInteger(long long value) {
    return value >= 0 ? fmt::format("+{}", value) : fmt::format("{}", value);
}

std::string PlusOneDecimal(float value) {
    return value > 0.0f ? "+" + OneDecimal(value) : OneDecimal(value);
}

}  // namespace NumberFormat
