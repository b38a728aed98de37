/*
 * Checks the integer division and square root helpers at the values where truncation toward zero
 * or floating-point rounding would give a neighbouring result.
 */
#include "search/SearchMath.h"

#include <gtest/gtest.h>

#include <limits>

using namespace search;

TEST(SearchMathTest, FloorAndCeilDivisionRoundTowardTheirInfinity)
{
    struct Case
    {
        std::int64_t m_A;
        std::int64_t m_B;
        std::int64_t m_Floor;
        std::int64_t m_Ceil;
    };
    // Plain division turns -7 / 2 into -3, which is the ceiling; the floor is -4. -2147483649 / 8
    // is -268435456.125, so its floor and ceiling differ by one, while one higher it divides
    // evenly.
    for (const Case& c :
         {Case{7, 2, 3, 4}, Case{-7, 2, -4, -3}, Case{-8, 2, -4, -4}, Case{0, 5, 0, 0}, Case{-1, 16, -1, 0},
          Case{-2147483648LL, 8, -268435456, -268435456}, Case{-2147483649LL, 8, -268435457, -268435456}})
    {
        EXPECT_EQ(floorDiv(c.m_A, c.m_B), c.m_Floor) << c.m_A << " / " << c.m_B;
        EXPECT_EQ(ceilDiv(c.m_A, c.m_B), c.m_Ceil) << c.m_A << " / " << c.m_B;
    }
}

TEST(SearchMathTest, SquareRootsAreExactAroundSquaresAndAtTheTop)
{
    // The last root is the largest whose square fits into 64 bits, and square + root still fits
    // too.
    for (std::uint64_t root : {0ull, 1ull, 2ull, 3ull, 1000ull, 46340ull, 3037000499ull, 4294967295ull})
    {
        const std::uint64_t square = root * root;
        EXPECT_EQ(integerSqrt(square), root);
        if (square > 0)
        {
            EXPECT_EQ(integerSqrt(square - 1), root - 1);
        }
        EXPECT_EQ(integerSqrt(square + root), root) << "below (root + 1)^2";
        EXPECT_EQ(roundedSqrt(square + root), root) << "just under root + 1/2";
        // (root + 1/2)^2 is square + root + 1/4, so the rounding changes between square + root and
        // the next integer.
        if (root < 4294967295ull)
        {
            EXPECT_EQ(roundedSqrt(square + root + 1), root + 1) << "just over root + 1/2";
        }
    }
    EXPECT_EQ(integerSqrt(std::numeric_limits<std::uint64_t>::max()), 4294967295ull);
}
