/*
 * Checks the in-place interpolation of 17 x 17 grids, with int nodes every 4 elements and double
 * nodes every 8. The exact-value tests start from a zeroed grid, set a few nodes, interpolate, and
 * read back only the cells next to those nodes; the nodes left at zero take part as well. A shared
 * template covers the whole grid instead: it checks that nodes keep their values and that all
 * other elements are written, without checking what is written there.
 */
#include "noise/GridInterpolation.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace
{

// 17 is 4 * 4 + 1 and also 2 * 8 + 1, so with either spacing the last row and column hold nodes
// and no element lies beyond the outermost ones.
constexpr int kGridSize = 17;

int At(int a_Row, int a_Column)
{
    return kGridSize * a_Row + a_Column;
}

/** Whether a node runs along a row of the grid or down a column. */
enum class eAxis
{
    Row,
    Column
};

/** Index of the a_Step-th element from the origin along the axis. */
int AlongAxis(eAxis a_Axis, int a_Step)
{
    // Step 4 is element 4 along the row but element 68 down the column.
    return (a_Axis == eAxis::Row) ? At(0, a_Step) : At(a_Step, 0);
}

/** Fills a grid with a marker, sets distinct nodes, interpolates and checks what changed. */
template <typename tGrid, typename tValue>
void ExpectNodesKeptAndRestOverwritten(tGrid a_Grid, int a_NodeSpacing, tValue a_Marker,
                                       void (*a_Interpolate)(tGrid&))
{
    // The marker has to lie outside the range of the node values, or a correctly interpolated
    // element could equal it and fail the check below.
    a_Grid.fill(a_Marker);
    for (int row = 0; row < kGridSize; row += a_NodeSpacing)
    {
        for (int column = 0; column < kGridSize; column += a_NodeSpacing)
        {
            // Columns take off at most 37 * 16 = 592, less than the 1000 between rows, so no two
            // nodes are equal. The values span -592 to 16000, which both markers used below stay
            // clear of.
            a_Grid[At(row, column)] = static_cast<tValue>(1000 * row - 37 * column);
        }
    }
    const tGrid before = a_Grid;
    a_Interpolate(a_Grid);
    for (int row = 0; row < kGridSize; row++)
    {
        for (int column = 0; column < kGridSize; column++)
        {
            const bool isNode = (row % a_NodeSpacing == 0) && (column % a_NodeSpacing == 0);
            if (isNode)
            {
                EXPECT_EQ(a_Grid[At(row, column)], before[At(row, column)])
                    << "node " << row << ", " << column;
            }
            else
            {
                EXPECT_NE(a_Grid[At(row, column)], a_Marker) << "at " << row << ", " << column;
            }
        }
    }
}

} // namespace

TEST(InterpolateGridInt, FillsBetweenTwoNodesTruncatingTowardZero)
{
    struct sCase
    {
        int m_First, m_Last;
        std::array<int, 5> m_Expected;
    };
    // For 0 and -3 the steps are -3 / 4 = 0, -6 / 4 = -1 and -9 / 4 = -2; rounding down would give
    // -1, -2 and -3 instead.
    const sCase cases[] = {
        {0, 10, {0, 2, 5, 7, 10}},
        {0, -10, {0, -2, -5, -7, -10}},
        {0, -3, {0, 0, -1, -2, -3}},
        {7, 7, {7, 7, 7, 7, 7}},
        // The difference wraps to -1 in 32 bits, and -1 * m / 4 truncates to 0.
        {std::numeric_limits<int>::min(),
         std::numeric_limits<int>::max(),
         {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
          std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}},
    };
    for (const eAxis axis : {eAxis::Row, eAxis::Column})
    {
        for (const sCase& c : cases)
        {
            // A fresh zeroed grid for each case keeps earlier results out of the other nodes.
            IntGrid17 grid{};
            grid[AlongAxis(axis, 0)] = c.m_First;
            grid[AlongAxis(axis, 4)] = c.m_Last;
            InterpolateGridInt(grid);
            for (int step = 0; step <= 4; step++)
            {
                EXPECT_EQ(grid[AlongAxis(axis, step)], c.m_Expected[step])
                    << "nodes " << c.m_First << " and " << c.m_Last << ", step " << step;
            }
        }
    }
}

TEST(InterpolateGridInt, InterpolatesColumnsBeforeRows)
{
    // Only node (4, 0) is non-zero. Rows first would give 0 at (2, 3) and (3, 3), because the
    // truncation then happens on the other axis first.
    IntGrid17 grid{};
    grid[At(4, 0)] = 3;
    InterpolateGridInt(grid);
    // Column 0 is filled first, as 0, 0, 1, 2, 3. Row 3 then runs from 2 to 0: -2 * m / 4 gives 0,
    // -1, -1, hence 2, 2, 1, 1, 0.
    const int expected[5][5] = {
        {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 0}, {2, 2, 1, 1, 0}, {3, 3, 2, 1, 0},
    };
    for (int row = 0; row <= 4; row++)
    {
        for (int column = 0; column <= 4; column++)
        {
            EXPECT_EQ(grid[At(row, column)], expected[row][column]) << "at " << row << ", " << column;
        }
    }
}

TEST(InterpolateGridInt, LeavesNodesUnchangedAndOverwritesTheRest)
{
    ExpectNodesKeptAndRestOverwritten(IntGrid17{}, 4, -12345, InterpolateGridInt);
}

TEST(InterpolateGridDouble, FillsEighthsBetweenTwoNodes)
{
    for (const eAxis axis : {eAxis::Row, eAxis::Column})
    {
        DoubleGrid17 grid{};
        // The origin stays 0, so the first cell rises by 1 / 8 per step and the second falls by 2
        // / 8.
        grid[AlongAxis(axis, 8)] = 1.0;
        grid[AlongAxis(axis, 16)] = -1.0;
        InterpolateGridDouble(grid);
        for (int step = 0; step <= 8; step++)
        {
            // Exact comparison holds because multiples of 0.125 and 0.25 this small have no
            // rounding error. Element 8 is checked from both cells, at step 8 here and at step 0
            // below.
            EXPECT_EQ(grid[AlongAxis(axis, step)], 0.125 * step) << "step " << step;
            EXPECT_EQ(grid[AlongAxis(axis, 8 + step)], 1.0 - 0.25 * step) << "step " << 8 + step;
        }
    }
}

TEST(InterpolateGridDouble, LeavesNodesUnchangedAndOverwritesTheRest)
{
    ExpectNodesKeptAndRestOverwritten(DoubleGrid17{}, 8, -1e300, InterpolateGridDouble);
}
