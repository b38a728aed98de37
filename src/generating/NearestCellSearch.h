#pragma once

// Nearest cell points of a cVoronoiCellGrid for many positions at once, with the grid's own
// results: the columns of a grid tile, and the least distance a cell's point can have from a
// position, known before the point is.

#include "generating/GridCoords.h"
#include "noise/VoronoiCellGrid.h"
#include "support/WrappingMath.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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
