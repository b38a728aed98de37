/*
 * Compares two faster-path look-ups, one for single positions and one for whole tiles, with the
 * plain cell grid that serves as reference. Both sides get the same seeds and cell size, then the
 * same positions, and must agree exactly. Positions are drawn near the limits of int on purpose,
 * so coordinates are combined through the wrapping helpers instead of plain operators, whose
 * overflow would be undefined.
 */
#include "generating/CellGridColumns.h"
#include "generating/NearestCellSearch.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace
{

/** A position anywhere in the int range, often near its limits. */
int RandomCoord(std::mt19937& a_Random)
{
    const int near[] = {INT_MIN, INT_MAX, 0};
    // Four equally likely kinds: three pick a base from the array, the fourth draws from the whole
    // range. About three quarters of the positions thus lie within 20000 of a limit or of zero.
    const int kind = std::uniform_int_distribution<int>(0, 3)(a_Random);
    if (kind < 3)
    {
        // INT_MAX plus a positive offset does not fit an int, hence the wrapping sum.
        return WrapAdd(near[kind], std::uniform_int_distribution<int>(-20000, 20000)(a_Random));
    }
    return std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(a_Random);
}

/** Both look-ups at (a_X, a_Z) give the grid's value, and its distances where asked. */
void ExpectSameLookUp(cColumnCellGrid& a_Columns, cVoronoiCellGrid& a_Reference, int a_X, int a_Z)
{
    int minDist1 = -1;
    int minDist2 = -1;
    const int value = a_Reference.GetValueAt(a_X, a_Z, minDist1, minDist2);
    // Starts at another value than the reference's distances, so a look-up that fails to write
    // them cannot match by accident.
    int columnDist1 = -2;
    int columnDist2 = -2;
    // A lambda, so the text is put together only when an expectation fails.
    const auto where = [&]() {
        return ::testing::Message() << "cell size " << a_Reference.GetCellSize() << " at " << a_X << ", "
                                    << a_Z;
    };
    EXPECT_EQ(a_Columns.GetValueAt(a_X, a_Z, columnDist1, columnDist2), value) << where();
    EXPECT_EQ(columnDist1, minDist1) << where();
    EXPECT_EQ(columnDist2, minDist2) << where();
    // Repeats the position through the overload without distances, which must give the same value.
    EXPECT_EQ(a_Columns.GetValueAt(a_X, a_Z), value) << where();
}

} // namespace

TEST(CellGridColumnsTest, SingleLookUpsGiveTheGridsValues)
{
    std::mt19937 random(41);
    for (const int cellSize : {1, 2, 3, 96, 128, 1000, 1024, cVoronoiCellGrid::MaxCellSize})
    {
        for (const int seed : {0, 1, INT_MIN, INT_MAX})
        {
            cVoronoiCellGrid grid(seed, WrapAdd(seed, 1), WrapAdd(seed, 2));
            grid.SetCellSize(cellSize);
            // A copy of its own with the same seeds and cell size, so reference look-ups do not
            // use the object handed to the columns.
            cVoronoiCellGrid reference = grid;
            cColumnCellGrid columns(grid);
            // Stops at the first failure, as thousands of further mismatches would bury it.
            for (int k = 0; k < 2000 && !HasFailure(); k++)
            {
                const int x = RandomCoord(random);
                const int z = RandomCoord(random);
                ExpectSameLookUp(columns, reference, x, z);
            }
            // Rows of positions a few cells apart, so that the held neighbourhood moves on by a few cells
            // or is replaced, across both limits.
            for (const int step : {cellSize, 2 * cellSize + 1, 5 * cellSize})
            {
                for (int i = 0; i < 64; i++)
                {
                    // With cell size and step both 1024, x starts 30 cells below INT_MAX, reaches
                    // it at i = 30 and wraps at i = 31. In the next line z falls by 7 each time
                    // and passes INT_MIN at i = 1.
                    const int x = WrapAdd(INT_MAX - 30 * cellSize, WrapMul(i, step));
                    const int z = WrapSub(INT_MIN + 3, WrapMul(i, 7));
                    ExpectSameLookUp(columns, reference, x, z);
                }
            }
        }
    }
}

TEST(CellGridColumnsTest, GridTilesGiveTheGridsValuesAtEveryStep)
{
    // Columns from next to each other to far apart, downwards too, in tiles across the int limits.
    std::mt19937 random(43);
    for (const int cellSize : {1, 5, 96, 1024})
    {
        cVoronoiCellGrid grid(7, 8, 9);
        grid.SetCellSize(cellSize);
        cVoronoiCellGrid reference = grid;
        // Shared by all steps of one cell size, so anything it keeps from one tile must not spoil
        // the next.
        cGridCellSearch search;
        // A quarter of a cell, rounded up: 5 gives 2 and 96 gives 24. The steps lie just below, at
        // and just above it. For cell size 1 the step quarter - 1 is 0, which puts all columns on
        // one position.
        const int quarter = (cellSize + 3) / 4;
        for (const int step :
             {1, quarter - 1, quarter, quarter + 1, -quarter, cellSize, 3 * cellSize + 1, INT_MIN, INT_MAX})
        {
            const int x0 = RandomCoord(random);
            const int z0 = RandomCoord(random);
            // The first indices are not zero, so a search that ignores them gives wrong values.
            const sGridTile tile{3, 1, 37, 5};
            std::vector<int> values(static_cast<std::size_t>(tile.m_Width * tile.m_Height));
            search.TileValues(grid, x0, z0, step, tile, values.data());
            for (int j = 0; j < tile.m_Height; j++)
            {
                for (int i = 0; i < tile.m_Width; i++)
                {
                    const int x = GridCoord(x0, tile.m_FirstI + i, step);
                    const int z = GridCoord(z0, tile.m_FirstJ + j, step);
                    // Values are stored row by row and indexed from the tile's own corner, while
                    // the coordinates above include the tile's first indices.
                    EXPECT_EQ(values[static_cast<std::size_t>(i + tile.m_Width * j)],
                              reference.GetValueAt(x, z))
                        << "cell size " << cellSize << ", step " << step << " at " << x << ", " << z;
                }
            }
        }
    }
}
