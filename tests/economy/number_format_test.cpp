#include "economy/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct FormatCase {
    float value;
    const char* expected;
};

TEST(NumberFormatGeneral, SevenSignificantDigitsWithoutTrailingZeros) {
    const FormatCase cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {1500.0f, "1500"},
        {2.5f, "2.5"},
        {0.125f, "0.125"},
        {0.5f, "0.5"},
        {999.0f, "999"},
        {-5.0f, "-5"},
        {0.1f, "0.1"},              // 0.100000001490116... read back to 7 digits
        {1.234f, "1.234"},          // 1.23399996757507...
        {123456.7f, "123456.7"},    // 123456.703125
        {16777216.0f, "16777220"},  // 7 significant digits, plain decimal, no exponent
        {16777217.0f, "16777220"},  // the float already lost the units digit
        {1e10f, "10000000000"},
        {1e-5f, "0.00001"},  // 9.99999974737875e-06 rounds up to 1e-05
        {9999999.0f, "9999999"},
        {99999995.0f, "99999990"},   // the float is 99999992: its 8th digit is 2, stays
        {0.99999994f, "0.9999999"},  // 0.99999994039...: the dropped digit is 4
        {999999.97f, "1000000"},     // the float is exactly 1000000
        {0.01f, "0.01"},             // 0.00999999977...: the carry runs through every digit
        {1e11f, "100000000000"},     // 99999997952
        {-1234.5f, "-1234.5"},
        {3.4028235e38f, "340282300000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::General(c.value), c.expected) << "value " << c.value;
    }
}

TEST(NumberFormatGeneral, ExactHalfAtTheSeventhDigitGoesAwayFromZero) {
    // 1048576.5 is exact in binary: a true half at the 8th digit, which fmt would send to even.
    EXPECT_EQ(NumberFormat::General(1048576.5f), "1048577");
    EXPECT_EQ(NumberFormat::General(-1048576.5f), "-1048577");
    // 2097152.25 -> 7 digits "2097152", the dropped digit is 2 (below a half).
    EXPECT_EQ(NumberFormat::General(2097152.25f), "2097152");
}

TEST(NumberFormatFixed, PatternsRoundHalvesAwayFromZero) {
    struct FixedCase {
        float value;
        int decimals;
        const char* expected;
    };
    // Each half below is exact in binary, where plain fmt would round to even.
    const FixedCase cases[] = {
        {0.125f, 2, "0.13"},
        {0.375f, 2, "0.38"},
        {-0.125f, 2, "-0.13"},
        {2.5f, 0, "3"},
        {0.5f, 0, "1"},
        {1.5f, 0, "2"},
        {-2.5f, 0, "-3"},
        {0.25f, 1, "0.3"},
        {0.75f, 1, "0.8"},
        {-0.25f, 1, "-0.3"},
        {0.5f, 2, "0.50"},
        {50.0f, 1, "50.0"},
        {999.96f, 1, "1000.0"},
        {9.96f, 1, "10.0"},
        {0.0f, 1, "0.0"},
        {-0.04f, 1, "0.0"},
        {-0.0f, 2, "0.00"},
        {12.0f, 1, "12.0"},
        {0.35f, 1, "0.3"},                      // 0.3499999940...
        {2.675f, 2, "2.67"},                    // 2.67499995...: a near-half below stays down
        {1.005f, 2, "1.00"},                    // 1.00499999...
        {1e20f, 1, "100000002004087734272.0"},  // every integer digit of the float kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::Fixed(c.value, c.decimals), c.expected)
            << "value " << c.value << " decimals " << c.decimals;
    }
}

TEST(NumberFormatFixed, NamedPatternsMatchFixed) {
    EXPECT_EQ(NumberFormat::F1(1.25f), "1.3");
    EXPECT_EQ(NumberFormat::F2(2.5f), "2.50");
    EXPECT_EQ(NumberFormat::OneDecimal(12.5f), "12.5");
    EXPECT_EQ(NumberFormat::OneDecimal(0.05f), "0.1");  // 0.0500000007...
    EXPECT_EQ(NumberFormat::WholeNumber(-3.0f), "-3");
    EXPECT_EQ(NumberFormat::WholeNumber(11.5f), "12");
}

TEST(NumberFormatSigned, PlusRulesOfGatesAndDoors) {
    EXPECT_EQ(NumberFormat::PlusInteger(0), "+0");
    EXPECT_EQ(NumberFormat::PlusInteger(3), "+3");
    EXPECT_EQ(NumberFormat::PlusInteger(-2), "-2");
    EXPECT_EQ(NumberFormat::PlusOneDecimal(2.5f), "+2.5");
    EXPECT_EQ(NumberFormat::PlusOneDecimal(0.0f), "0.0");
    EXPECT_EQ(NumberFormat::PlusOneDecimal(-1.5f), "-1.5");
    EXPECT_EQ(NumberFormat::PlusOneDecimal(0.25f), "+0.3");
    EXPECT_EQ(NumberFormat::Integer(150), "150");
    EXPECT_EQ(NumberFormat::Integer(-2), "-2");
}

TEST(NumberFormatSpecial, NonFiniteValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(NumberFormat::General(nan), "NaN");
    EXPECT_EQ(NumberFormat::Fixed(inf, 1), "Infinity");
    EXPECT_EQ(NumberFormat::Fixed(-inf, 2), "-Infinity");
}

TEST(NumberFormatSpecial, SmallestSubnormalIsFormattedExactly) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    EXPECT_EQ(NumberFormat::Fixed(tiny, 2), "0.00");
    EXPECT_EQ(NumberFormat::Fixed(-tiny, 0), "0");
    EXPECT_EQ(NumberFormat::General(tiny), "0." + std::string(44, '0') + "1401298");
}

}  // namespace
