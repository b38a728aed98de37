#pragma once

// What the chunk steps of cBioGenMultiStepMap and its single-column path share: the spacing of
// the climate nodes, the noise arguments and distortion that follow the settings, the biomes of
// the climate, and the search for a column's nearest ocean cell. Private to the generator's source files.

#include "generating/BiomeDef.h"
#include "generating/NearestCellSearch.h"
#include "generating/ThreeOctaveNoise.h"
#include "support/WrappingMath.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

/** The climate noise is evaluated at nodes this many blocks apart and filled in between. */
constexpr int ClimateNodeSpacing = 8;

/** The finest octave of the river and climate noise runs 8 times as fast as the main one. */
constexpr float ColumnNoiseFineFactor = 8.0f;

/** The finest octave of the ocean distortion runs 16 times as fast as the main one. */
constexpr float OceanDistortionFineFactor = 16.0f;

/** The weights of the middle and fine octaves of every noise sum of the generator. */
constexpr sOctaveWeights MultiStepOctaveWeights = {0.5, 0.1};

/** The noise arguments X / a_Scale of the river and climate noise. */
inline cQuotientArgs ColumnNoiseArgs(double a_Scale)
{
    return cQuotientArgs(a_Scale, ColumnNoiseFineFactor);
}

/** The ocean distortion's arguments X / s for s = half the ocean cell size. */
inline cQuotientArgs OceanDistortionArgs(int a_OceanCellSize)
{
    return cQuotientArgs(a_OceanCellSize / 2, OceanDistortionFineFactor);
}

/** The ocean distortion displaces by up to half of s = half the ocean cell size. */
inline double OceanDistortionAmplitude(int a_OceanCellSize)
{
    return -0.5 * (a_OceanCellSize / 2);
}

/** How a column's climate turns into its biome, in steps 4 and 5. */
namespace MultiStepClimate
{

// Temperature at or below which ocean and rivers freeze.
inline constexpr int FreezingTemperature = 64;

// Climate: noise nodes every ClimateNodeSpacing blocks, scaled into 0 .. 255 and read in steps of 16.
inline constexpr int MaxClimateLevel = 255;
inline constexpr int ClimateLevelsPerTableStep = 16;
inline constexpr int LandBiomeTableWidth = 16;

// Land biomes by climate: row humidity / 16, column temperature / 16.
inline constexpr std::array<BiomeType, LandBiomeTableWidth* LandBiomeTableWidth> LandBiomeTable = {{
    // clang-format off
    biIcePlains, biIcePlains, biIcePlains, biIcePlains, biPlains, biPlains, biPlains, biPlains, biPlains, biPlains, biDesert, biDesert, biDesert, biDesert, biDesert, biDesert,
    biIcePlains, biIcePlains, biIcePlains, biIcePlains, biPlains, biPlains, biPlains, biPlains, biPlains, biPlains, biDesert, biDesert, biDesert, biDesert, biDesert, biDesert,
    biIcePlains, biIcePlains, biIcePlains, biIcePlains, biPlains, biExtremeHills, biPlains, biPlains, biPlains, biPlains, biDesert, biDesert, biDesertHills, biDesertHills, biDesert, biDesert,
    biIcePlains, biIcePlains, biIcePlains, biIcePlains, biExtremeHills, biExtremeHills, biPlains, biPlains, biPlains, biPlains, biDesert, biDesert, biDesertHills, biDesertHills, biDesert, biDesert,
    biIcePlains, biIcePlains, biIceMountains, biIceMountains, biExtremeHills, biExtremeHills, biPlains, biPlains, biPlains, biPlains, biForestHills, biForestHills, biExtremeHills, biExtremeHills, biDesertHills, biDesert,
    biIcePlains, biIcePlains, biIceMountains, biIceMountains, biExtremeHills, biExtremeHills, biPlains, biPlains, biPlains, biPlains, biForestHills, biForestHills, biExtremeHills, biExtremeHills, biDesertHills, biDesert,
    biIcePlains, biIcePlains, biIceMountains, biIceMountains, biForestHills, biForestHills, biForest, biForest, biForest, biForest, biForest, biForestHills, biExtremeHills, biExtremeHills, biPlains, biPlains,
    biIcePlains, biIcePlains, biIceMountains, biIceMountains, biForestHills, biForestHills, biForest, biForest, biForest, biForest, biForest, biForestHills, biExtremeHills, biExtremeHills, biPlains, biPlains,
    biIcePlains, biIcePlains, biTaiga, biTaiga, biForest, biForest, biForest, biForest, biForest, biForest, biForest, biForestHills, biExtremeHills, biExtremeHills, biPlains, biPlains,
    biIcePlains, biIcePlains, biTaiga, biTaiga, biForest, biForest, biForest, biForest, biForest, biForest, biForest, biForestHills, biExtremeHills, biExtremeHills, biPlains, biPlains,
    biTaiga, biTaiga, biTaiga, biIceMountains, biForestHills, biForestHills, biForest, biForest, biForest, biForest, biJungle, biJungle, biSwampland, biSwampland, biSwampland, biSwampland,
    biTaiga, biTaiga, biIceMountains, biIceMountains, biExtremeHills, biForestHills, biForest, biForest, biForest, biForest, biJungle, biJungle, biSwampland, biSwampland, biSwampland, biSwampland,
    biTaiga, biTaiga, biIceMountains, biIceMountains, biExtremeHills, biJungleHills, biJungle, biJungle, biJungle, biJungle, biJungle, biJungle, biSwampland, biSwampland, biSwampland, biSwampland,
    biTaiga, biTaiga, biTaiga, biIceMountains, biJungleHills, biJungleHills, biJungle, biJungle, biJungle, biJungle, biJungle, biJungle, biSwampland, biSwampland, biSwampland, biSwampland,
    biTaiga, biTaiga, biTaiga, biTaiga, biJungle, biJungle, biJungle, biJungle, biJungle, biJungle, biJungle, biJungle, biSwampland, biSwampland, biSwampland, biSwampland,
    biTaiga, biTaiga, biTaiga, biTaiga, biJungle, biJungle, biJungle, biJungle, biJungle, biJungle, biJungle, biJungle, biSwampland, biSwampland, biSwampland, biSwampland,
    // clang-format on
}};

/** The climate noise sum scaled into 0 .. 255. */
inline int ClimateLevel(double a_Noise)
{
    return std::clamp(TruncToInt(a_Noise * 128 + 128), 0, MaxClimateLevel);
}

/** Steps 4 and 5 for one column whose biome after step 2 is a_Biome, from its interpolated climate. */
inline BiomeType ClimateColumnBiome(BiomeType a_Biome, double a_Temperature, double a_Humidity)
{
    // Freezing touches only water and filling only undecided land, so their order does not matter here.
    const int temperature = ClimateLevel(a_Temperature);
    if (a_Biome == NoBiome)
    {
        const int row = ClimateLevel(a_Humidity) / ClimateLevelsPerTableStep;
        return LandBiomeTable[LandBiomeTableWidth * row + temperature / ClimateLevelsPerTableStep];
    }
    if (temperature > FreezingTemperature)
    {
        return a_Biome;
    }
    if (a_Biome == biOcean)
    {
        return biFrozenOcean;
    }
    return (a_Biome == biRiver) ? biFrozenRiver : a_Biome;
}

} // namespace MultiStepClimate

/** The nearest inner cell of a window of ocean cells: its index Span * i + j (i along X), or -1 when
no point is nearer than the search start, and its squared distance (the start when none is). */
struct sNearestOceanCell
{
    int m_Cell;
    std::uint64_t m_Distance;
};

/**
 * The inner cell of a tSpan x tSpan window of ocean cells, centred on cell (a_CellX, a_CellZ) of
 * a_CellSize, whose point is nearest to (a_X, a_Z), measuring every inner cell whose box allows:
 * a point is its cell's corner jittered by 0 .. size - 1 along each axis, so a cell whose box lies
 * farther than the best found so far can neither win nor tie. On equal distances the cell met first
 * (i, then j) wins: the result is the least (distance, index) whatever the order of measuring.
 * a_PointAt(i, j, x, z) gives the point of window cell (i, j).
 */
template <int tSpan, typename tPointAt>
[[gnu::noinline]] sNearestOceanCell FindNearestOceanCellPruned(int a_X, int a_Z, int a_CellX, int a_CellZ,
                                                               int a_CellSize, std::uint64_t a_SearchStart,
                                                               tPointAt&& a_PointAt)
{
    // Exact distances: at the largest cell sizes the squares sum beyond the int range.
    constexpr int Reach = tSpan / 2;
    std::uint64_t boundsX[tSpan];
    std::uint64_t boundsZ[tSpan];
    int nearestI = 1;
    int nearestJ = 1;
    for (int k = 1; k < tSpan - 1; k++)
    {
        boundsX[k] = AxisCellBound(a_X, WrapAdd(a_CellX, k - Reach), a_CellSize);
        boundsZ[k] = AxisCellBound(a_Z, WrapAdd(a_CellZ, k - Reach), a_CellSize);
        nearestI = (boundsX[k] < boundsX[nearestI]) ? k : nearestI;
        nearestJ = (boundsZ[k] < boundsZ[nearestJ]) ? k : nearestJ;
    }
    sNearestOceanCell nearest{-1, a_SearchStart};
    const auto measure = [&](int a_I, int a_J)
    {
        const int cell = tSpan * a_I + a_J;
        int pointX = 0;
        int pointZ = 0;
        a_PointAt(a_I, a_J, pointX, pointZ);
        const std::uint64_t distance = ExactSquaredDistance(pointX, pointZ, a_X, a_Z);
        if ((distance < nearest.m_Distance) || ((distance == nearest.m_Distance) && (nearest.m_Cell > cell)))
        {
            nearest.m_Distance = distance;
            nearest.m_Cell = cell;
        }
    };
    measure(nearestI, nearestJ);
    for (int i = 1; i < tSpan - 1; i++)
    {
        if (boundsX[i] > nearest.m_Distance)
        {
            continue;
        }
        for (int j = 1; j < tSpan - 1; j++)
        {
            if ((boundsX[i] + boundsZ[j] <= nearest.m_Distance) && ((i != nearestI) || (j != nearestJ)))
            {
                measure(i, j);
            }
        }
    }
    return nearest;
}

/** Where a column lies along one axis of a window's inner cells, when the wrapped differences
from the column to those cells' corners run on without wrapping (as they do but where the
coordinates wrap): the first of three neighbouring inner cells around the column's own, and the
least squared axis distances to the inner cells before and after those three. */
struct sOceanAxisBlock
{
    bool m_Plain;
    int m_First;
    std::uint64_t m_Outside;
};

/** The sOceanAxisBlock of coordinate a_Coord in the inner cells 1 .. tSpan - 2 of a window centred on
cell a_Centre of a_CellSize. */
template <int tSpan>
[[gnu::always_inline]] inline sOceanAxisBlock OceanAxisBlock(int a_Coord, int a_Centre, int a_CellSize)
{
    constexpr int Inner = tSpan - 2;
    static_assert(Inner >= 3, "the block of three fits in the inner cells");
    const std::int64_t size = a_CellSize;
    // The wrapped difference from a_Coord to the first inner cell's corner; cell k's is k sizes more
    // while the last cell's far side stays in the int range.
    const std::int64_t low = WrapSub(WrapMul(WrapAdd(a_Centre, 1 - tSpan / 2), a_CellSize), a_Coord);
    sOceanAxisBlock block{low + Inner * size - 1 <= INT32_MAX, 0, 0};
    // The cells wholly before the coordinate; the next is its own (or the last).
    int before = 0;
    for (int k = 0; k < Inner - 1; k++)
    {
        before += (low + k * size + (size - 1) < 0) ? 1 : 0;
    }
    block.m_First = std::min(std::max(before - 1, 0), Inner - 3);
    // Before the block its last cell's far side, after it the next cell's near side; beyond the
    // window's inner cells nothing.
    const std::int64_t gapBefore = -(low + block.m_First * size - 1);
    const std::int64_t gapAfter = low + (block.m_First + 3) * size;
    const std::uint64_t before2 = static_cast<std::uint64_t>(std::max<std::int64_t>(gapBefore, 0));
    const std::uint64_t after2 = static_cast<std::uint64_t>(std::max<std::int64_t>(gapAfter, 0));
    block.m_Outside = std::min((block.m_First > 0) ? before2 * before2 : UINT64_MAX,
                               (block.m_First < Inner - 3) ? after2 * after2 : UINT64_MAX);
    return block;
}

/**
 * FindNearestOceanCellPruned's result, found faster: the 3 x 3 inner cells around the column's own
 * are measured first, without branches, and the other cells lie outside their rows or outside their
 * columns, at least the nearer of the two axes' outside distances away. Mostly that exceeds the best
 * of the nine, so no other cell can win or tie; otherwise, and where coordinates wrap, the pruned
 * search decides.
 */
template <int tSpan, typename tPointAt>
[[gnu::always_inline]] inline sNearestOceanCell
FindNearestOceanCell(int a_X, int a_Z, int a_CellX, int a_CellZ, int a_CellSize, std::uint64_t a_SearchStart,
                     tPointAt&& a_PointAt)
{
    const sOceanAxisBlock alongX = OceanAxisBlock<tSpan>(a_X, a_CellX, a_CellSize);
    const sOceanAxisBlock alongZ = OceanAxisBlock<tSpan>(a_Z, a_CellZ, a_CellSize);
    if (alongX.m_Plain && alongZ.m_Plain)
    {
        // The least distance, then the first of the nine (in index order) at it: no chain of
        // selections from cell to cell.
        std::uint64_t distances[9];
        for (int a = 0; a < 3; a++)
        {
            for (int b = 0; b < 3; b++)
            {
                int pointX = 0;
                int pointZ = 0;
                a_PointAt(alongX.m_First + 1 + a, alongZ.m_First + 1 + b, pointX, pointZ);
                distances[3 * a + b] = ExactSquaredDistance(pointX, pointZ, a_X, a_Z);
            }
        }
        const std::uint64_t least = std::min({std::min({distances[0], distances[1], distances[2]}),
                                              std::min({distances[3], distances[4], distances[5]}),
                                              std::min({distances[6], distances[7], distances[8]})});
        int first = 8;
        for (int k = 7; k >= 0; k--)
        {
            first = (distances[k] == least) ? k : first;
        }
        // Only a point nearer than the start counts.
        const bool found = least < a_SearchStart;
        const sNearestOceanCell nearest{
            found ? tSpan * (alongX.m_First + 1 + first / 3) + (alongZ.m_First + 1 + first % 3) : -1,
            found ? least : a_SearchStart};
        if (std::min(alongX.m_Outside, alongZ.m_Outside) > nearest.m_Distance)
        {
            return nearest;
        }
    }
    return FindNearestOceanCellPruned<tSpan>(a_X, a_Z, a_CellX, a_CellZ, a_CellSize, a_SearchStart,
                                             std::forward<tPointAt>(a_PointAt));
}
