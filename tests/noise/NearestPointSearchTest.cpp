// Exact squared distances and the distance bounds that narrow a batch's nearest-point search.

#include "noise/NearestPointSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace
{

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

TEST(ExactSquaredDistance, SumsBeyondTheIntRangeStayExact)
{
    struct sCase
    {
        int m_X1, m_Z1, m_X2, m_Z2;
        std::uint64_t m_Expected;
    };
    const sCase cases[] = {
        {0, 0, 3, 4, 25},
        {-3, -4, 0, 0, 25},
        {46341, 46341, 0, 0, 4294976562u},     // beyond 2^32: wrapped to a small number in 32 bits
        {-32760, 10, 32762, -10, 4293132884u}, // across cell 0 at the widest cells
        {kIntMax, 0, kIntMin, 0, 1},           // the coordinate difference itself wraps
        {kIntMin, kIntMin, 0, 0, std::uint64_t{1} << 63},
    };
    for (const sCase& c : cases)
    {
        EXPECT_EQ(ExactSquaredDistance(c.m_X1, c.m_Z1, c.m_X2, c.m_Z2), c.m_Expected)
            << c.m_X1 << ", " << c.m_Z1 << " to " << c.m_X2 << ", " << c.m_Z2;
    }
}

/** Offsets a coordinate the way block coordinates wrap. */
int Offset(int a_Coord, int a_By)
{
    return static_cast<int>(static_cast<unsigned>(a_Coord) + static_cast<unsigned>(a_By));
}

TEST(FindTwoNearest, FirstOfEqualPointsWinsAndOnlyDistancesBelowTheStartCount)
{
    // A 2 x 2 neighbourhood, point (i, j) at [i][j], searched from (m_PosX, 0).
    struct sCase
    {
        int m_X[2][2];
        int m_Z[2][2];
        int m_PosX;
        std::uint64_t m_Start;
        sTwoNearest m_Expected;
    };
    const sCase cases[] = {
        // Distances 1, 4, 9, 16.
        {{{1, 2}, {3, 4}}, {{0, 0}, {0, 0}}, 0, 100, {0, 1, 4}},
        {{{4, 3}, {2, 1}}, {{0, 0}, {0, 0}}, 0, 100, {3, 1, 4}},
        // Equal distances: the first in i-then-j order wins, the second distance equals the first.
        {{{5, 3}, {0, 3}}, {{0, 0}, {3, 0}}, 0, 100, {1, 9, 9}},
        // Only the nearest lies below the start; the second distance stays at the start.
        {{{1, 20}, {30, 40}}, {{0, 0}, {0, 0}}, 0, 100, {0, 1, 100}},
        // A point at the start distance itself does not count.
        {{{10, 20}, {30, 40}}, {{0, 0}, {0, 0}}, 0, 100, {-1, 100, 100}},
        // Across the int limits the distance follows the wrapped difference.
        {{{kIntMax, kIntMin + 2}, {kIntMax - 20, kIntMin + 20}}, {{0, 0}, {0, 0}}, kIntMin, 1000, {0, 1, 4}},
    };
    for (const sCase& c : cases)
    {
        const sTwoNearest found = FindTwoNearest(c.m_X, c.m_Z, c.m_PosX, 0, c.m_Start);
        EXPECT_EQ(found.m_Point, c.m_Expected.m_Point) << c.m_X[0][0];
        EXPECT_EQ(found.m_Nearest, c.m_Expected.m_Nearest) << c.m_X[0][0];
        EXPECT_EQ(found.m_Second, c.m_Expected.m_Second) << c.m_X[0][0];
    }
}

TEST(PositionBox, BoundsAreTheExtremesOverThePositions)
{
    struct sCase
    {
        int m_X, m_Z;          // the first position
        int m_Width, m_Height; // further positions up to this far in +X and -Z
        int m_PointX, m_PointZ;
    };
    const sCase cases[] = {
        {0, 0, 15, 15, 7, 7},                               // point inside the box
        {0, 0, 15, 15, 100, -3},                            // beside it
        {-20, 40, 3, 9, -50, 60},                           // beyond a corner
        {kIntMax - 4, kIntMin + 2, 9, 9, kIntMin, kIntMax}, // box and point across the int limits
        {5, 5, 0, 0, 5, 5},                                 // a single position on the point
    };
    for (const sCase& c : cases)
    {
        cPositionBox box(c.m_X, c.m_Z);
        std::uint64_t nearest = UINT64_MAX;
        std::uint64_t farthest = 0;
        for (int dx = 0; dx <= c.m_Width; dx++)
        {
            for (int dz = 0; dz <= c.m_Height; dz++)
            {
                const int x = Offset(c.m_X, dx);
                const int z = Offset(c.m_Z, -dz);
                box.Add(x, z);
                const std::uint64_t distance = ExactSquaredDistance(c.m_PointX, c.m_PointZ, x, z);
                nearest = std::min(nearest, distance);
                farthest = std::max(farthest, distance);
            }
        }
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        box.DistanceBounds(c.m_PointX, c.m_PointZ, low, high);
        EXPECT_EQ(low, nearest) << "box at " << c.m_X << ", " << c.m_Z;
        EXPECT_EQ(high, farthest) << "box at " << c.m_X << ", " << c.m_Z;
    }
}

TEST(PositionBox, BoundsWidenWhereTheDifferencesLeaveTheIntRange)
{
    // Positions half the int range apart: the wrapped differences no longer follow the offsets.
    cPositionBox box(0, 0);
    box.Add(kIntMax, 0);
    box.Add(kIntMin, 0);
    std::uint64_t low = 1;
    std::uint64_t high = 0;
    box.DistanceBounds(-1000, 0, low, high);
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(high, UINT64_MAX);
}

TEST(SelectCandidates, KeepsThePointsThatCanWinInTheirOrder)
{
    // Positions 0 .. 10 along X.
    cPositionBox box(0, 0);
    box.Add(10, 0);
    struct sCase
    {
        std::vector<int> m_PointsX;
        int m_Rivals;
        std::uint64_t m_Limit;
        std::vector<int> m_Kept;
    };
    const sCase cases[] = {
        // Both points at 5 stay, for the first to win the tie; 12 is nearest at X = 10; -100 and
        // 40 are farther everywhere than the point at 5 is anywhere.
        {{-100, 5, 5, 12, 40}, 1, UINT64_MAX, {1, 2, 3}},
        // The limit drops the points at or beyond it everywhere.
        {{-100, 5, 5, 12, 40}, 1, 1, {1, 2}},
        {{-100, 5, 5, 12, 40}, 1, 0, {}},
        // The point at 15 is never nearest, but second at X = 10, where the point at 4 is farther.
        {{4, 6, 15}, 1, UINT64_MAX, {0, 1}},
        {{4, 6, 15}, 2, UINT64_MAX, {0, 1, 2}},
        // 30 is farther than 0 and 20 everywhere: neither nearest nor second.
        {{0, 20, 30}, 2, UINT64_MAX, {0, 1}},
    };
    for (const sCase& c : cases)
    {
        const int count = static_cast<int>(c.m_PointsX.size());
        const std::vector<int> pointsZ(count, 0);
        int kept[MaxSearchCandidates];
        const int keptCount =
            SelectCandidates(box, c.m_PointsX.data(), pointsZ.data(), count, c.m_Rivals, c.m_Limit, kept);
        EXPECT_EQ(std::vector<int>(kept, kept + keptCount), c.m_Kept)
            << c.m_Rivals << " rivals, limit " << c.m_Limit;
    }
}

} // namespace
