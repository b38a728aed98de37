/*
 * Covers the string helpers: printf-style formatting into a string, splitting, trimming and
 * comparison without regard to case. The formatting tests vary the text length around the size at
 * which the stack buffer no longer suffices, and check what the target holds after a failure. The
 * other helpers are mostly driven by tables, with rows for empty text, separators at the edges,
 * zero bytes and bytes above 127.
 */
#include "support/StringUtils.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace
{

/** Forwards to AppendFormattedArgs, which only takes a va_list. */
std::string& Append(std::string& a_Dst, const char* a_Format, ...) __attribute__((format(printf, 2, 3)));

std::string& Append(std::string& a_Dst, const char* a_Format, ...)
{
    va_list args;
    va_start(args, a_Format);
    AppendFormattedArgs(a_Dst, a_Format, args);
    va_end(args);
    return a_Dst;
}

// Lengths around the 2048-byte stack buffer: up to 2047 characters fit with the terminating zero.
class FormattedLengthTest : public testing::TestWithParam<size_t>
{
};

TEST_P(FormattedLengthTest, AppendKeepsTargetAndAddsWholeText)
{
    const std::string text(GetParam(), 'x');
    std::string target = "kept:";
    EXPECT_EQ(&Append(target, "%s", text.c_str()), &target);
    EXPECT_EQ(target, "kept:" + text);
}

TEST_P(FormattedLengthTest, FormatStringReplacesTarget)
{
    const std::string text(GetParam(), 'y');
    std::string target = "replaced";
    EXPECT_EQ(&FormatString(target, "%s", text.c_str()), &target);
    EXPECT_EQ(target, text);
}

// 2047 is the last length that fits the stack buffer and 2048 the first that does not. Length 0
// shows that appending nothing keeps "kept:" and that replacing with nothing empties the target.
INSTANTIATE_TEST_SUITE_P(AroundStackBuffer, FormattedLengthTest,
                         testing::Values(0, 1, 2046, 2047, 2048, 2049, 100000));

TEST(AppendFormattedArgsTest, LongTextUsesEveryArgumentInTheSecondPass)
{
    const std::string longText(3000, 'z');
    std::string target;
    // The long text comes first, so the arguments after it come out right only if the second pass
    // starts again from the first argument; a va_list already read by the first pass cannot be
    // reused.
    FormatString(target, "%s|%d|%.2f|%s|%c", longText.c_str(), -42, 1.5, "end", '!');
    EXPECT_EQ(target, longText + "|-42|1.50|end|!");
}

TEST(AppendFormattedArgsTest, FormatFailureLeavesTargetUnchanged)
{
    // A wide character that the C locale cannot represent makes the C library's formatting fail.
    const std::string longText(3000, 'z');
    std::string target = "kept";
    Append(target, "%ls", L"\u0100");
    EXPECT_EQ(target, "kept");
    // The failure comes after 3000 valid characters, none of which may be left in the target.
    Append(target, "%s%ls", longText.c_str(), L"\u0100");
    EXPECT_EQ(target, "kept");
    // Replacing drops the old text even when formatting fails, so the target ends up empty and not
    // "kept".
    FormatString(target, "%ls", L"\u0100");
    EXPECT_EQ(target, "");
}

struct SplitCase
{
    std::string m_Text;
    std::string m_Separators;
    std::vector<std::string> m_Pieces;
    // Has as many entries as m_Pieces, since trimming may empty a piece but does not remove it.
    std::vector<std::string> m_TrimmedPieces;
};

class SplitTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTest, SplitsAtEverySeparatorByte)
{
    EXPECT_EQ(SplitOnAny(GetParam().m_Text, GetParam().m_Separators), GetParam().m_Pieces);
}

TEST_P(SplitTest, TrimmedSplitTrimsEveryPieceAndKeepsEmptyOnes)
{
    EXPECT_EQ(SplitOnAnyTrimmed(GetParam().m_Text, GetParam().m_Separators), GetParam().m_TrimmedPieces);
}

// An empty piece is kept except after the last separator: "a," gives one piece, "," gives one
// empty piece and "" gives none. That rule applies before trimming, so in "a, " the final " "
// counts as a piece and is then trimmed to "".
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    testing::Values(SplitCase{"Plains:4", ":", {"Plains", "4"}, {"Plains", "4"}},
                    SplitCase{"Plains", ":", {"Plains"}, {"Plains"}}, SplitCase{"", ":", {}, {}},
                    SplitCase{"a,,b", ",", {"a", "", "b"}, {"a", "", "b"}},
                    SplitCase{",a", ",", {"", "a"}, {"", "a"}}, SplitCase{"a,", ",", {"a"}, {"a"}},
                    SplitCase{",", ",", {""}, {""}},
                    SplitCase{"a;b,c", ",;", {"a", "b", "c"}, {"a", "b", "c"}},
                    SplitCase{"abc", "", {"abc"}, {"abc"}},
                    SplitCase{" Ocean , Plains ,", ",", {" Ocean ", " Plains "}, {"Ocean", "Plains"}},
                    SplitCase{"a, ,b", ",", {"a", " ", "b"}, {"a", "", "b"}},
                    SplitCase{"a, ", ",", {"a", " "}, {"a", ""}}));

struct TrimCase
{
    std::string m_Text;
    std::string m_Trimmed;
};

class TrimBlanksTest : public testing::TestWithParam<TrimCase>
{
};

TEST_P(TrimBlanksTest, RemovesBytesUpToSpaceAndAbove127AtBothEnds)
{
    EXPECT_EQ(TrimBlanks(GetParam().m_Text), GetParam().m_Trimmed);
}

// Both bytes of "\xC3\xA9" are above 127, so that text vanishes. Byte 127 itself stays, as "!\x7f"
// shows. The explicit length 3 keeps the zero bytes, at which a plain literal would end.
INSTANTIATE_TEST_SUITE_P(Cases, TrimBlanksTest,
                         testing::Values(TrimCase{"", ""}, TrimCase{" \t\r\n \v\f", ""}, TrimCase{"x", "x"},
                                         TrimCase{"\tx\r", "x"}, TrimCase{"  a b  ", "a b"},
                                         TrimCase{"\x80x\xff", "x"}, TrimCase{"\xC3\xA9", ""},
                                         TrimCase{std::string("\0a\0", 3), "a"},
                                         TrimCase{"\x01!\x7f\x1f", "!\x7f"}));

struct CompareCase
{
    std::string m_Text1;
    std::string m_Text2;
    bool m_IsEqual;
};

class CompareIgnoringCaseTest : public testing::TestWithParam<CompareCase>
{
};

TEST_P(CompareIgnoringCaseTest, EqualOnlyWhenSameIgnoringAsciiCase)
{
    const auto& param = GetParam();
    EXPECT_EQ(CompareIgnoringCase(param.m_Text1, param.m_Text2) == 0, param.m_IsEqual);
    // Swapping the texts must not change the verdict, which matters for pairs of unequal length
    // such as "abc" and "ab".
    EXPECT_EQ(CompareIgnoringCase(param.m_Text2, param.m_Text1) == 0, param.m_IsEqual);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareIgnoringCaseTest,
    testing::Values(
        CompareCase{"multistepmap", "MultiStepMap", true}, CompareCase{"", "", true},
        CompareCase{"Ocean", "OCEAN", true}, CompareCase{"abc", "abd", false},
        CompareCase{"abc", "ab", false}, CompareCase{"", "a", false},
        // Only A to Z fold: '@' and '`' or '[' and '{' differ by the case bit yet are not letters.
        CompareCase{"@", "`", false}, CompareCase{"[", "{", false},
        // Bytes above 127 keep their value (Latin-1 A and a with diaeresis).
        CompareCase{"\xC4", "\xE4", false},
        // Whole strings are compared, including bytes after a zero.
        CompareCase{std::string("a\0b", 3), std::string("a\0B", 3), true},
        CompareCase{std::string("a\0b", 3), std::string("a\0c", 3), false}));

TEST(CompareIgnoringCaseTest, SignFollowsLowerCaseByteOrder)
{
    // As raw bytes "a" (0x61) follows "B" (0x42); only after folding to "b" (0x62) does it come
    // first.
    EXPECT_LT(CompareIgnoringCase("a", "B"), 0);
    EXPECT_GT(CompareIgnoringCase("Z", "a"), 0);
    // The texts agree up to the end of the shorter one, which then sorts first.
    EXPECT_LT(CompareIgnoringCase("ab", "ABC"), 0);
}

} // namespace
