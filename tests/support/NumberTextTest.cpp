/*
 * Pins down how text becomes integers and doubles, and how a double is written with six decimals.
 * Parsing skips leading white space, takes the numeric start of the text and gives zero when there
 * is none; integers out of range end at the nearest limit. Tables drive most of the checks, and
 * the last test repeats a few under a locale with a decimal comma, where the results must stay the
 * same.
 */
#include "support/StringUtils.h"

#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace
{

struct IntCase
{
    std::string m_Text;
    long m_Long;
    int m_Int;
};

class StringToIntegerTest : public testing::TestWithParam<IntCase>
{
};

TEST_P(StringToIntegerTest, FollowsAtoiAndSaturates)
{
    EXPECT_EQ(StringToLong(GetParam().m_Text), GetParam().m_Long);
    EXPECT_EQ(StringToInt(GetParam().m_Text), GetParam().m_Int);
}

// The larger values need a 64-bit long. 2147483648 is one above INT_MAX, so the long keeps it
// while the int stops at 2147483647. Reading ends at the first byte that does not fit: "0x10"
// gives 0, and "+-7" gives 0 because one sign is allowed.
INSTANTIATE_TEST_SUITE_P(Cases, StringToIntegerTest,
                         testing::Values(IntCase{"5", 5, 5}, IntCase{"  -12abc", -12, -12},
                                         IntCase{"+7", 7, 7}, IntCase{"+-7", 0, 0}, IntCase{"- 7", 0, 0},
                                         IntCase{"abc", 0, 0}, IntCase{"", 0, 0},
                                         IntCase{" \t\n\v\f\r3", 3, 3}, IntCase{"0x10", 0, 0},
                                         IntCase{"1.9", 1, 1}, IntCase{"007", 7, 7},
                                         IntCase{"2147483647", 2147483647L, INT_MAX},
                                         IntCase{"-2147483648", -2147483648L, INT_MIN},
                                         IntCase{"2147483648", 2147483648L, INT_MAX},
                                         IntCase{"-99999999999", -99999999999L, INT_MIN},
                                         IntCase{"9223372036854775807", LONG_MAX, INT_MAX},
                                         IntCase{"99999999999999999999999", LONG_MAX, INT_MAX},
                                         IntCase{"-99999999999999999999999", LONG_MIN, INT_MIN}));

struct DoubleCase
{
    std::string m_Text;
    double m_Value;
};

class StringToDoubleTest : public testing::TestWithParam<DoubleCase>
{
};

TEST_P(StringToDoubleTest, FollowsAtof)
{
    EXPECT_EQ(StringToDouble(GetParam().m_Text), GetParam().m_Value);
}

constexpr double INF = std::numeric_limits<double>::infinity();

// 1e-400 is too small for a double and becomes 0, while both spellings near 4.9e-324 round to the
// smallest positive double and so compare equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringToDoubleTest,
    testing::Values(DoubleCase{"0.5", 0.5}, DoubleCase{" -1.25e2x", -125.0}, DoubleCase{"+.5", 0.5},
                    DoubleCase{"1,5", 1.0}, DoubleCase{"abc", 0.0}, DoubleCase{"", 0.0},
                    DoubleCase{"0x1.8p1", 3.0}, DoubleCase{"0X10", 16.0}, DoubleCase{"inf", INF},
                    DoubleCase{"-Infinity", -INF}, DoubleCase{"1e999", INF}, DoubleCase{"-1e999", -INF},
                    DoubleCase{"1e-400", 0.0}, DoubleCase{"4.9406564584124654e-324", 4.9e-324}));

TEST(StringToDoubleTest, ReadsNan)
{
    // NaN is unequal even to itself, so it cannot be a row in the table compared with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(StringToDouble("nan")));
    EXPECT_TRUE(std::isnan(StringToDouble("  -NAN(123)")));
}

class FormatFixed6Test : public testing::TestWithParam<double>
{
};

TEST_P(FormatFixed6Test, WritesWhatPrintfWritesInTheCLocale)
{
    // Tests start in the C locale, where printf is the reference.
    char expected[400];
    // The longest value, -DBL_MAX, takes a sign, 309 digits, a point and six decimals: 317
    // characters, which fit the buffer with the terminating zero.
    std::snprintf(expected, sizeof(expected), "%f", GetParam());
    EXPECT_EQ(FormatFixed6(GetParam()), expected);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatFixed6Test,
                         testing::Values(0.0, -0.0, 0.5, -2.25, 0.0000001, 0.0000005, 0.0078125, 0.0234375,
                                         1234.5678905, 1e20, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN, 4.9e-324,
                                         INF, -INF, std::numeric_limits<double>::quiet_NaN()));

TEST(FormatFixed6Test, RoundsToSixDecimalsHalfToEven)
{
    EXPECT_EQ(FormatFixed6(0.5), "0.500000");
    EXPECT_EQ(FormatFixed6(0.0000001), "0.000000");
    // 0.0078125 and 0.0234375 are exact binary ties at the seventh decimal.
    EXPECT_EQ(FormatFixed6(0.0078125), "0.007812");
    // The tie goes to the even digit: 0.0234375 lies between 0.023437 and 0.023438 and goes up,
    // while 0.0078125 above goes down to 0.007812.
    EXPECT_EQ(FormatFixed6(0.0234375), "0.023438");
}

TEST(NumberTextLocaleTest, FullStopWhateverTheProcessLocale)
{
    const cScopedLocale locale(DECIMAL_COMMA_LOCALE);
    // An installed locale might still use another decimal sign, which would make the checks below
    // prove nothing, so both conditions are needed.
    if (!locale.IsActive() || !cScopedLocale::UsesDecimalComma())
    {
        GTEST_SKIP() << DECIMAL_COMMA_LOCALE
                     << " with a decimal comma is not installed (package locales-all)";
    }
    EXPECT_EQ(FormatFixed6(0.5), "0.500000");
    EXPECT_EQ(FormatFixed6(-1234.25), "-1234.250000");
    EXPECT_EQ(StringToDouble("2.5"), 2.5);
    // Parsing that followed the locale would read 2.5 here; the comma must end the number instead.
    EXPECT_EQ(StringToDouble("2,5"), 2.0);
    EXPECT_EQ(StringToDouble("0x1.8p1"), 3.0);
    EXPECT_EQ(StringToInt(" -12"), -12);
}

} // namespace
