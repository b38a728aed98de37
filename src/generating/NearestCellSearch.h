#pragma once

// The nearest cell point of a cVoronoiCellGrid for many positions, with the grid's own results
// but less work. cVoronoiCellGrid::GetValueAt measures all 5 x 5 cells around the position's cell
// (the cell of the truncating quotient); a cell's point lies somewhere in its cell, so the least
// distance any point of a cell can have is known before the point is, and a cell whose least
// distance exceeds what is already found can change nothing. The inner 3 x 3 cells are measured
// first, which mostly leaves nothing to measure in the outer ring.

#include "generating/GridCoords.h"
#include "generating/PositionCache.h"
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

/** What cVoronoiCellGrid::GetValueAt finds: the two smallest squared distances (both the search
start when no point is nearer) and the nearest cell, as its index 5 * i + j in the neighbourhood
(i along X), or -1 when no point is nearer than the start. */
struct sNearestCell
{
    std::uint64_t m_Best;
    std::uint64_t m_Second;
    int m_Winner;
};

/**
 * The nearest of the 5 x 5 cell points around position (a_X, a_Z), exactly as GetValueAt finds
 * it: of equal distances the first cell in i-then-j order wins. a_PointAt(i, j) gives the point
 * (m_X, m_Z) of neighbourhood cell (i, j); a_BoundsX and a_BoundsZ are AxisCellBounds of the
 * position. With tWantSecond the second smallest distance is exact too, otherwise it is only an
 * upper bound. tPruneInner only changes the speed: it pays where computing a point costs more
 * than testing a bound.
 */
template <bool tWantSecond, bool tPruneInner, typename tPointAt>
sNearestCell FindNearestCell(int a_X, int a_Z, const std::uint64_t (&a_BoundsX)[CellSearchSize],
                             const std::uint64_t (&a_BoundsZ)[CellSearchSize], std::uint64_t a_Start,
                             tPointAt&& a_PointAt)
{
    // The two smallest of the distances and the start taken twice do not depend on the order in
    // which cells are measured; the winner is the smallest index among the cells at the least one.
    sNearestCell found{a_Start, a_Start, -1};
    const auto measure = [&](int a_I, int a_J)
    {
        const auto& point = a_PointAt(a_I, a_J);
        const std::uint64_t dist = ExactSquaredDistance(point.m_X, point.m_Z, a_X, a_Z);
        const int index = CellSearchSize * a_I + a_J;
        // Written without branches: which cell wins is hard to predict.
        const bool wins = (dist < found.m_Best) || ((dist == found.m_Best) && (found.m_Winner > index));
        found.m_Winner = wins ? index : found.m_Winner;
        found.m_Second = std::min(found.m_Second, std::max(dist, found.m_Best));
        found.m_Best = std::min(found.m_Best, dist);
    };
    // A cell whose bound exceeds the limit can neither be nearest nor tie with the nearest (nor be
    // second). The own cell first; then the inner 3 x 3 cells, which are measured unconditionally
    // unless tPruneInner (where the points are cheap, testing their bounds costs more than it
    // saves); then the outer ring, which mostly is not measured at all.
    constexpr int Centre = CellSearchRadius;
    constexpr int Last = CellSearchSize - 1;
    const auto limit = [&]() { return tWantSecond ? found.m_Second : found.m_Best; };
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
 * whose points and values are computed when first needed. The buffers are kept for the next tile.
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
        m_X.Build(a_X0, a_Tile.m_FirstI, a_Tile.m_Width, a_Step, cellSize);
        m_Z.Build(a_Z0, a_Tile.m_FirstJ, a_Tile.m_Height, a_Step, cellSize);
        const std::size_t width = m_X.m_Cells.size();
        m_Table.resize(width * m_Z.m_Cells.size());
        // A new stamp marks every entry of the table as not computed yet.
        m_Stamp++;
        if (m_Stamp == 0)
        {
            for (sEntry& entry : m_Table)
            {
                entry.m_PointStamp = 0;
                entry.m_ValueStamp = 0;
            }
            m_Stamp = 1;
        }
        // Columns a cell or more apart seldom find the points of their cells computed already.
        if (a_Step >= cellSize)
        {
            SearchTile<true>(a_Grid, a_Tile, a_Values);
        }
        else
        {
            SearchTile<false>(a_Grid, a_Tile, a_Values);
        }
    }

private:
    struct sEntry
    {
        int m_X;
        int m_Z;
        int m_Value;
        std::uint32_t m_PointStamp;
        std::uint32_t m_ValueStamp;
    };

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

    template <bool tPruneInner>
    void SearchTile(const cVoronoiCellGrid& a_Grid, const sGridTile& a_Tile, int* a_Values)
    {
        const std::uint64_t start = CellSearchStart(a_Grid.GetCellSize());
        const std::size_t width = m_X.m_Cells.size();
        for (int j = 0; j < a_Tile.m_Height; j++)
        {
            const int z = m_Z.m_Coords[j];
            const std::size_t baseZ = m_Z.m_Base[j];
            for (int i = 0; i < a_Tile.m_Width; i++)
            {
                const int x = m_X.m_Coords[i];
                const std::size_t baseX = m_X.m_Base[i];
                sNearestCell nearest{};
                if (tPruneInner)
                {
                    // Columns a cell or more apart share few cells: their points are cheaper
                    // computed on the spot than looked up.
                    nearest = FindNearestCell<false, true>(
                        x, z, m_X.m_Bounds[i].m_Bound, m_Z.m_Bounds[j].m_Bound, start,
                        [&](int a_I, int a_J)
                        {
                            sEntry point;
                            a_Grid.GetCellPoint(m_X.m_Cells[baseX + a_I], m_Z.m_Cells[baseZ + a_J], point.m_X,
                                                point.m_Z);
                            return point;
                        });
                }
                else
                {
                    nearest = FindNearestCell<false, false>(
                        x, z, m_X.m_Bounds[i].m_Bound, m_Z.m_Bounds[j].m_Bound, start,
                        [&](int a_I, int a_J) -> const sEntry&
                        { return Point(a_Grid, baseX + a_I, baseZ + a_J, width); });
                }
                a_Values[i + a_Tile.m_Width * j] =
                    (nearest.m_Winner < 0) ? 0
                                           : Value(a_Grid, baseX + nearest.m_Winner / CellSearchSize,
                                                   baseZ + nearest.m_Winner % CellSearchSize, width);
            }
        }
    }

    const sEntry& Point(const cVoronoiCellGrid& a_Grid, std::size_t a_X, std::size_t a_Z, std::size_t a_Width)
    {
        sEntry& entry = m_Table[a_X + a_Width * a_Z];
        if (entry.m_PointStamp != m_Stamp)
        {
            a_Grid.GetCellPoint(m_X.m_Cells[a_X], m_Z.m_Cells[a_Z], entry.m_X, entry.m_Z);
            entry.m_PointStamp = m_Stamp;
        }
        return entry;
    }

    int Value(const cVoronoiCellGrid& a_Grid, std::size_t a_X, std::size_t a_Z, std::size_t a_Width)
    {
        sEntry& entry = m_Table[a_X + a_Width * a_Z];
        if (entry.m_ValueStamp != m_Stamp)
        {
            entry.m_Value = a_Grid.GetCellValue(m_X.m_Cells[a_X], m_Z.m_Cells[a_Z]);
            entry.m_ValueStamp = m_Stamp;
        }
        return entry.m_Value;
    }

    sAxis m_X;
    sAxis m_Z;
    std::vector<sEntry> m_Table;
    std::uint32_t m_Stamp = 0;
};

/**
 * The nearest cell point of single positions anywhere, exactly as cVoronoiCellGrid::GetValueAt
 * finds it, with the points of recent cells kept for the next positions. For one run of look-ups
 * in one grid whose cell size does not change meanwhile.
 */
class cCachedCellSearch
{
public:
    explicit cCachedCellSearch(const cVoronoiCellGrid& a_Grid)
        : m_Grid(a_Grid), m_CellSize(a_Grid.GetCellSize()), m_Start(CellSearchStart(m_CellSize))
    {
    }

    /** The value of the nearest cell point, as GetValueAt gives it. */
    int ValueAt(int a_X, int a_Z)
    {
        const int cellX = a_X / m_CellSize;
        const int cellZ = a_Z / m_CellSize;
        return ValueOf(cellX, cellZ, Search<false>(a_X, a_Z, cellX, cellZ));
    }

    /** As above, with the two smallest squared distances. */
    int ValueAt(int a_X, int a_Z, int& a_MinDist1, int& a_MinDist2)
    {
        const int cellX = a_X / m_CellSize;
        const int cellZ = a_Z / m_CellSize;
        const sNearestCell nearest = Search<true>(a_X, a_Z, cellX, cellZ);
        a_MinDist1 = static_cast<int>(nearest.m_Best);
        a_MinDist2 = static_cast<int>(nearest.m_Second);
        return ValueOf(cellX, cellZ, nearest);
    }

private:
    struct sPoint
    {
        int m_X;
        int m_Z;
    };

    template <bool tWantSecond>
    sNearestCell Search(int a_X, int a_Z, int a_CellX, int a_CellZ)
    {
        std::uint64_t boundsX[CellSearchSize];
        std::uint64_t boundsZ[CellSearchSize];
        AxisCellBounds(a_X, a_CellX, m_CellSize, boundsX);
        AxisCellBounds(a_Z, a_CellZ, m_CellSize, boundsZ);
        if (!m_Holds || (a_CellX != m_HeldX) || (a_CellZ != m_HeldZ))
        {
            m_Holds = true;
            m_HeldX = a_CellX;
            m_HeldZ = a_CellZ;
            m_HeldMask = 0;
        }
        return FindNearestCell<tWantSecond, true>(a_X, a_Z, boundsX, boundsZ, m_Start,
                                                  [&](int a_I, int a_J) -> const sPoint&
                                                  { return HeldPoint(a_I, a_J); });
    }

    /** Point (a_I, a_J) of the held neighbourhood: positions in one cell mostly follow each other,
    and each point is fetched from the cache once for them. */
    const sPoint& HeldPoint(int a_I, int a_J)
    {
        const int index = CellSearchSize * a_I + a_J;
        const std::uint32_t bit = 1u << index;
        if ((m_HeldMask & bit) == 0)
        {
            m_Held[index] = m_Points.Get(
                WrapAdd(m_HeldX, a_I - CellSearchRadius), WrapAdd(m_HeldZ, a_J - CellSearchRadius),
                [this](int a_PointCellX, int a_PointCellZ, sPoint& a_Point)
                { m_Grid.GetCellPoint(a_PointCellX, a_PointCellZ, a_Point.m_X, a_Point.m_Z); });
            m_HeldMask |= bit;
        }
        return m_Held[index];
    }

    int ValueOf(int a_CellX, int a_CellZ, const sNearestCell& a_Nearest) const
    {
        if (a_Nearest.m_Winner < 0)
        {
            return 0;
        }
        return m_Grid.GetCellValue(WrapAdd(a_CellX, a_Nearest.m_Winner / CellSearchSize - CellSearchRadius),
                                   WrapAdd(a_CellZ, a_Nearest.m_Winner % CellSearchSize - CellSearchRadius));
    }

    const cVoronoiCellGrid& m_Grid;
    const int m_CellSize;
    const std::uint64_t m_Start;
    cPositionCache<sPoint, 11> m_Points;
    // The neighbourhood of the latest position's cell; bit k of the mask: point k is held.
    bool m_Holds = false;
    int m_HeldX = 0;
    int m_HeldZ = 0;
    std::uint32_t m_HeldMask = 0;
    sPoint m_Held[CellSearchSize * CellSearchSize];
};
