/*
 * Checks cVoronoiCellGrid look-ups by two kinds of comparison. For ordinary coordinates
 * cReferenceCells recomputes the 25 candidate cells from the hashes in 64-bit arithmetic and picks
 * the nearest. Near the int limits, where the grid's sums wrap and the reference's do not, the
 * grid is compared with itself: warmed against fresh, and batch and scattered look-ups against
 * single ones. MakeGrid and the reference share the same three seeds, so both describe the same
 * cells. Two tests also count the special cases they meet, so that they cannot pass without having
 * met one.
 */
#include "noise/VoronoiCellGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace
{

// Shared by cReferenceCells and MakeGrid. Other seeds move the cell points, and the tests that
// count truncation differences and ties then have to meet such cases again.
constexpr int kSeedX = 1234;
constexpr int kSeedZ = -987;
constexpr int kSeedValue = 55555;
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// Result of one look-up as a single comparable value. Both distances are squared, and m_MinDist1
// equals m_MinDist2 when the two nearest points are equally near.
struct sLookup
{
    int m_Value;
    int m_MinDist1;
    int m_MinDist2;

    bool operator==(const sLookup& a_Other) const
    {
        return (m_Value == a_Other.m_Value) && (m_MinDist1 == a_Other.m_MinDist1) &&
               (m_MinDist2 == a_Other.m_MinDist2);
    }
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// sLookup; without it a failed EXPECT_EQ prints raw bytes.
std::ostream& operator<<(std::ostream& a_Out, const sLookup& a_Lookup)
{
    return a_Out << "{value " << a_Lookup.m_Value << ", dist1 " << a_Lookup.m_MinDist1 << ", dist2 "
                 << a_Lookup.m_MinDist2 << "}";
}

// The grid is not const here because a single look-up can replace the neighbourhood it holds.
// Tests that use one grid for many positions thus rely on answers not depending on earlier
// look-ups.
sLookup LookUp(cVoronoiCellGrid& a_Grid, int a_X, int a_Z)
{
    sLookup result{};
    result.m_Value = a_Grid.GetValueAt(a_X, a_Z, result.m_MinDist1, result.m_MinDist2);
    return result;
}

/** One searched cell: its value and the squared distance from its point to the block. */
struct sCandidate
{
    std::int64_t m_Dist;
    int m_Value;
};

/** Cell points and values straight from their definition, in 64 bits for ordinary coordinates. */
class cReferenceCells
{
public:
    explicit cReferenceCells(int a_CellSize)
        : m_CellSize(a_CellSize), m_NoiseX(kSeedX), m_NoiseZ(kSeedZ), m_NoiseValue(kSeedValue)
    {
    }

    // The hash is not negative, so the remainder lies in 0 .. size - 1 and the point stays inside
    // its own cell box. With size 64 a hash of 1376312589 gives 172039073 after the division by 8
    // and an offset of 33; in cell -1 the point is then at -64 + 33 = -31.
    std::int64_t PointX(int a_CellX, int a_CellZ) const
    {
        return std::int64_t{a_CellX} * m_CellSize + (m_NoiseX.HashInt2D(a_CellX, a_CellZ) / 8) % m_CellSize;
    }

    std::int64_t PointZ(int a_CellX, int a_CellZ) const
    {
        return std::int64_t{a_CellZ} * m_CellSize + (m_NoiseZ.HashInt2D(a_CellX, a_CellZ) / 8) % m_CellSize;
    }

    int Value(int a_CellX, int a_CellZ) const { return m_NoiseValue.HashInt2D(a_CellX, a_CellZ); }

    /** The 25 cells around the given one, in search order: X offset outer, Z offset inner. */
    std::vector<sCandidate> Candidates(int a_X, int a_Z, int a_CentreX, int a_CentreZ) const
    {
        std::vector<sCandidate> candidates;
        // The order matters twice: ties go to the earlier entry, and entry n stands for the cell
        // offsets n / 5 - 2 and n % 5 - 2, which a later test decodes.
        for (int cx = a_CentreX - 2; cx <= a_CentreX + 2; cx++)
        {
            for (int cz = a_CentreZ - 2; cz <= a_CentreZ + 2; cz++)
            {
                const std::int64_t dx = PointX(cx, cz) - a_X;
                const std::int64_t dz = PointZ(cx, cz) - a_Z;
                candidates.push_back({dx * dx + dz * dz, Value(cx, cz)});
            }
        }
        return candidates;
    }

    /** The nearest candidate (first in search order on ties) and the two smallest distances. */
    sLookup Nearest(int a_X, int a_Z, int a_CentreX, int a_CentreZ) const
    {
        // The centre cell is a parameter rather than derived from the block, so that a test can
        // also ask what a different cell rule would find.
        const std::vector<sCandidate> candidates = Candidates(a_X, a_Z, a_CentreX, a_CentreZ);
        // min_element returns the first of equal elements, which gives the tie rule; the
        // comparison must stay strict for that.
        const auto nearest = std::min_element(candidates.begin(), candidates.end(),
                                              [](const sCandidate& a_A, const sCandidate& a_B)
                                              { return a_A.m_Dist < a_B.m_Dist; });
        std::vector<std::int64_t> dists;
        for (const sCandidate& candidate : candidates)
        {
            dists.push_back(candidate.m_Dist);
        }
        std::sort(dists.begin(), dists.end());
        // At the largest size, 8191, the cap is 16 * 8191 * 8191 = 1073479696, so both casts to
        // int keep the value.
        const std::int64_t cap = std::int64_t{16} * m_CellSize * m_CellSize;
        return {nearest->m_Value, static_cast<int>(std::min(dists[0], cap)),
                static_cast<int>(std::min(dists[1], cap))};
    }

    /** The look-up as defined: the neighbourhood of the cell found by truncating division. */
    sLookup LookUp(int a_X, int a_Z) const { return Nearest(a_X, a_Z, a_X / m_CellSize, a_Z / m_CellSize); }

private:
    int m_CellSize;
    cValueNoise m_NoiseX;
    cValueNoise m_NoiseZ;
    cValueNoise m_NoiseValue;
};

/** Division rounding toward negative infinity, the cell rule the grid deliberately does not use. */
int FloorDiv(int a_A, int a_B)
{
    // For negative input the magnitude is rounded up: -1 by 64 gives -((1 + 63) / 64) = -1 and -65
    // gives -(128 / 64) = -2, where plain division gives 0 and -1. a_B must be positive, and a_A
    // far enough from kIntMin that the negated sum fits an int.
    return (a_A >= 0) ? (a_A / a_B) : -((-a_A + a_B - 1) / a_B);
}

cVoronoiCellGrid MakeGrid(int a_CellSize)
{
    cVoronoiCellGrid grid(kSeedX, kSeedZ, kSeedValue);
    grid.SetCellSize(a_CellSize);
    return grid;
}

} // namespace

TEST(VoronoiCellGrid, MatchesTheCellPointDefinitionOverAWalk)
{
    // Mostly small steps, so that look-ups reuse and cross the held neighbourhood, with jumps
    // that reach far negative and positive coordinates.
    constexpr int kReach = 1 << 20;
    constexpr int kSteps = 3000;
    for (const int cellSize : {1, 3, 64, 128, cVoronoiCellGrid::MaxCellSize})
    {
        const cReferenceCells reference(cellSize);
        // Two grids, so that the overload without distances runs on a history of its own and
        // cannot profit from points the other one has fetched.
        cVoronoiCellGrid grid = MakeGrid(cellSize);
        cVoronoiCellGrid valueOnlyGrid = MakeGrid(cellSize);
        // Seeding with the cell size repeats the same walk on each run. The raw generator output
        // is fixed by the standard, while that of the distribution classes is not, so the walk
        // also stays the same across standard libraries.
        std::mt19937 random(static_cast<std::uint32_t>(cellSize));
        const auto draw = [&random](int a_Reach)
        { return static_cast<int>(random() % (2u * a_Reach + 1)) - a_Reach; };
        int x = 0;
        int z = 0;
        for (int step = 0; step < kSteps; step++)
        {
            if (random() % 4 == 0)
            {
                x = draw(kReach);
                z = draw(kReach);
            }
            else
            {
                x += draw(4);
                z += draw(4);
            }
            const sLookup expected = reference.LookUp(x, z);
            ASSERT_EQ(LookUp(grid, x, z), expected) << "cell size " << cellSize << " at " << x << ", " << z;
            ASSERT_EQ(valueOnlyGrid.GetValueAt(x, z), expected.m_Value);
        }
    }
}

TEST(VoronoiCellGrid, NegativeCoordinatesUseTheTruncatedCell)
{
    constexpr int kCellSize = 64;
    const cReferenceCells reference(kCellSize);
    struct sCase
    {
        int m_X, m_CellX;
    };
    // Division toward zero makes cell 0 nearly twice as wide: with size 64 it covers -63 .. 63, so
    // -63 belongs to 0 and -65 to -1. Flooring would give -1 and -2.
    const sCase cases[] = {{-1, 0}, {1, 0}, {-63, 0}, {-64, -1}, {-65, -1}, {-128, -2}};
    for (const sCase& c : cases)
    {
        // A fresh grid per column; z then moves in single steps and crosses the cell changes
        // around -128, -64, 64 and 128.
        cVoronoiCellGrid grid = MakeGrid(kCellSize);
        for (int z = -130; z <= 130; z++)
        {
            ASSERT_EQ(LookUp(grid, c.m_X, z), reference.Nearest(c.m_X, z, c.m_CellX, z / kCellSize))
                << "at " << c.m_X << ", " << z;
        }
    }

    // The neighbourhood choice rarely shows in the result; these blocks, one column from the
    // cell edge, see a second-nearest point that only the floored neighbourhood would find.
    cVoronoiCellGrid grid = MakeGrid(kCellSize);
    int distinguishing = 0;
    for (int x = -kCellSize; x < 0; x++)
    {
        for (int z = -4 * kCellSize; z < 0; z++)
        {
            const sLookup floored = reference.Nearest(x, z, FloorDiv(x, kCellSize), FloorDiv(z, kCellSize));
            const sLookup truncated = reference.LookUp(x, z);
            if (!(floored == truncated))
            {
                distinguishing++;
                EXPECT_EQ(LookUp(grid, x, z), truncated) << "at " << x << ", " << z;
            }
        }
    }
    // Without this the loop could end with nothing compared and still pass.
    EXPECT_GT(distinguishing, 0) << "no block tells the two cell rules apart; pick other seeds";
}

TEST(VoronoiCellGrid, EquidistantPointsGoToTheFirstInSearchOrder)
{
    constexpr int kCellSize = 4;
    const cReferenceCells reference(kCellSize);
    cVoronoiCellGrid grid = MakeGrid(kCellSize);
    int ties = 0;
    for (int x = -40; x <= 40; x++)
    {
        for (int z = -40; z <= 40; z++)
        {
            const std::vector<sCandidate> candidates =
                reference.Candidates(x, z, x / kCellSize, z / kCellSize);
            const auto byDistance = [](const sCandidate& a_A, const sCandidate& a_B)
            { return a_A.m_Dist < a_B.m_Dist; };
            // first is the earliest minimum, so an equal candidate can only come after it, and the
            // search for one starts at first + 1.
            const auto first = std::min_element(candidates.begin(), candidates.end(), byDistance);
            const auto later =
                std::find_if(first + 1, candidates.end(),
                             [&first](const sCandidate& a_C) { return a_C.m_Dist == first->m_Dist; });
            // Only ties between cells of different values show which one wins.
            if ((later == candidates.end()) || (later->m_Value == first->m_Value))
            {
                continue;
            }
            ties++;
            const sLookup found = LookUp(grid, x, z);
            EXPECT_EQ(found.m_Value, first->m_Value) << "at " << x << ", " << z;
            EXPECT_EQ(found.m_MinDist1, first->m_Dist);
            // The second distance counts the tied point as well instead of skipping to the next
            // larger one.
            EXPECT_EQ(found.m_MinDist2, found.m_MinDist1);
        }
    }
    EXPECT_GT(ties, 0) << "no equidistant case in the scanned area";
}

TEST(VoronoiCellGrid, BlockOnACellPointHasDistanceZero)
{
    for (const int cellSize : {1, 5, 64})
    {
        const cReferenceCells reference(cellSize);
        cVoronoiCellGrid grid = MakeGrid(cellSize);
        for (int cellX = -3; cellX <= 3; cellX++)
        {
            for (int cellZ = -3; cellZ <= 3; cellZ++)
            {
                const int x = static_cast<int>(reference.PointX(cellX, cellZ));
                const int z = static_cast<int>(reference.PointZ(cellX, cellZ));
                // Seen by truncation, a point with a negative coordinate may belong to the cell
                // next to its own, but the 5 x 5 neighbourhood still contains its cell, so the
                // distance must be 0.
                const sLookup found = LookUp(grid, x, z);
                EXPECT_EQ(found.m_MinDist1, 0) << "cell size " << cellSize << " at " << x << ", " << z;
                EXPECT_EQ(found.m_Value, reference.Value(cellX, cellZ));
                // Cell boxes do not overlap and hold one point each, so no second point can share
                // the block, even at size 1.
                EXPECT_GT(found.m_MinDist2, 0);
            }
        }
    }
}

TEST(VoronoiCellGrid, SentinelCellIsAnOrdinaryCell)
{
    // With cell size 1 the "nothing held yet" marker names a real cell.
    constexpr int kSentinel = 9999999;
    cVoronoiCellGrid grid = MakeGrid(1);
    // At size 1 the coordinate 9999999 is also the cell index. A grid that took this match with
    // its initial marker for a held neighbourhood would answer without having worked out the
    // points.
    EXPECT_EQ(LookUp(grid, kSentinel, kSentinel), cReferenceCells(1).LookUp(kSentinel, kSentinel));
}

TEST(VoronoiCellGrid, ChangingTheCellSizeDropsTheHeldPoints)
{
    cVoronoiCellGrid grid = MakeGrid(64);
    // Fills the held neighbourhood. Block (10, 10) lies in cell 0 for size 64 and for size 32, so
    // the cell index alone cannot reveal that the points are out of date.
    LookUp(grid, 10, 10);
    grid.SetCellSize(32);
    EXPECT_EQ(LookUp(grid, 10, 10), cReferenceCells(32).LookUp(10, 10));
}

TEST(VoronoiCellGrid, CellSizeIsClampedIntoItsMeaningfulRange)
{
    struct sCase
    {
        int m_Requested, m_Used;
    };
    const sCase cases[] = {{kIntMin, 1}, {-5, 1},      {0, 1},         {1, 1},
                           {8191, 8191}, {8192, 8191}, {kIntMax, 8191}};
    for (const sCase& c : cases)
    {
        cVoronoiCellGrid grid = MakeGrid(c.m_Requested);
        EXPECT_EQ(grid.GetCellSize(), c.m_Used) << "requested " << c.m_Requested;
        EXPECT_EQ(LookUp(grid, -1000, 77), cReferenceCells(c.m_Used).LookUp(-1000, 77));
    }
}

TEST(VoronoiCellGrid, ExtremeCoordinatesAreDefinedAndIndependentOfHistory)
{
    // Near the int limits cell origins, points and squared distances wrap; run under the
    // undefined-behaviour sanitizer this shows they stay defined, and a grid that walked
    // through the other positions first answers like a fresh one.
    const int coordinates[] = {kIntMin, kIntMin + 1, -8191, -1, 0, 8190, kIntMax - 1, kIntMax};
    // At the largest size 8190 is the last block of cell 0 and -8191 the first of cell -1, counted
    // away from zero.
    for (const int cellSize : {1, 7, cVoronoiCellGrid::MaxCellSize})
    {
        cVoronoiCellGrid warmed = MakeGrid(cellSize);
        for (const int x : coordinates)
        {
            for (const int z : coordinates)
            {
                cVoronoiCellGrid fresh = MakeGrid(cellSize);
                EXPECT_EQ(LookUp(warmed, x, z), LookUp(fresh, x, z))
                    << "cell size " << cellSize << " at " << x << ", " << z;
            }
        }
    }
}

namespace
{

/** A batch of positions: a chunk's columns, displaced columns, or positions spread far apart. */
struct sBatchCase
{
    const char* m_Name;
    int m_OriginX;
    int m_OriginZ;
    int m_Spread; // 0: the 16 x 16 columns; otherwise random offsets up to this far
};

std::vector<std::pair<int, int>> BatchPositions(const sBatchCase& a_Case, std::mt19937& a_Random)
{
    std::vector<std::pair<int, int>> positions;
    std::uniform_int_distribution<int> offset(-a_Case.m_Spread, a_Case.m_Spread);
    for (int k = 0; k < cVoronoiCellGrid::MaxBatch; k++)
    {
        // Offsets wrap like block coordinates do.
        const int dx = (a_Case.m_Spread == 0) ? (k % 16) : offset(a_Random);
        // dx and dz are drawn in separate statements, which fixes their order; as arguments of one
        // call the order would be unspecified. In the chunk case position 17 has the offsets (1,
        // 1).
        const int dz = (a_Case.m_Spread == 0) ? (k / 16) : offset(a_Random);
        // Adding as unsigned avoids signed overflow: from kIntMax - 7 an offset of 8 lands on
        // kIntMin and 15 on kIntMin + 7.
        positions.emplace_back(
            static_cast<int>(static_cast<unsigned>(a_Case.m_OriginX) + static_cast<unsigned>(dx)),
            static_cast<int>(static_cast<unsigned>(a_Case.m_OriginZ) + static_cast<unsigned>(dz)));
    }
    return positions;
}

} // namespace

TEST(VoronoiCellGrid, BatchLookUpsMatchSingleLookUps)
{
    const sBatchCase cases[] = {
        {"chunk", 0, 0, 0},
        {"chunk across cell 0", -8, -8, 0},
        {"negative chunk", -4000, -123456, 0},
        {"chunk at the int limits", kIntMax - 7, kIntMin + 3, 0},
        {"displaced columns", 5000, -700, 40},
        {"displaced across the int limits", kIntMax, kIntMax, 300},
        {"far apart", -3, 77, 100000},
        {"everywhere", 0, 0, kIntMax},
    };
    std::mt19937 random(77);
    for (const int cellSize : {1, 2, 5, 64, 96, 128, 1024, cVoronoiCellGrid::MaxCellSize})
    {
        for (const sBatchCase& c : cases)
        {
            const std::vector<std::pair<int, int>> positions = BatchPositions(c, random);
            std::vector<int> xs;
            std::vector<int> zs;
            for (const auto& [x, z] : positions)
            {
                xs.push_back(x);
                zs.push_back(z);
            }
            // A batch of one, a part of the batch, the whole batch.
            for (const int count : {1, 37, cVoronoiCellGrid::MaxBatch})
            {
                // A new grid for each count, so the batch starts with nothing held; the second
                // call then runs on whatever the first one left behind.
                cVoronoiCellGrid batch = MakeGrid(cellSize);
                std::vector<int> values(count);
                std::vector<int> valuesOnly(count);
                std::vector<int> dist1(count);
                std::vector<int> dist2(count);
                batch.GetValuesAt(xs.data(), zs.data(), count, values.data(), dist1.data(), dist2.data());
                batch.GetValuesAt(xs.data(), zs.data(), count, valuesOnly.data());
                cVoronoiCellGrid single = MakeGrid(cellSize);
                int mismatches = 0;
                for (int k = 0; k < count; k++)
                {
                    const sLookup expected = LookUp(single, xs[k], zs[k]);
                    const sLookup actual{values[k], dist1[k], dist2[k]};
                    // The && reaches the counter only on a mismatch, so at most three failures are
                    // reported per count.
                    if ((!(actual == expected) || (valuesOnly[k] != expected.m_Value)) && (mismatches++ < 3))
                    {
                        ADD_FAILURE()
                            << c.m_Name << ", cell size " << cellSize << ", at " << xs[k] << ", " << zs[k]
                            << ": " << actual << " and " << valuesOnly[k] << " vs " << expected;
                    }
                }
            }
        }
    }
}

TEST(VoronoiCellGrid, ScatteredLookUpsMatchSingleLookUps)
{
    // Positions near each other, far apart and across the int limits, where cell origins, points and
    // differences wrap; with cell sizes where every point lies on its origin, odd ones, and the
    // largest. Blocks of positions are searched together, so short and uneven counts are tried too.
    const sBatchCase cases[] = {
        {"chunk", 0, 0, 0},
        {"chunk across cell 0", -8, -8, 0},
        {"chunk at the int limits", kIntMax - 7, kIntMin + 3, 0},
        {"displaced columns", 5000, -700, 40},
        {"displaced across the int limits", kIntMax, kIntMax, 300},
        {"near the least int", kIntMin, kIntMin, 20000},
        {"far apart", -3, 77, 100000},
        {"everywhere", 0, 0, kIntMax},
    };
    // The portable kernel is tested on each machine, the AVX2 one only where RunsGridKernel
    // reports that it can run.
    std::vector<cValueNoise::eGridKernel> kernels = {cValueNoise::eGridKernel::Portable};
    if (cValueNoise::RunsGridKernel(cValueNoise::eGridKernel::Avx2))
    {
        kernels.push_back(cValueNoise::eGridKernel::Avx2);
    }
    std::mt19937 random(78);
    for (const int cellSize : {1, 2, 5, 64, 96, 128, 1024, cVoronoiCellGrid::MaxCellSize})
    {
        const cVoronoiCellGrid scattered = MakeGrid(cellSize);
        cVoronoiCellGrid single = MakeGrid(cellSize);
        for (const sBatchCase& c : cases)
        {
            std::vector<int> xs;
            std::vector<int> zs;
            // The chunk cases repeat the same columns three times, so equal positions occur in one
            // call; the spread cases draw new ones for each part.
            for (int part = 0; part < 3; part++)
            {
                for (const auto& [x, z] : BatchPositions(c, random))
                {
                    xs.push_back(x);
                    zs.push_back(z);
                }
            }
            // 63 and 65 lie just below and above a power of two, which leaves a partial group at
            // the end for group sizes such as 8.
            for (const std::size_t count : {std::size_t{1}, std::size_t{63}, std::size_t{65}, xs.size()})
            {
                for (const cValueNoise::eGridKernel kernel : kernels)
                {
                    std::vector<int> values(count);
                    std::vector<int> valuesOnly(count);
                    std::vector<int> dist1(count);
                    std::vector<int> dist2(count);
                    scattered.GetValuesAtScattered(kernel, xs.data(), zs.data(), count, values.data(),
                                                   dist1.data(), dist2.data());
                    scattered.GetValuesAtScattered(kernel, xs.data(), zs.data(), count, valuesOnly.data(),
                                                   nullptr, nullptr);
                    int mismatches = 0;
                    for (std::size_t k = 0; k < count; k++)
                    {
                        const sLookup expected = LookUp(single, xs[k], zs[k]);
                        const sLookup actual{values[k], dist1[k], dist2[k]};
                        if ((!(actual == expected) || (valuesOnly[k] != expected.m_Value)) &&
                            (mismatches++ < 3))
                        {
                            ADD_FAILURE() << c.m_Name << ", cell size " << cellSize << ", kernel "
                                          << static_cast<int>(kernel) << ", at " << xs[k] << ", " << zs[k]
                                          << ": " << actual << " and " << valuesOnly[k] << " vs " << expected;
                        }
                    }
                }
            }
        }
    }
}

TEST(VoronoiCellGrid, ScatteredLookUpsFindPointsTwoBoxesAway)
{
    // Seldom the nearest or second nearest point lies two or more cell boxes away from the box that
    // holds the position; the scattered search measures such cells only where its first findings
    // cannot rule them out. The positions where it happens are picked out with the reference.
    for (const int cellSize : {96, 128})
    {
        const cReferenceCells reference(cellSize);
        std::mt19937 random(static_cast<unsigned>(cellSize));
        std::uniform_int_distribution<int> coord(-1000000, 1000000);
        std::vector<int> xs;
        std::vector<int> zs;
        // The loop ends only when twelve positions are found, so the sizes and the coordinate
        // range have to be ones where such positions occur.
        while (xs.size() < 12)
        {
            const int x = coord(random);
            const int z = coord(random);
            const int centreX = x / cellSize;
            const int centreZ = z / cellSize;
            const std::vector<sCandidate> candidates = reference.Candidates(x, z, centreX, centreZ);
            std::vector<int> order(candidates.size());
            for (std::size_t n = 0; n < order.size(); n++)
            {
                order[n] = static_cast<int>(n);
            }
            // Sorting indices keeps the link to the cell, and a stable sort leaves ties in search
            // order, so order[0] is the cell whose value the look-up returns.
            std::stable_sort(order.begin(), order.end(),
                             [&](int a_A, int a_B)
                             { return candidates[a_A].m_Dist < candidates[a_B].m_Dist; });
            const auto twoBoxesAway = [&](int a_Candidate)
            {
                // Turns a search index back into a cell: index 7 gives centreX - 1 and centreZ. It
                // has to follow the loop order in Candidates.
                const int cellX = centreX - 2 + a_Candidate / 5;
                const int cellZ = centreZ - 2 + a_Candidate % 5;
                // The distance in boxes is counted from the floored cell, the box that really
                // holds the position. At x = -1 the truncated centre is 0 but the box is -1, so
                // cell 2 is three boxes away.
                return (std::abs(cellX - FloorDiv(x, cellSize)) >= 2) ||
                       (std::abs(cellZ - FloorDiv(z, cellSize)) >= 2);
            };
            if (twoBoxesAway(order[0]) || twoBoxesAway(order[1]))
            {
                xs.push_back(x);
                zs.push_back(z);
            }
        }
        cVoronoiCellGrid single = MakeGrid(cellSize);
        const cVoronoiCellGrid scattered = MakeGrid(cellSize);
        std::vector<int> values(xs.size());
        std::vector<int> valuesOnly(xs.size());
        std::vector<int> dist1(xs.size());
        std::vector<int> dist2(xs.size());
        scattered.GetValuesAtScattered(xs.data(), zs.data(), xs.size(), values.data(), dist1.data(),
                                       dist2.data());
        scattered.GetValuesAtScattered(xs.data(), zs.data(), xs.size(), valuesOnly.data());
        for (std::size_t k = 0; k < xs.size(); k++)
        {
            const sLookup expected = LookUp(single, xs[k], zs[k]);
            // The extra parentheses keep the macro from splitting its argument at the commas
            // inside the braces.
            EXPECT_EQ((sLookup{values[k], dist1[k], dist2[k]}), expected)
                << "cell size " << cellSize << " at " << xs[k] << ", " << zs[k];
            EXPECT_EQ(valuesOnly[k], expected.m_Value)
                << "cell size " << cellSize << " at " << xs[k] << ", " << zs[k];
        }
    }
}

TEST(VoronoiCellGrid, ScatteredLookUpsAtCellEdgesAndTheIntLimits)
{
    // The scattered search finds each position's cell without a division: around cell edges on both
    // sides of zero and at the int limits, for divisors of every bit length, it must find the
    // truncating quotient's cell.
    const int coordinates[] = {kIntMin, kIntMin + 1, kIntMin + 2, -1, 0, 1, kIntMax - 1, kIntMax};
    std::mt19937 random(79);
    for (const int cellSize : {1, 2, 3, 7, 96, 127, 128, 1000, 4096, cVoronoiCellGrid::MaxCellSize})
    {
        std::vector<int> axis(std::begin(coordinates), std::end(coordinates));
        // An index in this range times the cell size still fits an int, as both limits are
        // quotients rounded toward zero.
        std::uniform_int_distribution<int> cell(kIntMin / cellSize, kIntMax / cellSize);
        // Edges at and a few cells from the int limits, where origins and differences begin to wrap.
        const int lowestCell = kIntMin / cellSize;
        const int highestCell = kIntMax / cellSize;
        for (const int edge :
             {lowestCell, lowestCell + 3, lowestCell + 6, lowestCell + 7, -1, 0, 1, highestCell - 7,
              highestCell - 6, highestCell - 3, highestCell, cell(random), cell(random)})
        {
            for (const int offset : {-1, 0, 1})
            {
                // The offset can step over an int limit: with size 128 the lowest edge is kIntMin
                // itself, and -1 wraps to kIntMax. Around edge -1 of size 96 the blocks -97 and
                // -96 belong to cell -1 and -95 to cell 0.
                axis.push_back(WrapAdd(WrapMul(edge, cellSize), offset));
            }
        }
        std::vector<int> xs;
        std::vector<int> zs;
        for (const int x : axis)
        {
            for (const int z : axis)
            {
                xs.push_back(x);
                zs.push_back(z);
            }
        }
        const cVoronoiCellGrid scattered = MakeGrid(cellSize);
        std::vector<int> values(xs.size());
        std::vector<int> dist1(xs.size());
        std::vector<int> dist2(xs.size());
        scattered.GetValuesAtScattered(xs.data(), zs.data(), xs.size(), values.data(), dist1.data(),
                                       dist2.data());
        // The single look-up is the yardstick here because the reference works in 64 bits and
        // would not wrap with it.
        cVoronoiCellGrid single = MakeGrid(cellSize);
        for (std::size_t k = 0; k < xs.size(); k++)
        {
            EXPECT_EQ((sLookup{values[k], dist1[k], dist2[k]}), LookUp(single, xs[k], zs[k]))
                << "cell size " << cellSize << " at " << xs[k] << ", " << zs[k];
        }
    }
}
