// cVoronoiCellGrid::GetValuesAtScattered: the nearest cell point of many positions, each searched on
// its own, with GetValueAt's results.
//
// GetValueAt measures the 5 x 5 cells around the cell of the truncating quotient. A cell's point lies
// in the cell's box (origin + 0 .. size - 1 on each axis), so the 3 x 3 boxes around the box holding
// the position hold the nearest points nearly always, and a box two or more boxes away can only
// matter when the points found are farther than the gap to it. The 3 x 3 cells are measured for a
// block of positions at once, in plain loops without branches that the compiler vectorises; the few
// positions whose findings do not rule out the outer cells measure those that may still count, one
// by one. Without the distances the box, its nearer neighbours and the cell between them come first,
// and only the positions where the far side may still hold the nearest point measure it.
//
// The arithmetic stays in 32 bits, so that more positions fit a vector: a squared distance or bound
// that is at least the search start (16 cell edges squared, below 2^30) never counts, and any such
// value is as good as any other, so wrapped differences of 2^15 or more stand for "too far".

#include "noise/KernelVersions.h"
#include "noise/VoronoiCellGrid.h"

#include "support/WrappingMath.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace
{

// The kernel is built plainly and for AVX2 (noise/KernelVersions.h) and chosen at run time as the
// noise grid kernels are; integer operations give the same results at any width.

/** Positions searched together. */
constexpr int kBlock = 64;

constexpr int kWindow = 5;      // cells along each side of GetValueAt's neighbourhood
constexpr int kWindowReach = 2; // from its centre cell
constexpr int kInner = 3;       // cells along each side of the part measured for all positions

/** Stands for every squared distance or bound from 2^30 on: above every search start, and two of
them still add up without overflowing 32 bits. */
constexpr std::uint32_t kFar = 1u << 30;

/** Wrapped differences from this one on square to kFar or more. */
constexpr std::uint32_t kFarDifference = 1u << 15;

static_assert(16ull * cVoronoiCellGrid::MaxCellSize * cVoronoiCellGrid::MaxCellSize < kFar,
              "every search start must lie below the far marker");

/**
 * Quotients and remainders of numerators n up to 2^31 by one divisor d from 1 to MaxCellSize, with one
 * 32 x 32 -> 64-bit multiplication, which vectorises where a division does not. With L = 31 +
 * ceil(log2 d) and m = ceil(2^L / d), m d = 2^L + e with e < d <= 2^(L - 31), so n m / 2^L = n / d + n e
 * / (d 2^L) exceeds n / d by less than 1 / d and has the same integer part. m fits in 32 bits, n m in 63.
 */
class cSmallDivisor
{
public:
    explicit cSmallDivisor(std::uint32_t a_Divisor) : m_Divisor(a_Divisor)
    {
        assert((a_Divisor >= 1) && (a_Divisor <= cVoronoiCellGrid::MaxCellSize));
        int log2Ceil = 0;
        while ((std::uint32_t{1} << log2Ceil) < a_Divisor)
        {
            log2Ceil++;
        }
        m_Shift = static_cast<std::uint32_t>(31 + log2Ceil);
        m_Multiplier =
            static_cast<std::uint32_t>(((std::uint64_t{1} << m_Shift) + a_Divisor - 1) / a_Divisor);
    }

    KERNEL_PART std::uint32_t Quotient(std::uint32_t a_Value) const
    {
        return static_cast<std::uint32_t>((std::uint64_t{a_Value} * m_Multiplier) >> m_Shift);
    }

    KERNEL_PART std::uint32_t Remainder(std::uint32_t a_Value) const
    {
        return a_Value - Quotient(a_Value) * m_Divisor;
    }

private:
    std::uint32_t m_Divisor;
    std::uint32_t m_Multiplier;
    std::uint32_t m_Shift;
};

/** What the kernel needs of a grid, by value. */
struct sScatteredCells
{
    cValueNoise m_JitterNoiseX;
    cValueNoise m_JitterNoiseZ;
    cValueNoise m_ValueNoise;
    int m_CellSize;
    cSmallDivisor m_Divisor;
    std::uint32_t m_Start;
};

/** The truncating quotient a_Coord / cell size. */
KERNEL_PART int CellOf(int a_Coord, const cSmallDivisor& a_Divisor)
{
    // The magnitude of the least int is 2^31, still in the divisor's range.
    const std::uint32_t magnitude =
        (a_Coord < 0) ? 0u - static_cast<std::uint32_t>(a_Coord) : static_cast<std::uint32_t>(a_Coord);
    const std::uint32_t quotient = a_Divisor.Quotient(magnitude);
    return static_cast<int>((a_Coord < 0) ? 0u - quotient : quotient);
}

/** The window index (0 or 1) of the first of the three columns of cells measured for all positions:
the box of the position's own cell holds it unless it is negative and off the box's origin, then the
box below does. */
KERNEL_PART int FirstInner(int a_Coord, int a_Cell, int a_CellSize)
{
    // 1 less the sign bit of the remainder, in arithmetic that vectorises.
    const auto remainder = static_cast<std::uint32_t>(WrapSub(a_Coord, WrapMul(a_Cell, a_CellSize)));
    return 1 - static_cast<int>(remainder >> 31);
}

/** The least squared distance along one axis from a_Coord to any point of cell a_Cell, as the
wrapped differences give it; 0 where they could jump inside the box, kFar from kFar on. */
KERNEL_PART std::uint32_t AxisBound(int a_Coord, int a_Cell, int a_CellSize)
{
    // One comparison per select, which the compiler vectorises where it does not combined conditions.
    const int low = WrapSub(WrapMul(a_Cell, a_CellSize), a_Coord);
    const int high = WrapAdd(low, a_CellSize - 1);
    // Below the box the gap is -high, at most 2^31.
    const std::uint32_t gap =
        (low > 0) ? static_cast<std::uint32_t>(low) : 0u - static_cast<std::uint32_t>(high);
    std::uint32_t bound = (gap < kFarDifference) ? gap * gap : kFar;
    // Inside the box: low <= 0 <= high.
    bound = (static_cast<std::uint32_t>(high) <= static_cast<std::uint32_t>(a_CellSize - 1)) ? 0u : bound;
    // Where high passes the int limit the wrapped differences jump.
    bound = (low > INT32_MAX - (a_CellSize - 1)) ? 0u : bound;
    return bound;
}

/** The squared length of the wrapped difference (a_DX, a_DZ), exact where both parts are below 2^15 in
magnitude (as ExactSquaredDistance gives it), otherwise kFar or more. */
KERNEL_PART std::uint32_t NearSquaredLength(int a_DX, int a_DZ)
{
    // The magnitude of the least int is 2^31, beyond 2^15 as it must be.
    const std::uint32_t absX =
        (a_DX < 0) ? 0u - static_cast<std::uint32_t>(a_DX) : static_cast<std::uint32_t>(a_DX);
    const std::uint32_t absZ =
        (a_DZ < 0) ? 0u - static_cast<std::uint32_t>(a_DZ) : static_cast<std::uint32_t>(a_DZ);
    return (std::max(absX, absZ) < kFarDifference) ? absX * absX + absZ * absZ : UINT32_MAX;
}

/** ExactSquaredDistance where both wrapped differences are below 2^15, otherwise kFar or more. */
KERNEL_PART std::uint32_t NearSquaredDistance(int a_X1, int a_Z1, int a_X2, int a_Z2)
{
    return NearSquaredLength(WrapSub(a_X1, a_X2), WrapSub(a_Z1, a_Z2));
}

/** The jitter of a cell's point along one axis, the offset from the cell's origin that a_Noise hashes, as
cVoronoiCellGrid::GetCellPoint gives it. */
KERNEL_PART int Jitter(const sScatteredCells& a_Cells, const cValueNoise& a_Noise, int a_CellX, int a_CellZ)
{
    const auto hash = static_cast<std::uint32_t>(a_Noise.HashInt2D(a_CellX, a_CellZ));
    return static_cast<int>(a_Cells.m_Divisor.Remainder(hash / 8));
}

/** One coordinate of the point of cell (a_CellX, a_CellZ): the cell's origin on the axis of a_Cell
plus the jitter that a_Noise hashes. */
KERNEL_PART int PointCoord(const sScatteredCells& a_Cells, const cValueNoise& a_Noise, int a_Cell,
                           int a_CellX, int a_CellZ)
{
    return WrapAdd(WrapMul(a_Cell, a_Cells.m_CellSize), Jitter(a_Cells, a_Noise, a_CellX, a_CellZ));
}

/** The findings of one position: the two smallest squared distances so far and the window index 5 i + j
of the nearest cell (-1 while none is nearer than the start). */
struct sFound
{
    std::uint32_t m_Best;
    std::uint32_t m_Second;
    int m_Winner;

    /** Takes one cell at its squared distance. Of equal distances the cell first in GetValueAt's order
    (the smaller window index) wins; with tInOrder the cells come in that order, so a later one wins
    only when it is nearer. */
    template <bool tDistances, bool tInOrder>
    KERNEL_PART void Take(std::uint32_t a_Dist, int a_Index)
    {
        if (tDistances)
        {
            // The two smallest of the distances and the start counted twice, as GetValueAt finds them.
            m_Second = std::min(m_Second, std::max(m_Best, a_Dist));
        }
        const bool wins = tInOrder ? (a_Dist < m_Best)
                                   : ((a_Dist < m_Best) || ((a_Dist == m_Best) && (m_Winner > a_Index)));
        m_Winner = wins ? a_Index : m_Winner;
        m_Best = std::min(m_Best, a_Dist);
    }
};

/** The search state of a block of positions. */
struct sBlockState
{
    int m_X[kBlock];
    int m_Z[kBlock];
    // The cell at the low corner of the inner 3 x 3 and its window index 5 i + j.
    int m_FirstCellX[kBlock];
    int m_FirstCellZ[kBlock];
    int m_FirstIndex[kBlock];
    // The least bound of any cell outside the inner 3 x 3.
    std::uint32_t m_Outer[kBlock];
    // Towards which neighbour (+1 or -1) the position lies in its box along each axis, and the least
    // bound of the inner cells on the other side.
    int m_StepX[kBlock];
    int m_StepZ[kBlock];
    std::uint32_t m_FarSide[kBlock];
    std::uint32_t m_Best[kBlock];
    std::uint32_t m_Second[kBlock];
    int m_Winner[kBlock];
};

/** One axis of StartBlock: the first inner cell along it, its window index, the least bound of the
window's cells outside the inner three, the step towards the nearer neighbour of the box holding the
position and the least bound of the inner cell on the other side. */
KERNEL_PART void StartAxis(const sScatteredCells& a_Cells, const int* a_Coords, int* a_FirstCells,
                           int* a_FirstInner, std::uint32_t* a_Outer, int* a_Steps, std::uint32_t* a_FarSide)
{
    // The quotients in a loop of their own, which the compiler vectorises more readily.
    int cells[kBlock];
    for (int k = 0; k < kBlock; k++)
    {
        cells[k] = CellOf(a_Coords[k], a_Cells.m_Divisor);
    }
    const int size = a_Cells.m_CellSize;
    // The gaps to the window's boxes follow from the position's offset in its own box. Near the int
    // limits origins and points wrap, but each together with its difference to the position, and the
    // window's differences lie far inside the int range, so the wrapped ones are the same.
    for (int k = 0; k < kBlock; k++)
    {
        const int coord = a_Coords[k];
        const int first = FirstInner(coord, cells[k], size);
        a_FirstCells[k] = WrapAdd(cells[k], first - kWindowReach);
        a_FirstInner[k] = first;
        // The box holding the position is the middle one of the inner three; the position lies 0 ..
        // size - 1 on from its origin, in its upper half or lower half.
        const int box = WrapAdd(cells[k], first - 1);
        const int offset = WrapSub(coord, WrapMul(box, size));
        const int upper =
            1 - static_cast<int>(static_cast<std::uint32_t>(WrapSub(2 * offset, size - 1)) >> 31);
        const int step = 2 * upper - 1;
        a_Steps[k] = step;
        // The gaps to the boxes one and two below and above, at most twice the size: their squares are
        // exact in 32 bits.
        const auto below = static_cast<std::uint32_t>(offset + 1);
        const auto above = static_cast<std::uint32_t>(size - offset);
        const auto twoBelow = static_cast<std::uint32_t>(offset + size + 1);
        const auto twoAbove = static_cast<std::uint32_t>(2 * size - offset);
        // Outside the inner three lie the boxes two below and two above (the box is window cell 2), or
        // two and three above (it is window cell 1).
        const std::uint32_t outer =
            (first == 1) ? std::min(twoBelow * twoBelow, twoAbove * twoAbove) : twoAbove * twoAbove;
        const std::uint32_t farSide = (upper == 1) ? below * below : above * above;
        a_Outer[k] = outer;
        a_FarSide[k] = farSide;
    }
}

/** The positions' inner 3 x 3, where it lies in the window, and the least bound of the cells outside. */
KERNEL_PART void StartBlock(const sScatteredCells& a_Cells, sBlockState& a_State)
{
    int firstX[kBlock];
    int firstZ[kBlock];
    std::uint32_t outerX[kBlock];
    std::uint32_t outerZ[kBlock];
    std::uint32_t farSideX[kBlock];
    std::uint32_t farSideZ[kBlock];
    StartAxis(a_Cells, a_State.m_X, a_State.m_FirstCellX, firstX, outerX, a_State.m_StepX, farSideX);
    StartAxis(a_Cells, a_State.m_Z, a_State.m_FirstCellZ, firstZ, outerZ, a_State.m_StepZ, farSideZ);
    for (int k = 0; k < kBlock; k++)
    {
        a_State.m_FirstIndex[k] = kWindow * firstX[k] + firstZ[k];
        a_State.m_Outer[k] = std::min(outerX[k], outerZ[k]);
        a_State.m_FarSide[k] = std::min(farSideX[k], farSideZ[k]);
    }
}

/** Measures the inner 3 x 3 cells for every position of the block. */
template <bool tDistances>
KERNEL_PART void MeasureInner(const sScatteredCells& a_Cells, sBlockState& a_State)
{
    const int size = a_Cells.m_CellSize;
    for (int k = 0; k < kBlock; k++)
    {
        // The origin of the first inner cell relative to the position; the other origins lie whole
        // cells on, so a difference is that plus a multiple of the size plus the jitter, wrapping.
        const int relativeX = WrapSub(WrapMul(a_State.m_FirstCellX[k], size), a_State.m_X[k]);
        const int relativeZ = WrapSub(WrapMul(a_State.m_FirstCellZ[k], size), a_State.m_Z[k]);
        sFound found{a_Cells.m_Start, a_Cells.m_Start, -1};
#pragma GCC unroll 3
        for (int i = 0; i < kInner; i++)
        {
            const int cellX = WrapAdd(a_State.m_FirstCellX[k], i);
            const int originX = WrapAdd(relativeX, WrapMul(i, size));
#pragma GCC unroll 3
            for (int j = 0; j < kInner; j++)
            {
                const int cellZ = WrapAdd(a_State.m_FirstCellZ[k], j);
                const int originZ = WrapAdd(relativeZ, WrapMul(j, size));
                const int dx = WrapAdd(originX, Jitter(a_Cells, a_Cells.m_JitterNoiseX, cellX, cellZ));
                const int dz = WrapAdd(originZ, Jitter(a_Cells, a_Cells.m_JitterNoiseZ, cellX, cellZ));
                // In window order: i along X outer, j inner.
                found.Take<tDistances, true>(NearSquaredLength(dx, dz),
                                             a_State.m_FirstIndex[k] + kWindow * i + j);
            }
        }
        a_State.m_Best[k] = found.m_Best;
        a_State.m_Second[k] = found.m_Second;
        a_State.m_Winner[k] = found.m_Winner;
    }
}

/** Positions of a block in frames of their own: the box holding the position, its window index and
the steps towards the nearer neighbours. A cell (a, b) of the frame lies a steps along X and b along Z
from the box. */
struct sFrames
{
    int m_X[kBlock];
    int m_Z[kBlock];
    int m_BoxX[kBlock];
    int m_BoxZ[kBlock];
    int m_BoxIndex[kBlock];
    int m_StepX[kBlock];
    int m_StepZ[kBlock];
    std::uint32_t m_Best[kBlock];
    int m_Winner[kBlock];
};

/** A cell of a frame, a_A and a_B in -1 .. 1. */
struct sFrameCell
{
    int m_A;
    int m_B;
};

/** The rest of the inner 3 x 3, on the far sides. */
constexpr sFrameCell kFarCells[] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {1, -1}};

/** Measures the frame cells a_FrameCells for the first a_Count frames, taking the nearest without the
distances. The cells come after others in no particular window order, so ties go by window index. */
template <std::size_t tCellCount>
KERNEL_PART void MeasureFrameCells(const sScatteredCells& a_Cells, sFrames& a_Frames, int a_Count,
                                   const sFrameCell (&a_FrameCells)[tCellCount])
{
    const int size = a_Cells.m_CellSize;
    for (int k = 0; k < a_Count; k++)
    {
        const int relativeX = WrapSub(WrapMul(a_Frames.m_BoxX[k], size), a_Frames.m_X[k]);
        const int relativeZ = WrapSub(WrapMul(a_Frames.m_BoxZ[k], size), a_Frames.m_Z[k]);
        sFound found{a_Frames.m_Best[k], a_Cells.m_Start, a_Frames.m_Winner[k]};
#pragma GCC unroll 5
        for (const sFrameCell& cell : a_FrameCells)
        {
            const int stepsX = cell.m_A * a_Frames.m_StepX[k];
            const int stepsZ = cell.m_B * a_Frames.m_StepZ[k];
            const int cellX = WrapAdd(a_Frames.m_BoxX[k], stepsX);
            const int cellZ = WrapAdd(a_Frames.m_BoxZ[k], stepsZ);
            const int dx = WrapAdd(WrapAdd(relativeX, WrapMul(stepsX, size)),
                                   Jitter(a_Cells, a_Cells.m_JitterNoiseX, cellX, cellZ));
            const int dz = WrapAdd(WrapAdd(relativeZ, WrapMul(stepsZ, size)),
                                   Jitter(a_Cells, a_Cells.m_JitterNoiseZ, cellX, cellZ));
            found.Take<false, false>(NearSquaredLength(dx, dz),
                                     a_Frames.m_BoxIndex[k] + kWindow * stepsX + stepsZ);
        }
        a_Frames.m_Best[k] = found.m_Best;
        a_Frames.m_Winner[k] = found.m_Winner;
    }
}

/** Measures the box, its nearer neighbours and the cell between them for every frame, where the
nearest point mostly lies. Taken from their low corner on, the four come in window order. */
KERNEL_PART void MeasureNearCells(const sScatteredCells& a_Cells, sFrames& a_Frames)
{
    const int size = a_Cells.m_CellSize;
    for (int k = 0; k < kBlock; k++)
    {
        // The low corner is the box, or one below it where the nearer neighbour lies below.
        const int lowX = (a_Frames.m_StepX[k] - 1) / 2;
        const int lowZ = (a_Frames.m_StepZ[k] - 1) / 2;
        const int cornerX = WrapAdd(a_Frames.m_BoxX[k], lowX);
        const int cornerZ = WrapAdd(a_Frames.m_BoxZ[k], lowZ);
        const int cornerIndex = a_Frames.m_BoxIndex[k] + kWindow * lowX + lowZ;
        const int relativeX = WrapSub(WrapMul(cornerX, size), a_Frames.m_X[k]);
        const int relativeZ = WrapSub(WrapMul(cornerZ, size), a_Frames.m_Z[k]);
        sFound found{a_Cells.m_Start, a_Cells.m_Start, -1};
#pragma GCC unroll 2
        for (int i = 0; i < 2; i++)
        {
            const int cellX = WrapAdd(cornerX, i);
            const int originX = WrapAdd(relativeX, WrapMul(i, size));
#pragma GCC unroll 2
            for (int j = 0; j < 2; j++)
            {
                const int cellZ = WrapAdd(cornerZ, j);
                const int originZ = WrapAdd(relativeZ, WrapMul(j, size));
                const int dx = WrapAdd(originX, Jitter(a_Cells, a_Cells.m_JitterNoiseX, cellX, cellZ));
                const int dz = WrapAdd(originZ, Jitter(a_Cells, a_Cells.m_JitterNoiseZ, cellX, cellZ));
                found.Take<false, true>(NearSquaredLength(dx, dz), cornerIndex + kWindow * i + j);
            }
        }
        a_Frames.m_Best[k] = found.m_Best;
        a_Frames.m_Winner[k] = found.m_Winner;
    }
}

/** MeasureInner without the distances: first the near cells for every position, then the far ones for
the positions where one of those may still be as near as the nearest found. */
KERNEL_PART void MeasureInnerNearFirst(const sScatteredCells& a_Cells, sBlockState& a_State)
{
    // The box is the middle of the inner 3 x 3.
    sFrames frames;
    for (int k = 0; k < kBlock; k++)
    {
        frames.m_X[k] = a_State.m_X[k];
        frames.m_Z[k] = a_State.m_Z[k];
        frames.m_BoxX[k] = WrapAdd(a_State.m_FirstCellX[k], 1);
        frames.m_BoxZ[k] = WrapAdd(a_State.m_FirstCellZ[k], 1);
        frames.m_BoxIndex[k] = a_State.m_FirstIndex[k] + kWindow + 1;
        frames.m_StepX[k] = a_State.m_StepX[k];
        frames.m_StepZ[k] = a_State.m_StepZ[k];
    }
    MeasureNearCells(a_Cells, frames);

    // The far cells in frames of their own, listed without branches.
    sFrames far;
    int list[kBlock];
    int farCount = 0;
    for (int k = 0; k < kBlock; k++)
    {
        list[farCount] = k;
        farCount += (a_State.m_FarSide[k] <= frames.m_Best[k]) ? 1 : 0;
    }
    for (int n = 0; n < farCount; n++)
    {
        const int k = list[n];
        far.m_X[n] = frames.m_X[k];
        far.m_Z[n] = frames.m_Z[k];
        far.m_BoxX[n] = frames.m_BoxX[k];
        far.m_BoxZ[n] = frames.m_BoxZ[k];
        far.m_BoxIndex[n] = frames.m_BoxIndex[k];
        far.m_StepX[n] = frames.m_StepX[k];
        far.m_StepZ[n] = frames.m_StepZ[k];
        far.m_Best[n] = frames.m_Best[k];
        far.m_Winner[n] = frames.m_Winner[k];
    }
    MeasureFrameCells(a_Cells, far, farCount, kFarCells);
    for (int n = 0; n < farCount; n++)
    {
        frames.m_Best[list[n]] = far.m_Best[n];
        frames.m_Winner[list[n]] = far.m_Winner[n];
    }
    std::copy(frames.m_Best, frames.m_Best + kBlock, a_State.m_Best);
    std::copy(frames.m_Winner, frames.m_Winner + kBlock, a_State.m_Winner);
}

/** Measures, for position k, the outer cells whose bound does not exceed what is found so far. */
template <bool tDistances>
void MeasureOuter(const sScatteredCells& a_Cells, sBlockState& a_State, int a_K)
{
    const int size = a_Cells.m_CellSize;
    const int x = a_State.m_X[a_K];
    const int z = a_State.m_Z[a_K];
    const int cellX = CellOf(x, a_Cells.m_Divisor);
    const int cellZ = CellOf(z, a_Cells.m_Divisor);
    const int firstX = FirstInner(x, cellX, size);
    const int firstZ = FirstInner(z, cellZ, size);
    std::uint32_t boundsX[kWindow];
    std::uint32_t boundsZ[kWindow];
    for (int n = 0; n < kWindow; n++)
    {
        boundsX[n] = AxisBound(x, WrapAdd(cellX, n - kWindowReach), size);
        boundsZ[n] = AxisBound(z, WrapAdd(cellZ, n - kWindowReach), size);
    }
    sFound found{a_State.m_Best[a_K], a_State.m_Second[a_K], a_State.m_Winner[a_K]};
    for (int i = 0; i < kWindow; i++)
    {
        const bool innerX = (i >= firstX) && (i < firstX + kInner);
        for (int j = 0; j < kWindow; j++)
        {
            const bool innerZ = (j >= firstZ) && (j < firstZ + kInner);
            // A cell beyond the second smallest distance changes neither of the two, one beyond the
            // smallest neither the nearest nor (ties included) its winner.
            const std::uint32_t limit = tDistances ? found.m_Second : found.m_Best;
            if ((innerX && innerZ) || (boundsX[i] + boundsZ[j] > limit))
            {
                continue;
            }
            const int outerCellX = WrapAdd(cellX, i - kWindowReach);
            const int outerCellZ = WrapAdd(cellZ, j - kWindowReach);
            const int pointX =
                PointCoord(a_Cells, a_Cells.m_JitterNoiseX, outerCellX, outerCellX, outerCellZ);
            const int pointZ =
                PointCoord(a_Cells, a_Cells.m_JitterNoiseZ, outerCellZ, outerCellX, outerCellZ);
            found.Take<tDistances, false>(NearSquaredDistance(pointX, pointZ, x, z), kWindow * i + j);
        }
    }
    a_State.m_Best[a_K] = found.m_Best;
    a_State.m_Second[a_K] = found.m_Second;
    a_State.m_Winner[a_K] = found.m_Winner;
}

/** a_Index / 5 for window indices 0 .. 24, in a multiplication that vectorises. */
KERNEL_PART int WindowRow(int a_Index)
{
    return static_cast<int>((static_cast<std::uint32_t>(a_Index) * 205u) >> 10);
}

/** Searches a_Count (1 .. kBlock) positions; the distances only with tDistances. */
template <bool tDistances>
KERNEL_PART void SearchBlock(const sScatteredCells& a_Cells, const int* a_Xs, const int* a_Zs, int a_Count,
                             int* a_Values, int* a_MinDist1, int* a_MinDist2)
{
    sBlockState state;
    // A short block is filled up with its first position, so that every loop runs the whole block.
    std::copy(a_Xs, a_Xs + a_Count, state.m_X);
    std::copy(a_Zs, a_Zs + a_Count, state.m_Z);
    std::fill(state.m_X + a_Count, state.m_X + kBlock, a_Xs[0]);
    std::fill(state.m_Z + a_Count, state.m_Z + kBlock, a_Zs[0]);
    StartBlock(a_Cells, state);
    if (tDistances)
    {
        MeasureInner<true>(a_Cells, state);
    }
    else
    {
        MeasureInnerNearFirst(a_Cells, state);
    }

    // The positions where an outer cell may still count, listed without branches.
    int outer[kBlock];
    int outerCount = 0;
    for (int k = 0; k < a_Count; k++)
    {
        const std::uint32_t limit = tDistances ? state.m_Second[k] : state.m_Best[k];
        outer[outerCount] = k;
        outerCount += (state.m_Outer[k] <= limit) ? 1 : 0;
    }
    for (int n = 0; n < outerCount; n++)
    {
        MeasureOuter<tDistances>(a_Cells, state, outer[n]);
    }

    for (int k = 0; k < a_Count; k++)
    {
        // The winner's window row and column, and those of the first inner cell, give its cell.
        const int winner = std::max(state.m_Winner[k], 0);
        const int first = state.m_FirstIndex[k];
        const int rowOffset = WindowRow(winner) - WindowRow(first);
        const int columnOffset =
            (winner - kWindow * WindowRow(winner)) - (first - kWindow * WindowRow(first));
        const int value = a_Cells.m_ValueNoise.HashInt2D(WrapAdd(state.m_FirstCellX[k], rowOffset),
                                                         WrapAdd(state.m_FirstCellZ[k], columnOffset));
        a_Values[k] = (state.m_Winner[k] >= 0) ? value : 0;
    }
    if (tDistances)
    {
        for (int k = 0; k < a_Count; k++)
        {
            a_MinDist1[k] = static_cast<int>(state.m_Best[k]);
            a_MinDist2[k] = static_cast<int>(state.m_Second[k]);
        }
    }
}

/** The positions in blocks. */
KERNEL_PART void SearchScattered(const sScatteredCells& a_Cells, const int* a_Xs, const int* a_Zs,
                                 std::size_t a_Count, int* a_Values, int* a_MinDist1, int* a_MinDist2)
{
    for (std::size_t first = 0; first < a_Count; first += kBlock)
    {
        const int count = static_cast<int>(std::min<std::size_t>(kBlock, a_Count - first));
        if (a_MinDist1 != nullptr)
        {
            SearchBlock<true>(a_Cells, a_Xs + first, a_Zs + first, count, a_Values + first,
                              a_MinDist1 + first, a_MinDist2 + first);
        }
        else
        {
            SearchBlock<false>(a_Cells, a_Xs + first, a_Zs + first, count, a_Values + first, nullptr,
                               nullptr);
        }
    }
}

void SearchScatteredPlain(const sScatteredCells& a_Cells, const int* a_Xs, const int* a_Zs,
                          std::size_t a_Count, int* a_Values, int* a_MinDist1, int* a_MinDist2)
{
    SearchScattered(a_Cells, a_Xs, a_Zs, a_Count, a_Values, a_MinDist1, a_MinDist2);
}

#if KERNEL_HAS_AVX2
KERNEL_AVX2 void SearchScatteredAvx2(const sScatteredCells& a_Cells, const int* a_Xs, const int* a_Zs,
                                     std::size_t a_Count, int* a_Values, int* a_MinDist1, int* a_MinDist2)
{
    SearchScattered(a_Cells, a_Xs, a_Zs, a_Count, a_Values, a_MinDist1, a_MinDist2);
}
#endif

} // namespace

void cVoronoiCellGrid::GetValuesAtScattered(const int* a_Xs, const int* a_Zs, std::size_t a_Count,
                                            int* a_Values, int* a_MinDist1, int* a_MinDist2) const
{
    const cValueNoise::eGridKernel widest = cValueNoise::RunsGridKernel(cValueNoise::eGridKernel::Avx2)
                                                ? cValueNoise::eGridKernel::Avx2
                                                : cValueNoise::eGridKernel::Portable;
    GetValuesAtScattered(widest, a_Xs, a_Zs, a_Count, a_Values, a_MinDist1, a_MinDist2);
}

void cVoronoiCellGrid::GetValuesAtScattered(cValueNoise::eGridKernel a_Kernel, const int* a_Xs,
                                            const int* a_Zs, std::size_t a_Count, int* a_Values,
                                            int* a_MinDist1, int* a_MinDist2) const
{
    assert(cValueNoise::RunsGridKernel(a_Kernel));
    assert((a_MinDist1 == nullptr) == (a_MinDist2 == nullptr));
    const sScatteredCells cells{m_JitterNoiseX,
                                m_JitterNoiseZ,
                                m_CellValueNoise,
                                m_CellSize,
                                cSmallDivisor(static_cast<std::uint32_t>(m_CellSize)),
                                static_cast<std::uint32_t>(SearchStart())};
#if KERNEL_HAS_AVX2
    if (a_Kernel == cValueNoise::eGridKernel::Avx2)
    {
        SearchScatteredAvx2(cells, a_Xs, a_Zs, a_Count, a_Values, a_MinDist1, a_MinDist2);
        return;
    }
#endif
    (void)a_Kernel;
    SearchScatteredPlain(cells, a_Xs, a_Zs, a_Count, a_Values, a_MinDist1, a_MinDist2);
}
