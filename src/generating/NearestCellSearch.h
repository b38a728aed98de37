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
 * cVoronoiCellGrid::GetValueAt gives them. Along each axis the cells that the tile's columns
 * search are listed once, in the order the columns meet them, so the tile's cells form a table
 * whose points are computed once each where columns much less than a cell apart share them;
 * columns farther apart are searched as scattered positions. The buffers are kept for the next
 * tile.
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
        const int cellSize = a_Grid.GetCellSize();
        // Columns a quarter cell or more apart share too few points for the table to pay: the grid
        // searches them several at once, each on its own.
        const std::int64_t step = a_Step;
        if ((4 * step >= cellSize) || (-4 * step >= cellSize))
        {
            ScatteredTileValues(a_Grid, a_X0, a_Z0, a_Step, a_Tile, a_Values);
            return;
        }
        m_X.Build(a_X0, a_Tile.m_FirstI, a_Tile.m_Width, a_Step, cellSize);
        m_Z.Build(a_Z0, a_Tile.m_FirstJ, a_Tile.m_Height, a_Step, cellSize);
        // Closer columns share their cells: every point of the tile's table, once each.
        const std::size_t width = m_X.m_Cells.size();
        const std::size_t height = m_Z.m_Cells.size();
        m_Points.resize(width * height);
        for (std::size_t b = 0; b < height; b++)
        {
            for (std::size_t a = 0; a < width; a++)
            {
                sPoint& point = m_Points[a + width * b];
                a_Grid.GetCellPoint(m_X.m_Cells[a], m_Z.m_Cells[b], point.m_X, point.m_Z);
            }
        }
        SearchTile(a_Grid, a_Tile, a_Values);
    }

private:
    struct sPoint
    {
        int m_X;
        int m_Z;
    };

    void ScatteredTileValues(const cVoronoiCellGrid& a_Grid, int a_X0, int a_Z0, int a_Step,
                             const sGridTile& a_Tile, int* a_Values)
    {
        const std::size_t count =
            static_cast<std::size_t>(a_Tile.m_Width) * static_cast<std::size_t>(a_Tile.m_Height);
        m_ScatteredX.resize(count);
        m_ScatteredZ.resize(count);
        // Every row has the same X coordinates.
        int* const xs = m_ScatteredX.data();
        int* const zs = m_ScatteredZ.data();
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
        a_Grid.GetValuesAtScattered(m_ScatteredX.data(), m_ScatteredZ.data(), count, a_Values);
    }

    struct sBounds
    {
        std::uint64_t m_Bound[CellSearchSize];
    };

    /** One axis of the tile: each column's coordinate, the index of its first searched cell in
    m_Cells (the five are consecutive there) and the bounds of its five cells. */
    struct sAxis
    {
        std::vector<int> m_Coords;
        std::vector<std::size_t> m_Base;
        std::vector<sBounds> m_Bounds;
        std::vector<int> m_Cells;

        void Build(int a_Origin, int a_First, int a_Count, int a_Step, int a_CellSize)
        {
            m_Coords.resize(a_Count);
            m_Base.resize(a_Count);
            m_Bounds.resize(a_Count);
            m_Cells.clear();
            int lastCell = 0;
            for (int k = 0; k < a_Count; k++)
            {
                const int coord = GridCoord(a_Origin, a_First + k, a_Step);
                const int cell = coord / a_CellSize;
                m_Coords[k] = coord;
                AxisCellBounds(coord, cell, a_CellSize, m_Bounds[k].m_Bound);
                // Columns that move on by fewer than five cells share the cells they overlap in.
                const int shift = WrapSub(cell, lastCell);
                if ((k > 0) && (shift >= 0) && (shift < CellSearchSize))
                {
                    m_Base[k] = m_Base[k - 1] + static_cast<std::size_t>(shift);
                    for (int n = CellSearchSize - shift; n < CellSearchSize; n++)
                    {
                        m_Cells.push_back(WrapAdd(cell, n - CellSearchRadius));
                    }
                }
                else
                {
                    m_Base[k] = m_Cells.size();
                    for (int n = 0; n < CellSearchSize; n++)
                    {
                        m_Cells.push_back(WrapAdd(cell, n - CellSearchRadius));
                    }
                }
                lastCell = cell;
            }
        }
    };

    void SearchTile(const cVoronoiCellGrid& a_Grid, const sGridTile& a_Tile, int* a_Values)
    {
        const std::uint64_t start = CellSearchStart(a_Grid.GetCellSize());
        const std::size_t width = m_X.m_Cells.size();
        // Neighbouring columns mostly share their nearest cell, whose value is a hash.
        int lastCellX = 0;
        int lastCellZ = 0;
        int lastValue = 0;
        bool haveLast = false;
        for (int j = 0; j < a_Tile.m_Height; j++)
        {
            const int z = m_Z.m_Coords[j];
            const std::size_t baseZ = m_Z.m_Base[j];
            for (int i = 0; i < a_Tile.m_Width; i++)
            {
                const int x = m_X.m_Coords[i];
                const std::size_t baseX = m_X.m_Base[i];
                const sNearestCell nearest =
                    FindNearestCell<false>(x, z, m_X.m_Bounds[i].m_Bound, m_Z.m_Bounds[j].m_Bound, start,
                                           [&](int a_I, int a_J) -> const sPoint&
                                           { return m_Points[(baseX + a_I) + width * (baseZ + a_J)]; });
                int value = 0;
                if (nearest.m_Winner >= 0)
                {
                    const int cellX = m_X.m_Cells[baseX + nearest.m_Winner / CellSearchSize];
                    const int cellZ = m_Z.m_Cells[baseZ + nearest.m_Winner % CellSearchSize];
                    if (!haveLast || (cellX != lastCellX) || (cellZ != lastCellZ))
                    {
                        lastValue = a_Grid.GetCellValue(cellX, cellZ);
                        lastCellX = cellX;
                        lastCellZ = cellZ;
                        haveLast = true;
                    }
                    value = lastValue;
                }
                a_Values[i + a_Tile.m_Width * j] = value;
            }
        }
    }

    sAxis m_X;
    sAxis m_Z;
    // The points of the table's cells: (m_X.m_Cells[a], m_Z.m_Cells[b]) at a + m_X.m_Cells.size() * b.
    std::vector<sPoint> m_Points;
    // The columns of a tile searched as scattered positions.
    std::vector<int> m_ScatteredX;
    std::vector<int> m_ScatteredZ;
};
