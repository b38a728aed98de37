#pragma once

// The nearest cell point of a cVoronoiCellGrid for many positions, with the grid's own results
// but less work. cVoronoiCellGrid::GetValueAt measures all 5 x 5 cells around the position's cell
// (the cell of the truncating quotient); a cell's point lies somewhere in its cell, so the least
// distance any point of a cell can have is known before the point is, and a cell whose least
// distance exceeds what is already found can change nothing. The inner 3 x 3 cells are measured
// first, which mostly leaves nothing to measure in the outer ring.

#include "generating/GridCoords.h"
#include "noise/VoronoiCellGrid.h"
#include "support/WrappingMath.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

/** Cells along each side of the searched neighbourhood, and its reach from the centre. */
constexpr int CellSearchSize = 5;
constexpr int CellSearchRadius = 2;

/** The least squared distance along one axis from a_Coord to any point of cell a_Cell, for cells of
a_CellSize whose points lie at cell * size + 0 .. size - 1, wrapping as the distances do. Where the
wrapped differences could jump, the bound is 0. */
inline std::uint64_t AxisCellBound(int a_Coord, int a_Cell, int a_CellSize)
{
    const std::int64_t low = WrapSub(WrapMul(a_Cell, a_CellSize), a_Coord);
    const std::int64_t high = low + (a_CellSize - 1);
    if ((high > INT32_MAX) || ((low <= 0) && (high >= 0)))
    {
        return 0;
    }
    return static_cast<std::uint64_t>((low > 0) ? low * low : high * high);
}

/** AxisCellBound for the cells a_Cell - 2 .. a_Cell + 2, offset k at a_Bounds[k]. */
inline void AxisCellBounds(int a_Coord, int a_Cell, int a_CellSize, std::uint64_t (&a_Bounds)[CellSearchSize])
{
    for (int k = 0; k < CellSearchSize; k++)
    {
        a_Bounds[k] = AxisCellBound(a_Coord, WrapAdd(a_Cell, k - CellSearchRadius), a_CellSize);
    }
}

/** The nearest cell that cVoronoiCellGrid::GetValueAt finds: its squared distance (the search start
when no point is nearer) and its index 5 * i + j in the neighbourhood (i along X), or -1 when no
point is nearer than the start. */
struct sNearestCell
{
    std::uint64_t m_Best;
    int m_Winner;
    // The second smallest squared distance (as GetValueAt reports it), when it is tracked.
    std::uint64_t m_Second;
};

/**
 * The nearest of the 5 x 5 cell points around position (a_X, a_Z), exactly as GetValueAt finds
 * it: of equal distances the first cell in i-then-j order wins. a_PointAt(i, j) gives the point
 * (m_X, m_Z) of neighbourhood cell (i, j); a_BoundsX and a_BoundsZ are AxisCellBounds of the
 * position. tPruneInner only changes the speed: it pays where computing a point costs more than
 * testing a bound. With tTrackSecond the second smallest distance is found too, as GetValueAt
 * reports it (the start when fewer than two points are nearer).
 */
template <bool tPruneInner, bool tTrackSecond = false, typename tPointAt>
sNearestCell FindNearestCell(int a_X, int a_Z, const std::uint64_t (&a_BoundsX)[CellSearchSize],
                             const std::uint64_t (&a_BoundsZ)[CellSearchSize], std::uint64_t a_Start,
                             tPointAt&& a_PointAt)
{
    // The least distance does not depend on the order in which cells are measured, nor does the
    // second least (the smallest two of the distances and the start, the start counted twice); the
    // winner is the smallest index among the cells at the least distance.
    sNearestCell found{a_Start, -1, a_Start};
    const auto measure = [&](int a_I, int a_J)
    {
        const auto& point = a_PointAt(a_I, a_J);
        const std::uint64_t dist = ExactSquaredDistance(point.m_X, point.m_Z, a_X, a_Z);
        const int index = CellSearchSize * a_I + a_J;
        if (tTrackSecond)
        {
            found.m_Second = std::min(found.m_Second, std::max(found.m_Best, dist));
        }
        // Written without branches: which cell wins is hard to predict.
        const bool wins = (dist < found.m_Best) || ((dist == found.m_Best) && (found.m_Winner > index));
        found.m_Winner = wins ? index : found.m_Winner;
        found.m_Best = std::min(found.m_Best, dist);
    };
    // A cell whose bound exceeds the limit can neither be nearest nor tie with the nearest. The own
    // cell comes first, then the other inner cells: with tPruneInner only those within the limit,
    // otherwise all of them (where points are cheap, testing their bounds costs more than it
    // saves). The outer ring last, which mostly is not measured at all.
    constexpr int Centre = CellSearchRadius;
    constexpr int Last = CellSearchSize - 1;
    // A cell farther than the second least distance can change neither of the two.
    const auto limit = [&]() { return tTrackSecond ? found.m_Second : found.m_Best; };
    measure(Centre, Centre);
    for (int i = 1; i < Last; i++)
    {
        if (tPruneInner && (a_BoundsX[i] > limit()))
        {
            continue;
        }
        for (int j = 1; j < Last; j++)
        {
            if (((i != Centre) || (j != Centre)) &&
                (!tPruneInner || (a_BoundsX[i] + a_BoundsZ[j] <= limit())))
            {
                measure(i, j);
            }
        }
    }
    for (const int i : {0, Last})
    {
        if (a_BoundsX[i] > limit())
        {
            continue;
        }
        for (int j = 0; j < CellSearchSize; j++)
        {
            if (a_BoundsX[i] + a_BoundsZ[j] <= limit())
            {
                measure(i, j);
            }
        }
    }
    for (const int j : {0, Last})
    {
        if (a_BoundsZ[j] > limit())
        {
            continue;
        }
        for (int i = 1; i < Last; i++)
        {
            if (a_BoundsX[i] + a_BoundsZ[j] <= limit())
            {
                measure(i, j);
            }
        }
    }
    return found;
}

/** The search start of a grid of cells a_CellSize wide, as cVoronoiCellGrid uses it. */
inline std::uint64_t CellSearchStart(int a_CellSize)
{
    return std::uint64_t{16} * static_cast<std::uint64_t>(a_CellSize) *
           static_cast<std::uint64_t>(a_CellSize);
}

/**
 * The cell values of the columns of a tile of a grid (cBiomeGen::GenerateGrid), exactly as
 * cVoronoiCellGrid::GetValueAt gives them. The tile's columns are searched as scattered positions,
 * several at once; at every step that costs less than sharing the points of the cells the columns
 * search. The position buffers are kept for the next tile.
 */
class cGridCellSearch
{
public:
    /** Most columns along each side of a tile. */
    static constexpr int MaxTileSide = 64;

    /** Writes the value of the nearest cell point of column (i, j) of the tile into
    a_Values[i + a_Tile.m_Width * j]. */
    void TileValues(const cVoronoiCellGrid& a_Grid, int a_X0, int a_Z0, int a_Step, const sGridTile& a_Tile,
                    int* a_Values)
    {
        const std::size_t count =
            static_cast<std::size_t>(a_Tile.m_Width) * static_cast<std::size_t>(a_Tile.m_Height);
        m_Xs.resize(count);
        m_Zs.resize(count);
        // Every row has the same X coordinates.
        int* const xs = m_Xs.data();
        int* const zs = m_Zs.data();
        const int width = a_Tile.m_Width;
        for (int i = 0; i < width; i++)
        {
            xs[i] = GridCoord(a_X0, a_Tile.m_FirstI + i, a_Step);
        }
        for (int j = 0; j < a_Tile.m_Height; j++)
        {
            if (j > 0)
            {
                std::copy(xs, xs + width, xs + width * j);
            }
            std::fill(zs + width * j, zs + width * (j + 1), GridCoord(a_Z0, a_Tile.m_FirstJ + j, a_Step));
        }
        a_Grid.GetValuesAtScattered(xs, zs, count, a_Values);
    }

private:
    std::vector<int> m_Xs;
    std::vector<int> m_Zs;
};
