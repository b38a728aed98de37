// cVoronoiCellGrid::GetValuesAtScattered: the nearest cell point of many positions, each searched on
// its own, with GetValueAt's results.
//
// GetValueAt measures the 5 x 5 cells around the cell of the truncating quotient. A cell's point lies
// in the cell's box (origin + 0 .. size - 1 on each axis), so the 3 x 3 boxes around the box holding
// the position hold the nearest points nearly always, and a box two or more boxes away can only
// matter when the points found are farther than the gap to it. The 3 x 3 cells are measured for a
// block of positions at once, in plain loops without branches that the compiler vectorises; the few
// positions whose findings do not rule out the outer cells measure those that may still count, one
// by one.
//
// The arithmetic stays in 32 bits, so that more positions fit a vector: a squared distance or bound
// that is at least the search start (16 cell edges squared, below 2^30) never counts, and any such
// value is as good as any other, so wrapped differences of 2^15 or more stand for "too far".

#include "noise/VoronoiCellGrid.h"

#include "support/WrappingMath.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace
{

// The kernel is compiled twice, plainly and for AVX2, and chosen at run time as the noise grid
// kernels are; integer operations give the same results at any width.
#if defined(__GNUC__) && defined(__x86_64__)
#define CELL_KERNEL_HAS_AVX2 1
#define CELL_KERNEL_AVX2 __attribute__((target("avx2")))
// The parts are inlined into each version, to be vectorised as wide as that one.
#define CELL_KERNEL_PART __attribute__((always_inline)) inline
#else
#define CELL_KERNEL_HAS_AVX2 0
#define CELL_KERNEL_PART inline
#endif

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
 * n % d for numerators n below 2^28 (jitter hashes with their low bits dropped) and divisors d from 1
 * to MaxCellSize, with one 32 x 32 -> 64-bit multiplication, which vectorises: with L = 28 + ceil(log2
 * d) and m = ceil(2^L / d), m d = 2^L + e with e < d <= 2^(L - 28), so n m / 2^L = n / d + n e / (d
 * 2^L) exceeds n / d by less than 1 / d and has the same integer part. m fits in 30 bits, n m in 58.
 */
class cNarrowModulo
{
public:
    explicit cNarrowModulo(std::uint32_t a_Divisor) : m_Divisor(a_Divisor)
    {
        int log2Ceil = 0;
        while ((std::uint32_t{1} << log2Ceil) < a_Divisor)
        {
            log2Ceil++;
        }
        m_Shift = static_cast<std::uint32_t>(28 + log2Ceil);
        m_Multiplier =
            static_cast<std::uint32_t>(((std::uint64_t{1} << m_Shift) + a_Divisor - 1) / a_Divisor);
    }

    CELL_KERNEL_PART std::uint32_t operator()(std::uint32_t a_Value) const
    {
        const auto quotient = static_cast<std::uint32_t>((std::uint64_t{a_Value} * m_Multiplier) >> m_Shift);
        return a_Value - quotient * m_Divisor;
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
    double m_CellSizeAsDouble;
    cNarrowModulo m_Jitter;
    std::uint32_t m_Start;
};

/** The truncating quotient a_Coord / cell size. The double quotient is correctly rounded and, the
numerator being below 2^31, lies nearer to the exact one than any integer the exact one is not. */
CELL_KERNEL_PART int CellOf(int a_Coord, double a_CellSize)
{
    return static_cast<int>(static_cast<double>(a_Coord) / a_CellSize);
}

/** The window index (0 or 1) of the first of the three columns of cells measured for all positions:
the box of the position's own cell holds it unless it is negative and off the box's origin, then the
box below does. */
CELL_KERNEL_PART int FirstInner(int a_Coord, int a_Cell, int a_CellSize)
{
    return (WrapSub(a_Coord, WrapMul(a_Cell, a_CellSize)) < 0) ? 0 : 1;
}

/** The least squared distance along one axis from a_Coord to any point of cell a_Cell, as the
wrapped differences give it; 0 where they could jump inside the box, kFar from kFar on. */
CELL_KERNEL_PART std::uint32_t AxisBound(int a_Coord, int a_Cell, int a_CellSize)
{
    const int low = WrapSub(WrapMul(a_Cell, a_CellSize), a_Coord);
    const bool jumps = low > INT32_MAX - (a_CellSize - 1);
    const bool inside = (low <= 0) && (low >= 1 - a_CellSize);
    // Below the box the gap is -(low + size - 1), at most 2^31.
    const std::uint32_t gap =
        (low > 0) ? static_cast<std::uint32_t>(low)
                  : 0u - static_cast<std::uint32_t>(low) - static_cast<std::uint32_t>(a_CellSize - 1);
    const std::uint32_t squared = (gap < kFarDifference) ? gap * gap : kFar;
    return (jumps || inside) ? 0 : squared;
}

/** ExactSquaredDistance where both wrapped differences are below 2^15, otherwise kFar or more. */
CELL_KERNEL_PART std::uint32_t NearSquaredDistance(int a_X1, int a_Z1, int a_X2, int a_Z2)
{
    const int dx = WrapSub(a_X1, a_X2);
    const int dz = WrapSub(a_Z1, a_Z2);
    const std::uint32_t absX =
        (dx < 0) ? 0u - static_cast<std::uint32_t>(dx) : static_cast<std::uint32_t>(dx);
    const std::uint32_t absZ =
        (dz < 0) ? 0u - static_cast<std::uint32_t>(dz) : static_cast<std::uint32_t>(dz);
    const bool near = (absX < kFarDifference) && (absZ < kFarDifference);
    return near ? absX * absX + absZ * absZ : UINT32_MAX;
}

/** One coordinate of the point of cell (a_CellX, a_CellZ): the cell's origin on the axis of a_Cell
plus the jitter that a_Noise hashes, as cVoronoiCellGrid::GetCellPoint gives it. */
CELL_KERNEL_PART int PointCoord(const sScatteredCells& a_Cells, const cValueNoise& a_Noise, int a_Cell,
                                int a_CellX, int a_CellZ)
{
    const auto hash = static_cast<std::uint32_t>(a_Noise.HashInt2D(a_CellX, a_CellZ));
    return WrapAdd(WrapMul(a_Cell, a_Cells.m_CellSize), static_cast<int>(a_Cells.m_Jitter(hash / 8)));
}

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
    std::uint32_t m_Best[kBlock];
    std::uint32_t m_Second[kBlock];
    // The window index of the nearest cell (-1 while none is nearer than the start), and the cell.
    int m_Winner[kBlock];
    int m_WinnerX[kBlock];
    int m_WinnerZ[kBlock];
};

/** Takes one cell at its squared distance into position k's findings. Of equal distances the cell
first in GetValueAt's order (the smaller window index) wins, in whatever order they come. */
template <bool tDistances>
CELL_KERNEL_PART void TakeCell(sBlockState& a_State, int a_K, std::uint32_t a_Dist, int a_Index, int a_CellX,
                               int a_CellZ)
{
    const std::uint32_t best = a_State.m_Best[a_K];
    if (tDistances)
    {
        // The two smallest of the distances and the start counted twice, as GetValueAt finds them.
        a_State.m_Second[a_K] = std::min(a_State.m_Second[a_K], std::max(best, a_Dist));
    }
    const bool wins = (a_Dist < best) || ((a_Dist == best) && (a_State.m_Winner[a_K] > a_Index));
    a_State.m_Winner[a_K] = wins ? a_Index : a_State.m_Winner[a_K];
    a_State.m_WinnerX[a_K] = wins ? a_CellX : a_State.m_WinnerX[a_K];
    a_State.m_WinnerZ[a_K] = wins ? a_CellZ : a_State.m_WinnerZ[a_K];
    a_State.m_Best[a_K] = std::min(best, a_Dist);
}

/** The positions' own cells, where the inner 3 x 3 lies in the window, and the outer bounds. */
CELL_KERNEL_PART void StartBlock(const sScatteredCells& a_Cells, sBlockState& a_State)
{
    const int size = a_Cells.m_CellSize;
    for (int k = 0; k < kBlock; k++)
    {
        const int x = a_State.m_X[k];
        const int z = a_State.m_Z[k];
        const int cellX = CellOf(x, a_Cells.m_CellSizeAsDouble);
        const int cellZ = CellOf(z, a_Cells.m_CellSizeAsDouble);
        const int firstX = FirstInner(x, cellX, size);
        const int firstZ = FirstInner(z, cellZ, size);
        a_State.m_FirstCellX[k] = WrapAdd(cellX, firstX - kWindowReach);
        a_State.m_FirstCellZ[k] = WrapAdd(cellZ, firstZ - kWindowReach);
        a_State.m_FirstIndex[k] = kWindow * firstX + firstZ;
        // Outside the inner columns lie window columns 0 and 4, or 3 and 4.
        const std::uint32_t outerX =
            std::min(AxisBound(x, WrapAdd(cellX, (firstX == 1) ? -kWindowReach : 1), size),
                     AxisBound(x, WrapAdd(cellX, kWindowReach), size));
        const std::uint32_t outerZ =
            std::min(AxisBound(z, WrapAdd(cellZ, (firstZ == 1) ? -kWindowReach : 1), size),
                     AxisBound(z, WrapAdd(cellZ, kWindowReach), size));
        a_State.m_Outer[k] = std::min(outerX, outerZ);
        a_State.m_Best[k] = a_Cells.m_Start;
        a_State.m_Second[k] = a_Cells.m_Start;
        a_State.m_Winner[k] = -1;
        a_State.m_WinnerX[k] = 0;
        a_State.m_WinnerZ[k] = 0;
    }
}

/** Measures the inner cell (a_I, a_J) of the 3 x 3 for every position of the block. */
template <bool tDistances>
CELL_KERNEL_PART void MeasureInner(const sScatteredCells& a_Cells, sBlockState& a_State, int a_I, int a_J)
{
    const int indexOffset = kWindow * a_I + a_J;
    for (int k = 0; k < kBlock; k++)
    {
        const int cellX = WrapAdd(a_State.m_FirstCellX[k], a_I);
        const int cellZ = WrapAdd(a_State.m_FirstCellZ[k], a_J);
        const int pointX = PointCoord(a_Cells, a_Cells.m_JitterNoiseX, cellX, cellX, cellZ);
        const int pointZ = PointCoord(a_Cells, a_Cells.m_JitterNoiseZ, cellZ, cellX, cellZ);
        const std::uint32_t dist = NearSquaredDistance(pointX, pointZ, a_State.m_X[k], a_State.m_Z[k]);
        TakeCell<tDistances>(a_State, k, dist, a_State.m_FirstIndex[k] + indexOffset, cellX, cellZ);
    }
}

/** Measures, for position k, the outer cells whose bound does not exceed what is found so far. */
template <bool tDistances>
void MeasureOuter(const sScatteredCells& a_Cells, sBlockState& a_State, int a_K)
{
    const int size = a_Cells.m_CellSize;
    const int x = a_State.m_X[a_K];
    const int z = a_State.m_Z[a_K];
    const int cellX = CellOf(x, a_Cells.m_CellSizeAsDouble);
    const int cellZ = CellOf(z, a_Cells.m_CellSizeAsDouble);
    const int firstX = FirstInner(x, cellX, size);
    const int firstZ = FirstInner(z, cellZ, size);
    std::uint32_t boundsX[kWindow];
    std::uint32_t boundsZ[kWindow];
    for (int n = 0; n < kWindow; n++)
    {
        boundsX[n] = AxisBound(x, WrapAdd(cellX, n - kWindowReach), size);
        boundsZ[n] = AxisBound(z, WrapAdd(cellZ, n - kWindowReach), size);
    }
    for (int i = 0; i < kWindow; i++)
    {
        const bool innerX = (i >= firstX) && (i < firstX + kInner);
        for (int j = 0; j < kWindow; j++)
        {
            const bool innerZ = (j >= firstZ) && (j < firstZ + kInner);
            // A cell beyond the second smallest distance changes neither of the two, one beyond the
            // smallest neither the nearest nor (ties included) its winner.
            const std::uint32_t limit = tDistances ? a_State.m_Second[a_K] : a_State.m_Best[a_K];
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
            TakeCell<tDistances>(a_State, a_K, NearSquaredDistance(pointX, pointZ, x, z), kWindow * i + j,
                                 outerCellX, outerCellZ);
        }
    }
}

/** Searches a_Count (1 .. kBlock) positions; the distances only with tDistances. */
template <bool tDistances>
CELL_KERNEL_PART void SearchBlock(const sScatteredCells& a_Cells, const int* a_Xs, const int* a_Zs,
                                  int a_Count, int* a_Values, int* a_MinDist1, int* a_MinDist2)
{
    sBlockState state;
    // A short block is filled up with its first position, so that every loop runs the whole block.
    for (int k = 0; k < kBlock; k++)
    {
        state.m_X[k] = a_Xs[(k < a_Count) ? k : 0];
        state.m_Z[k] = a_Zs[(k < a_Count) ? k : 0];
    }
    StartBlock(a_Cells, state);
    for (int i = 0; i < kInner; i++)
    {
        for (int j = 0; j < kInner; j++)
        {
            MeasureInner<tDistances>(a_Cells, state, i, j);
        }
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
        const int value = a_Cells.m_ValueNoise.HashInt2D(state.m_WinnerX[k], state.m_WinnerZ[k]);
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
CELL_KERNEL_PART void SearchScattered(const sScatteredCells& a_Cells, const int* a_Xs, const int* a_Zs,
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

#if CELL_KERNEL_HAS_AVX2
CELL_KERNEL_AVX2 void SearchScatteredAvx2(const sScatteredCells& a_Cells, const int* a_Xs, const int* a_Zs,
                                          std::size_t a_Count, int* a_Values, int* a_MinDist1,
                                          int* a_MinDist2)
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
                                static_cast<double>(m_CellSize),
                                cNarrowModulo(static_cast<std::uint32_t>(m_CellSize)),
                                static_cast<std::uint32_t>(SearchStart())};
#if CELL_KERNEL_HAS_AVX2
    if (a_Kernel == cValueNoise::eGridKernel::Avx2)
    {
        SearchScatteredAvx2(cells, a_Xs, a_Zs, a_Count, a_Values, a_MinDist1, a_MinDist2);
        return;
    }
#endif
    (void)a_Kernel;
    SearchScatteredPlain(cells, a_Xs, a_Zs, a_Count, a_Values, a_MinDist1, a_MinDist2);
}
