/*
 * Feeds ByteRange::select a table of Range headers with body sizes and checks the kind it chooses
 * and, for a part, its two ends. One test walks the whole table and prints the header with each
 * failure, so a new rule needs just a new row.
 */
#include "serve/ByteRange.h"

#include <gtest/gtest.h>

namespace
{

TEST(ServeByteRangeTest, AtMostOneRangeIsServed)
{
    using Kind = ByteRange::Kind;
    struct Case
    {
        const char* m_Header;
        std::size_t m_Size;
        Kind m_Kind;
        // Both ends are offsets from 0 and inclusive: the last 10 bytes of 100 are 90 to 99, and
        // an end past the body is cut to 99.
        std::size_t m_First;
        std::size_t m_Last;
    };
    const Case cases[] = {
        {"bytes=0-9", 100, Kind::Part, 0, 9},
        {"bytes=90-", 100, Kind::Part, 90, 99},
        {"bytes=90-1000", 100, Kind::Part, 90, 99},
        {"bytes=-10", 100, Kind::Part, 90, 99},
        {"bytes=-1000", 100, Kind::Part, 0, 99},
        {" bytes=5-5 ", 100, Kind::Part, 5, 5},
        {"bytes=0-", 100, Kind::Part, 0, 99},
        // Beyond the body.
        {"bytes=100-", 100, Kind::Unsatisfiable, 0, 0},
        {"bytes=100-200", 100, Kind::Unsatisfiable, 0, 0},
        {"bytes=-0", 100, Kind::Unsatisfiable, 0, 0},
        {"bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
        // Several ranges, or what is not understood: the whole body.
        {"bytes=0-,0-", 100, Kind::Whole, 0, 0},
        {"bytes=0-1,5-6", 100, Kind::Whole, 0, 0},
        {"bytes=0-0,", 100, Kind::Whole, 0, 0},
        {"items=0-9", 100, Kind::Whole, 0, 0},
        {"bytes=9-0", 100, Kind::Whole, 0, 0},
        {"bytes=a-9", 100, Kind::Whole, 0, 0},
        {"bytes=+1-9", 100, Kind::Whole, 0, 0},
        {"bytes=-", 100, Kind::Whole, 0, 0},
        {"bytes=5", 100, Kind::Whole, 0, 0},
        {"bytes=99999999999999999999999-", 100, Kind::Whole, 0, 0},
        {"", 100, Kind::Whole, 0, 0},
    };
    for (const Case& testCase : cases)
    {
        const ByteRange range = ByteRange::select(testCase.m_Header, testCase.m_Size);
        EXPECT_EQ(range.m_Kind, testCase.m_Kind) << testCase.m_Header;
        // The ends are compared for a part alone; the zeros in the other rows fill the table and
        // check nothing.
        if (testCase.m_Kind == Kind::Part)
        {
            EXPECT_EQ(range.m_First, testCase.m_First) << testCase.m_Header;
            EXPECT_EQ(range.m_Last, testCase.m_Last) << testCase.m_Header;
        }
    }
}

} // namespace
