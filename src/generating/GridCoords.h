#pragma once

// Where the columns of a grid (cBiomeGen::GenerateGrid) lie, and where their values go.

#include "support/WrappingMath.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

/** The block coordinate of grid column a_Index along one axis: a_Origin + a_Index * a_Step, wrapping. */
constexpr int GridCoord(int a_Origin, int a_Index, int a_Step)
{
    return WrapAdd(a_Origin, WrapMul(a_Index, a_Step));
}

/** The index of grid column (a_I, a_J) in the row-major output of a grid a_Width columns wide. */
constexpr std::size_t GridIndex(int a_I, int a_J, int a_Width)
{
    return static_cast<std::size_t>(a_I) + static_cast<std::size_t>(a_Width) * static_cast<std::size_t>(a_J);
}

/** One rectangle of a grid, a_Width x a_Height columns from column (a_FirstI, a_FirstJ). */
struct sGridTile
{
    int m_FirstI;
    int m_FirstJ;
    int m_Width;
    int m_Height;
};

/** Calls a_Visit(tile) for the tiles of at most a_Side x a_Side columns that cover the grid, row by row. */
template <typename tVisit>
void ForEachGridTile(int a_Width, int a_Height, int a_Side, tVisit&& a_Visit)
{
    // 64-bit counters: the last tile of a grid nearly INT_MAX wide must not step beyond the int range.
    for (std::int64_t firstJ = 0; firstJ < a_Height; firstJ += a_Side)
    {
        for (std::int64_t firstI = 0; firstI < a_Width; firstI += a_Side)
        {
            const int i = static_cast<int>(firstI);
            const int j = static_cast<int>(firstJ);
            a_Visit(sGridTile{i, j, std::min(a_Side, a_Width - i), std::min(a_Side, a_Height - j)});
        }
    }
}
