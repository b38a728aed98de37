#include "generating/CellGridColumns.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace
{

/** A position anywhere in the int range, often near its limits. */
int RandomCoord(std::mt19937& a_Random)
{
    const int near[] = {INT_MIN, INT_MAX, 0};
    const int kind = std::uniform_int_distribution<int>(0, 3)(a_Random);
    if (kind < 3)
    {
        return WrapAdd(near[kind], std::uniform_int_distribution<int>(-20000, 20000)(a_Random));
    }
    return std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(a_Random);
}

} // namespace

TEST(CellGridColumnsTest, FarApartLookUpsGiveTheGridsValues)
{
    std::mt19937 random(41);
    for (const int cellSize : {1, 2, 3, 96, 128, 1000, 1024, cVoronoiCellGrid::MaxCellSize})
    {
        for (const int seed : {0, 1, INT_MIN, INT_MAX})
        {
            cVoronoiCellGrid grid(seed, WrapAdd(seed, 1), WrapAdd(seed, 2));
            grid.SetCellSize(cellSize);
            cVoronoiCellGrid reference = grid;
            const cColumnCellGrid columns(grid);
            for (int k = 0; k < 2000; k++)
            {
                const int x = RandomCoord(random);
                const int z = RandomCoord(random);
                ASSERT_EQ(columns.GetValueAtFarApart(x, z), reference.GetValueAt(x, z))
                    << "cell size " << cellSize << ", seed " << seed << " at " << x << ", " << z;
            }
            // Rows of positions a few cells apart, the way sparse grids meet them, across both limits.
            for (const int step : {cellSize, 2 * cellSize + 1, 5 * cellSize})
            {
                for (int i = 0; i < 64; i++)
                {
                    const int x = WrapAdd(INT_MAX - 30 * cellSize, WrapMul(i, step));
                    const int z = WrapSub(INT_MIN + 3, WrapMul(i, 7));
                    ASSERT_EQ(columns.GetValueAtFarApart(x, z), reference.GetValueAt(x, z))
                        << "cell size " << cellSize << ", seed " << seed << " at " << x << ", " << z;
                }
            }
        }
    }
}

TEST(CellGridColumnsTest, LookUpsAreFarApartFromOneCellOn)
{
    cVoronoiCellGrid grid(1, 2, 3);
    grid.SetCellSize(96);
    const cColumnCellGrid columns(grid);
    EXPECT_FALSE(columns.IsFarApart(95));
    EXPECT_TRUE(columns.IsFarApart(96));
    EXPECT_TRUE(columns.IsFarApart(-96));
    EXPECT_FALSE(columns.IsFarApart(0));
    EXPECT_TRUE(columns.IsFarApart(INT_MIN));
}
