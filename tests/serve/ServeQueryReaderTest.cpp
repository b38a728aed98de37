// Reading query parameters: the first wrong one stops the reading and words the answer as its
// kind of parameter always has.

#include "serve/QueryReader.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

/** What a map route's reading of x (required), seed (optional) and the palette gives. */
std::string mapReading(const QueryValues& a_Values)
{
    int x = 0;
    std::optional<int> seed;
    BiomePalette palette = BiomePalette::Classic;
    QueryReader reader(a_Values);
    // The order of the calls decides which error is reported when several parameters are wrong: x,
    // then seed, then palette.
    reader.required("x", x).optional("seed", seed).palette(BiomePalette::Classic, palette);
    // Both outcomes become one string, so a table row can expect either values or a reason. An
    // absent seed is left out of the text.
    return reader.good() ? "x=" + std::to_string(x) + (seed ? " seed=" + std::to_string(*seed) : "") +
                               (palette == BiomePalette::Classic ? "" : " other palette")
                         : reader.reason();
}

// The rows sit on the edges of int: -2147483648 and 2147483647 are read, 2147483648 is refused. An
// optional parameter given twice is refused with the same "exactly one" wording as a required one.
TEST(QueryReaderTest, MapParametersAreGivenExactlyOnceWithinTheIntRange)
{
    // A repeated palette and an unknown one share this message, even when the repeated values are
    // equal.
    const std::string palettes = "give at most one parameter palette, " + biomePaletteNameList();
    const struct
    {
        QueryValues m_Values;
        std::string m_Expected;
    } cases[] = {
        {{{"x", "-2147483648"}}, "x=-2147483648"},
        {{{"x", "7"}, {"seed", "2147483647"}}, "x=7 seed=2147483647"},
        {{}, "give exactly one parameter x"},
        {{{"x", "1"}, {"x", "1"}}, "give exactly one parameter x"},
        {{{"x", "2147483648"}}, "parameter x must be a whole number within the int range"},
        {{{"x", " 1"}}, "parameter x must be a whole number within the int range"},
        {{{"x", "1"}, {"seed", "1"}, {"seed", "2"}}, "give exactly one parameter seed"},
        {{{"x", "1"}, {"seed", "one"}}, "parameter seed must be a whole number within the int range"},
        {{{"x", "1"}, {"palette", "natural"}}, "x=1 other palette"},
        {{{"x", "1"}, {"palette", "classic"}, {"palette", "classic"}}, palettes},
        {{{"x", "1"}, {"palette", "sepia"}}, palettes},
        // The first wrong parameter is the one named.
        {{{"x", "y"}, {"seed", "one"}, {"palette", "sepia"}},
         "parameter x must be a whole number within the int range"},
    };
    for (const auto& testCase : cases)
    {
        EXPECT_EQ(mapReading(testCase.m_Values), testCase.m_Expected);
    }
}

TEST(QueryReaderTest, SearchParametersAreGivenAtMostOnceWithinTheirRange)
{
    const auto reading = [](const QueryValues& a_Values)
    {
        // Stays 5 when count is absent, because the reader leaves the target of a missing
        // parameter untouched.
        int count = 5;
        std::optional<int> seed;
        std::optional<std::string> name;
        QueryReader reader(a_Values);
        // ranged() fills a plain int, which keeps its default, as well as an optional, which stays
        // empty and so tells "absent" from any number.
        reader.text("name", name).ranged("count", 1, 100, count).ranged("seed", INT_MIN, INT_MAX, seed);
        return reader.good()
                   ? "count=" + std::to_string(count) + (seed ? " seed=" + std::to_string(*seed) : "") +
                         (name ? " name=" + *name : "")
                   : reader.reason();
    };
    EXPECT_EQ(reading({}), "count=5");
    EXPECT_EQ(reading({{"count", "100"}, {"seed", "-3"}, {"name", "a b"}}), "count=100 seed=-3 name=a b");
    EXPECT_EQ(reading({{"count", "0"}}), "parameter count must be a whole number from 1 to 100");
    // Text that is no number gets the same answer as a number outside the range.
    EXPECT_EQ(reading({{"count", "x"}}), "parameter count must be a whole number from 1 to 100");
    EXPECT_EQ(reading({{"count", "1"}, {"count", "1"}}), "give parameter count at most once");
    EXPECT_EQ(reading({{"name", "a"}, {"name", "b"}}), "give parameter name at most once");
    // Even with the whole int range allowed, ranged() spells out both bounds, unlike required()
    // and optional(), which speak of "the int range".
    EXPECT_EQ(reading({{"seed", "2147483648"}}),
              "parameter seed must be a whole number from -2147483648 to 2147483647");
}

TEST(QueryReaderTest, ChecksRunOnlyWhileEverythingReadIsRight)
{
    // Counts how often the check really runs, which the reason alone would not show.
    int calls = 0;
    const auto check = [&calls]
    {
        ++calls;
        return std::string("too wide");
    };
    int x = 0;
    std::vector<std::string> where;
    const QueryValues values = {{"where", "a"}, {"x", "1"}, {"where", "b"}};
    QueryReader good(values);
    // All parameters are right, so the first check runs and its text becomes the reason. That
    // makes the reader bad, so the second check is skipped and calls stays at 1. Both values of
    // where are collected in order although x stands between them.
    good.texts("where", where).required("x", x).check(check).check(check);
    EXPECT_EQ(good.reason(), "too wide");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(where, (std::vector<std::string>{"a", "b"}));
    const QueryValues none;
    QueryReader bad(none);
    // The missing x has already failed the reader, so the check is not run and cannot replace the
    // earlier reason.
    bad.required("x", x).check(check);
    EXPECT_EQ(bad.reason(), "give exactly one parameter x");
    EXPECT_EQ(calls, 1);
}

} // namespace
