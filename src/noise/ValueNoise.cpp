#include "noise/ValueNoise.h"

#include "noise/KernelVersions.h"
#include "support/WrappingMath.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>

// Narrowing a finite double beyond the float range is only defined when float has infinities,
// which IEEE single precision guarantees; huge noise arguments rely on it.
static_assert(std::numeric_limits<float>::is_iec559, "noise rounding needs IEEE single precision");

namespace
{

// Hash input strides: one lattice row is 57 inputs apart, one layer 57^2, one 3-D seed 57^3.
constexpr int kRowStride = 57;
constexpr int kLayerStride = 57 * 57;
constexpr int kSeedStride2D = kLayerStride;
constexpr int kSeedStride3D = 57 * 57 * 57;

// The four lattice offsets -1 .. +2 of a cubic segment.
constexpr int kTaps = 4;

constexpr std::uint32_t kHashOne = 1u << 30; // The hash that maps to 0; 2^31 - 1 maps to just above -1.
constexpr float kHashToUnit = 1.0f / 1073741824.0f; // 2^-30, exact in float.

constexpr int kMaxSide = cValueNoise::MaxGridSide;
constexpr int kMaxSamples = kMaxSide * kMaxSide;

using sCubic = cValueNoise::sCubic;

/** Where a coordinate falls on the lattice: the cell's lower corner and the offset from it. */
struct sLatticeSplit
{
    int m_Base;
    float m_Fraction;
};

/** Truncates toward zero and steps one lower for negative coordinates; wraps instead of overflowing. */
inline sLatticeSplit SplitCoordinate(float a_Coord)
{
    int base = 0;
    // Inside (-2^31, 2^31) the plain conversion is defined and one lower stays in range; NaN,
    // infinities and huge values take the saturating conversion.
    if ((a_Coord > -2147483648.0f) && (a_Coord < 2147483648.0f))
    {
        base = static_cast<int>(a_Coord) - ((a_Coord < 0.0f) ? 1 : 0);
    }
    else
    {
        base = TruncToInt(a_Coord);
        if (a_Coord < 0.0f)
        {
            base = WrapSub(base, 1);
        }
    }
    const double fraction = static_cast<double>(a_Coord) - static_cast<double>(base);
    return {base, static_cast<float>(fraction)};
}

/** Maps a hash to -1 .. 1: (2^30 - hash) / 2^30 rounded once to float. The difference is an exact
int, its conversion to float is the one rounding and the power-of-two scaling is exact, so this is
the same float as 1.0 - hash * 2^-30 evaluated in double and narrowed, at four floats per vector
instead of two doubles. */
inline float HashToLatticeValue(int a_Hash)
{
    const int numerator = static_cast<int>(kHashOne - static_cast<std::uint32_t>(a_Hash));
    return static_cast<float>(numerator) * kHashToUnit;
}

/** The lattice value for an already combined hash input. */
inline float LatticeValueOfInput(int a_Input)
{
    return HashToLatticeValue(cValueNoise::HashInt(a_Input));
}

/** The cubic segment along X through the four lattice points around the one whose hash input is given.
Inlined into every kernel version, whose sample-wise loops evaluate it for many inputs at once. */
KERNEL_PART sCubic RowSegment(std::uint32_t a_Input)
{
    return sCubic::Through(LatticeValueOfInput(static_cast<int>(a_Input - 1u)),
                           LatticeValueOfInput(static_cast<int>(a_Input)),
                           LatticeValueOfInput(static_cast<int>(a_Input + 1u)),
                           LatticeValueOfInput(static_cast<int>(a_Input + 2u)));
}

/** Interpolates along X the four lattice points around the one whose hash input is given. */
inline float InterpolateRow(int a_Input, float a_FractionX)
{
    return RowSegment(static_cast<std::uint32_t>(a_Input)).At(a_FractionX);
}

/** Interpolates along Y the four rows around the point whose hash input is given, each along X first. */
float InterpolateLayer(int a_Input, float a_FractionX, float a_FractionY)
{
    return cValueNoise::CubicInterpolate(
        InterpolateRow(WrapSub(a_Input, kRowStride), a_FractionX), InterpolateRow(a_Input, a_FractionX),
        InterpolateRow(WrapAdd(a_Input, kRowStride), a_FractionX),
        InterpolateRow(WrapAdd(a_Input, 2 * kRowStride), a_FractionX), a_FractionY);
}

// The grid kernels are built in portable, AVX2 and AVX-512 versions (noise/KernelVersions.h); the
// AVX-512 one runs the same loops sixteen floats (eight doubles) wide.

using sAxisSplit = cNoiseGridAxes::sAxis;
constexpr int kMaxLines = cNoiseGridAxes::MaxLines;

/** The lines a new group looks among for its own: the latest ones, which hold the taps of the group
before it. */
constexpr int kRecentLines = 2 * kTaps;

/** The index of the line at lattice coordinate a_Coord, added if it is not among the latest lines. */
int LineIndex(sAxisSplit& a_Split, int a_Coord)
{
    // Neighbouring groups share lines, the latest ones when the samples are ordered. Groups far
    // apart share none, and searching all lines would cost as much as the lines themselves; a line
    // listed twice is merely evaluated twice, to the same bits.
    const int oldest = (a_Split.m_LineCount > kRecentLines) ? a_Split.m_LineCount - kRecentLines : 0;
    for (int line = a_Split.m_LineCount - 1; line >= oldest; line--)
    {
        if (a_Split.m_Line[line] == a_Coord)
        {
            return line;
        }
    }
    a_Split.m_Line[a_Split.m_LineCount] = a_Coord;
    return a_Split.m_LineCount++;
}

/** Whether every sample of the axis lies in a lattice cell of its own, so far from the others that they
share hardly any lattice lines: then each sample is best interpolated from its own four lines. */
inline bool IsSparse(const sAxisSplit& a_Axis)
{
    return (a_Axis.m_GroupCount == a_Axis.m_Count) && (a_Axis.m_LineCount >= 3 * a_Axis.m_Count);
}

/** InterpolateRowGrid for a sparse axis: every sample's own four lattice points, tap by tap over all
samples, so that every loop runs over contiguous arrays. A line that neighbours share is merely
hashed twice. */
KERNEL_PART void InterpolateSparseRowGrid(const sAxisSplit& a_Xs, int a_RowInput, float* a_Out)
{
    const int count = a_Xs.m_Count;
    float lattice[kTaps][kMaxSide];
    for (int tap = 0; tap < kTaps; tap++)
    {
        const std::uint32_t offset =
            static_cast<std::uint32_t>(a_RowInput) + static_cast<std::uint32_t>(tap - 1);
        for (int i = 0; i < count; i++)
        {
            lattice[tap][i] = LatticeValueOfInput(
                static_cast<int>(static_cast<std::uint32_t>(a_Xs.m_GroupBase[i]) + offset));
        }
    }
    for (int i = 0; i < count; i++)
    {
        a_Out[i] = sCubic::Through(lattice[0][i], lattice[1][i], lattice[2][i], lattice[3][i])
                       .At(a_Xs.m_Fraction[i]);
    }
}

/** Interpolates lattice row a_RowInput (57 * Y plus the seed and layer terms) along X at every X sample. */
KERNEL_PART void InterpolateRowGrid(const sAxisSplit& a_Xs, int a_RowInput, float* a_Out)
{
    if (IsSparse(a_Xs))
    {
        InterpolateSparseRowGrid(a_Xs, a_RowInput, a_Out);
        return;
    }
    float lattice[kMaxLines];
    for (int line = 0; line < a_Xs.m_LineCount; line++)
    {
        lattice[line] = LatticeValueOfInput(WrapAdd(a_Xs.m_Line[line], a_RowInput));
    }
    sCubic segments[kMaxSide];
    for (int group = 0; group < a_Xs.m_GroupCount; group++)
    {
        const int* lines = a_Xs.m_GroupLines[group];
        segments[group] =
            sCubic::Through(lattice[lines[0]], lattice[lines[1]], lattice[lines[2]], lattice[lines[3]]);
    }
    if (a_Xs.m_GroupCount == 1)
    {
        // All samples in one lattice cell, the usual case at generator scales: one segment, and a
        // loop over contiguous arrays. sCubic::At, spelled out.
        const double p = segments[0].m_P;
        const double q = segments[0].m_Q;
        const double r = segments[0].m_R;
        const double b = segments[0].m_B;
        for (int i = 0; i < a_Xs.m_Count; i++)
        {
            const double t = a_Xs.m_Fraction[i];
            a_Out[i] = static_cast<float>(((p * t + q) * t + r) * t + b);
        }
        return;
    }
    for (int i = 0; i < a_Xs.m_Count; i++)
    {
        a_Out[i] = segments[a_Xs.m_Group[i]].At(a_Xs.m_Fraction[i]);
    }
}

/** Samples that the per-sample kernel evaluates together: as wide as the widest vectors, so that the
loop over them needs no scalar remainder. */
constexpr int kSampleBlock = 16;

/** a_Count rounded up to whole sample blocks. */
constexpr int PaddedCount(int a_Count)
{
    return (a_Count + kSampleBlock - 1) / kSampleBlock * kSampleBlock;
}

/** Whether every sample of both axes lies in a lattice cell of its own, with at least
a_MinLinesPerSample lattice lines per sample on each axis: then the samples share no cubic segments
and few lattice points, and evaluating each one on its own in long loops costs less than sharing
lines. How far apart the samples must be for that depends on the kernel version. */
inline bool IsSampleWise(const sAxisSplit& a_Xs, const sAxisSplit& a_Ys, int a_MinLinesPerSample)
{
    return (a_Xs.m_GroupCount == a_Xs.m_Count) && (a_Ys.m_GroupCount == a_Ys.m_Count) &&
           (a_Xs.m_LineCount >= a_MinLinesPerSample * a_Xs.m_Count) &&
           (a_Ys.m_LineCount >= a_MinLinesPerSample * a_Ys.m_Count) &&
           (a_Xs.m_Count * a_Ys.m_Count >= kSampleBlock);
}

/** InterpolateLayer at every sample, each from its own 4 x 4 lattice points: the hash inputs and
fractions are laid out sample by sample, padded to whole blocks, so that one loop with a fixed
trip count runs over all of them. */
KERNEL_PART void InterpolateLayerSampleWise(const sAxisSplit& a_Xs, const sAxisSplit& a_Ys, int a_Offset,
                                            float* a_Out)
{
    constexpr int kMaxPadded = PaddedCount(kMaxSamples);
    const int countX = a_Xs.m_Count;
    const int count = countX * a_Ys.m_Count;
    const int padded = PaddedCount(count);
    alignas(64) std::uint32_t inputs[kMaxPadded];
    alignas(64) float fractionsX[kMaxPadded];
    alignas(64) float fractionsY[kMaxPadded];
    alignas(64) float values[kMaxPadded];
    for (int j = 0; j < a_Ys.m_Count; j++)
    {
        // The hash input of the sample's cell corner: X + 57 * Y + offset, wrapping.
        const std::uint32_t row = static_cast<std::uint32_t>(kRowStride) *
                                      static_cast<std::uint32_t>(a_Ys.m_GroupBase[a_Ys.m_Group[j]]) +
                                  static_cast<std::uint32_t>(a_Offset);
        const float fractionY = a_Ys.m_Fraction[j];
        for (int i = 0; i < countX; i++)
        {
            const int k = i + countX * j;
            inputs[k] = static_cast<std::uint32_t>(a_Xs.m_GroupBase[a_Xs.m_Group[i]]) + row;
            fractionsX[k] = a_Xs.m_Fraction[i];
            fractionsY[k] = fractionY;
        }
    }
    for (int k = count; k < padded; k++)
    {
        // Padding: any defined arguments; the results are not used.
        inputs[k] = 0;
        fractionsX[k] = 0.0f;
        fractionsY[k] = 0.0f;
    }
    // Along X at the four rows around each sample, a row at a time, then along Y.
    alignas(64) float rows[kTaps][kMaxPadded];
    for (int tapY = 0; tapY < kTaps; tapY++)
    {
        const std::uint32_t rowOffset =
            static_cast<std::uint32_t>(kRowStride) * static_cast<std::uint32_t>(tapY - 1);
        float* row = rows[tapY];
        for (int k = 0; k < padded; k++)
        {
            row[k] = RowSegment(inputs[k] + rowOffset).At(fractionsX[k]);
        }
    }
    for (int k = 0; k < padded; k++)
    {
        values[k] = sCubic::Through(rows[0][k], rows[1][k], rows[2][k], rows[3][k]).At(fractionsY[k]);
    }
    std::copy_n(values, count, a_Out);
}

/** Every lattice line of Y interpolated along X at every X sample, a_Rows[line * countX + i], each
sample from its own four lattice points: one long loop over all lines and samples, which pays
when the X samples lie in many different cells (and so share few segments). */
KERNEL_PART void InterpolateRowsSampleWise(const sAxisSplit& a_Xs, const sAxisSplit& a_Ys, int a_Offset,
                                           float* a_Rows)
{
    constexpr int kMaxPadded = PaddedCount(kMaxLines * kMaxSide);
    const int countX = a_Xs.m_Count;
    const int count = countX * a_Ys.m_LineCount;
    const int padded = PaddedCount(count);
    alignas(64) std::uint32_t inputs[kMaxPadded];
    alignas(64) float fractions[kMaxPadded];
    for (int line = 0; line < a_Ys.m_LineCount; line++)
    {
        const std::uint32_t row =
            static_cast<std::uint32_t>(kRowStride) * static_cast<std::uint32_t>(a_Ys.m_Line[line]) +
            static_cast<std::uint32_t>(a_Offset);
        for (int i = 0; i < countX; i++)
        {
            inputs[i + countX * line] = static_cast<std::uint32_t>(a_Xs.m_GroupBase[a_Xs.m_Group[i]]) + row;
            fractions[i + countX * line] = a_Xs.m_Fraction[i];
        }
    }
    for (int k = count; k < padded; k++)
    {
        // Padding: any defined arguments; the results are not used.
        inputs[k] = 0;
        fractions[k] = 0.0f;
    }
    for (int k = 0; k < padded; k++)
    {
        a_Rows[k] = RowSegment(inputs[k]).At(fractions[k]);
    }
}

/** The rows at Y's lattice lines interpolated along Y at every sample, each sample from its own
four rows: the rows are laid out sample by sample, so that one long loop runs over all samples,
which pays when the Y samples lie in many different cells. */
KERNEL_PART void InterpolateColumnsSampleWise(const sAxisSplit& a_Ys, int a_CountX, const float* a_Rows,
                                              float* a_Out)
{
    constexpr int kMaxPadded = PaddedCount(kMaxSamples);
    const int count = a_CountX * a_Ys.m_Count;
    const int padded = PaddedCount(count);
    alignas(64) float taps[kTaps][kMaxPadded];
    alignas(64) float fractions[kMaxPadded];
    alignas(64) float values[kMaxPadded];
    for (int j = 0; j < a_Ys.m_Count; j++)
    {
        const int* lines = a_Ys.m_GroupLines[a_Ys.m_Group[j]];
        for (int tap = 0; tap < kTaps; tap++)
        {
            std::copy_n(a_Rows + a_CountX * lines[tap], a_CountX, taps[tap] + a_CountX * j);
        }
        std::fill_n(fractions + a_CountX * j, a_CountX, a_Ys.m_Fraction[j]);
    }
    for (int k = count; k < padded; k++)
    {
        for (float* tap : taps)
        {
            tap[k] = 0.0f;
        }
        fractions[k] = 0.0f;
    }
    for (int k = 0; k < padded; k++)
    {
        values[k] = sCubic::Through(taps[0][k], taps[1][k], taps[2][k], taps[3][k]).At(fractions[k]);
    }
    std::copy_n(values, count, a_Out);
}

/** How a kernel version divides the work: sample by sample where the samples lie in cells of their
own, or in many cells, and sharing lattice lines and segments where the samples share cells. */
struct sKernelChoice
{
    // Both axes sample by sample when each sample has a cell and at least this many lines of its own.
    int m_MinLinesPerSample;
    // One axis sample by sample when at least this many of its samples have a cell of their own.
    int m_MinGroupsPercent;
};

/** Whether the axis' samples lie in enough different cells to be evaluated sample by sample. */
inline bool HasManyGroups(const sAxisSplit& a_Axis, const sKernelChoice& a_Choice)
{
    return 100 * a_Axis.m_GroupCount >= a_Choice.m_MinGroupsPercent * a_Axis.m_Count;
}

/** InterpolateLayer at every grid sample, a_Out[i + countX * j]; a_Offset is the hash input's seed and
layer term. The same roundings in the same order as the per-sample evaluation give the same bits. */
KERNEL_PART void InterpolateLayerGridKernel(const sAxisSplit& a_Xs, const sAxisSplit& a_Ys, int a_Offset,
                                            const sKernelChoice& a_Choice, float* a_Out)
{
    if (IsSampleWise(a_Xs, a_Ys, a_Choice.m_MinLinesPerSample))
    {
        InterpolateLayerSampleWise(a_Xs, a_Ys, a_Offset, a_Out);
        return;
    }
    const int countX = a_Xs.m_Count;
    // Row `line` at rows[line * countX], padded for the sample-wise loops.
    alignas(64) float rows[PaddedCount(kMaxLines * kMaxSide)];
    if (HasManyGroups(a_Xs, a_Choice))
    {
        InterpolateRowsSampleWise(a_Xs, a_Ys, a_Offset, rows);
    }
    else
    {
        for (int line = 0; line < a_Ys.m_LineCount; line++)
        {
            InterpolateRowGrid(a_Xs, WrapAdd(WrapMul(kRowStride, a_Ys.m_Line[line]), a_Offset),
                               rows + countX * line);
        }
    }
    if (HasManyGroups(a_Ys, a_Choice))
    {
        InterpolateColumnsSampleWise(a_Ys, countX, rows, a_Out);
        return;
    }
    for (int group = 0; group < a_Ys.m_GroupCount; group++)
    {
        // The segments along Y of every X sample, coefficient by coefficient so that the
        // evaluation below runs over contiguous arrays. The float coefficients are held as
        // doubles, which is exact and saves converting them for every sample.
        const float* row0 = rows + countX * a_Ys.m_GroupLines[group][0];
        const float* row1 = rows + countX * a_Ys.m_GroupLines[group][1];
        const float* row2 = rows + countX * a_Ys.m_GroupLines[group][2];
        const float* row3 = rows + countX * a_Ys.m_GroupLines[group][3];
        double p[kMaxSide], q[kMaxSide], r[kMaxSide], b[kMaxSide];
        for (int i = 0; i < countX; i++)
        {
            const sCubic column = sCubic::Through(row0[i], row1[i], row2[i], row3[i]);
            p[i] = column.m_P;
            q[i] = column.m_Q;
            r[i] = column.m_R;
            b[i] = column.m_B;
        }
        for (int j = 0; j < a_Ys.m_Count; j++)
        {
            if (a_Ys.m_Group[j] != group)
            {
                continue;
            }
            const double t = a_Ys.m_Fraction[j];
            float* out = a_Out + countX * j;
            for (int i = 0; i < countX; i++)
            {
                // sCubic::At, spelled out over the arrays.
                out[i] = static_cast<float>(((p[i] * t + q[i]) * t + r[i]) * t + b[i]);
            }
        }
    }
}

// With AVX2 or AVX-512, both axes sample by sample pay when the samples have three lattice lines
// each or more (they share little), and one axis alone when most of its samples lie in cells of
// their own: 60 % with AVX2, half with AVX-512. Without either, the hashes' multiplications are
// not vectorised and sharing always pays: no sample has more than four lines, no axis more groups
// than samples.
constexpr sKernelChoice kChoicePortable = {5, 101};
constexpr sKernelChoice kChoiceAvx2 = {3, 60};
constexpr sKernelChoice kChoiceAvx512 = {3, 50};

void InterpolateLayerGridPlain(const sAxisSplit& a_Xs, const sAxisSplit& a_Ys, int a_Offset, float* a_Out)
{
    InterpolateLayerGridKernel(a_Xs, a_Ys, a_Offset, kChoicePortable, a_Out);
}

#if KERNEL_HAS_AVX2
KERNEL_AVX2 void InterpolateLayerGridAvx2(const sAxisSplit& a_Xs, const sAxisSplit& a_Ys, int a_Offset,
                                          float* a_Out)
{
    InterpolateLayerGridKernel(a_Xs, a_Ys, a_Offset, kChoiceAvx2, a_Out);
}

KERNEL_AVX512 void InterpolateLayerGridAvx512(const sAxisSplit& a_Xs, const sAxisSplit& a_Ys, int a_Offset,
                                              float* a_Out)
{
    InterpolateLayerGridKernel(a_Xs, a_Ys, a_Offset, kChoiceAvx512, a_Out);
}
#endif

/** Whether the processor runs a kernel version; a property of the machine, looked up once. */
bool ProcessorRunsGridKernel(cValueNoise::eGridKernel a_Kernel)
{
    switch (a_Kernel)
    {
    case cValueNoise::eGridKernel::Portable:
        return true;
#if KERNEL_HAS_AVX2
    case cValueNoise::eGridKernel::Avx2:
    {
        static const bool hasAvx2 = __builtin_cpu_supports("avx2");
        return hasAvx2;
    }
    case cValueNoise::eGridKernel::Avx512:
    {
        static const bool hasAvx512 =
            __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
            __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
        return hasAvx512;
    }
#endif
    default:
        return false;
    }
}

/** The widest version the processor runs, looked up once. */
cValueNoise::eGridKernel WidestGridKernel()
{
    static const cValueNoise::eGridKernel widest =
        ProcessorRunsGridKernel(cValueNoise::eGridKernel::Avx512) ? cValueNoise::eGridKernel::Avx512
        : ProcessorRunsGridKernel(cValueNoise::eGridKernel::Avx2) ? cValueNoise::eGridKernel::Avx2
                                                                  : cValueNoise::eGridKernel::Portable;
    return widest;
}

/** InterpolateLayerGridKernel in the given version, which the processor must run. */
void InterpolateLayerGrid(cValueNoise::eGridKernel a_Kernel, const sAxisSplit& a_Xs, const sAxisSplit& a_Ys,
                          int a_Offset, float* a_Out)
{
#if KERNEL_HAS_AVX2
    if (a_Kernel == cValueNoise::eGridKernel::Avx2)
    {
        InterpolateLayerGridAvx2(a_Xs, a_Ys, a_Offset, a_Out);
        return;
    }
    if (a_Kernel == cValueNoise::eGridKernel::Avx512)
    {
        InterpolateLayerGridAvx512(a_Xs, a_Ys, a_Offset, a_Out);
        return;
    }
#endif
    InterpolateLayerGridPlain(a_Xs, a_Ys, a_Offset, a_Out);
}

/** Whether every fraction of the axis lies in 0 .. 1, as it does for every coordinate inside the int
range; beyond it the fractions can be huge, infinite or NaN. */
bool HasUnitFractions(const sAxisSplit& a_Axis)
{
    int outside = 0;
    for (int i = 0; i < a_Axis.m_Count; i++)
    {
        outside += ((a_Axis.m_Fraction[i] >= 0.0f) && (a_Axis.m_Fraction[i] <= 1.0f)) ? 0 : 1;
    }
    return outside == 0;
}

} // namespace

cNoiseGridAxes::cNoiseGridAxes(const float* a_Xs, int a_CountX, const float* a_Ys, int a_CountY)
{
    Split(a_Xs, a_CountX, m_X);
    Split(a_Ys, a_CountY, m_Y);
}

void cNoiseGridAxes::Split(const float* a_Coords, int a_Count, sAxis& a_Axis)
{
    assert((a_Count >= 1) && (a_Count <= MaxSide));
    a_Axis.m_Count = a_Count;
    int bases[MaxSide];
    for (int i = 0; i < a_Count; i++)
    {
        const sLatticeSplit split = SplitCoordinate(a_Coords[i]);
        bases[i] = split.m_Base;
        a_Axis.m_Fraction[i] = split.m_Fraction;
    }
    if (!SplitMonotonic(bases, a_Axis))
    {
        SplitAny(bases, a_Axis);
    }
}

bool cNoiseGridAxes::SplitMonotonic(const int* a_Bases, sAxis& a_Axis)
{
    // Samples in ascending or descending cells, as the samples of a regular grid lie: a new group
    // starts wherever the cell changes, and the only lines it can share are the previous group's
    // (lines are runs of four, and the runs move one way). The differences are exact in 64 bits.
    const int count = a_Axis.m_Count;
    std::int64_t direction = 0;
    for (int i = 1; i < count; i++)
    {
        const std::int64_t difference = std::int64_t{a_Bases[i]} - a_Bases[i - 1];
        if (direction == 0)
        {
            direction = (difference > 0) - (difference < 0);
        }
        else if (direction * difference < 0)
        {
            return false;
        }
    }
    a_Axis.m_GroupCount = 0;
    a_Axis.m_LineCount = 0;
    for (int i = 0; i < count; i++)
    {
        const int base = a_Bases[i];
        const int previous = a_Axis.m_GroupCount - 1;
        if ((previous >= 0) && (a_Axis.m_GroupBase[previous] == base))
        {
            a_Axis.m_Group[i] = previous;
            continue;
        }
        const int group = a_Axis.m_GroupCount++;
        a_Axis.m_Group[i] = group;
        a_Axis.m_GroupBase[group] = base;
        int* lines = a_Axis.m_GroupLines[group];
        // How far this group's run of lines lies past the previous group's; 4 or more shares none.
        const std::int64_t distance =
            (previous < 0) ? kTaps : direction * (std::int64_t{base} - a_Axis.m_GroupBase[previous]);
        const int shift = static_cast<int>(std::min<std::int64_t>(distance, kTaps));
        for (int tap = 0; tap < kTaps; tap++)
        {
            // The previous group's tap at the same line, if there is one.
            const int previousTap = (direction > 0) ? tap + shift : tap - shift;
            if ((previousTap >= 0) && (previousTap < kTaps))
            {
                lines[tap] = a_Axis.m_GroupLines[previous][previousTap];
            }
            else
            {
                a_Axis.m_Line[a_Axis.m_LineCount] = WrapAdd(base, tap - 1);
                lines[tap] = a_Axis.m_LineCount++;
            }
        }
    }
    return true;
}

void cNoiseGridAxes::SplitAny(const int* a_Bases, sAxis& a_Axis)
{
    a_Axis.m_GroupCount = 0;
    a_Axis.m_LineCount = 0;
    for (int i = 0; i < a_Axis.m_Count; i++)
    {
        const int base = a_Bases[i];
        // Samples along an axis are usually ordered, so the latest group is the likely match.
        int group = a_Axis.m_GroupCount - 1;
        while ((group >= 0) && (a_Axis.m_GroupBase[group] != base))
        {
            group--;
        }
        if (group < 0)
        {
            group = a_Axis.m_GroupCount++;
            a_Axis.m_GroupBase[group] = base;
            for (int tap = 0; tap < kTaps; tap++)
            {
                a_Axis.m_GroupLines[group][tap] = LineIndex(a_Axis, WrapAdd(base, tap - 1));
            }
        }
        a_Axis.m_Group[i] = group;
    }
}

int cValueNoise::HashInt3D(int a_X, int a_Y, int a_Z) const
{
    const int xy = WrapAdd(a_X, WrapMul(kRowStride, a_Y));
    return HashInt(WrapAdd(WrapAdd(xy, WrapMul(kLayerStride, a_Z)), WrapMul(kSeedStride3D, m_Seed)));
}

float cValueNoise::LatticeValue2D(int a_X, int a_Y) const
{
    return HashToLatticeValue(HashInt2D(a_X, a_Y));
}

float cValueNoise::LatticeValue3D(int a_X, int a_Y, int a_Z) const
{
    return HashToLatticeValue(HashInt3D(a_X, a_Y, a_Z));
}

float cValueNoise::CubicNoise2D(float a_X, float a_Y) const
{
    const sLatticeSplit x = SplitCoordinate(a_X);
    const sLatticeSplit y = SplitCoordinate(a_Y);
    const int input =
        WrapAdd(WrapAdd(x.m_Base, WrapMul(kRowStride, y.m_Base)), WrapMul(kSeedStride2D, m_Seed));
    return InterpolateLayer(input, x.m_Fraction, y.m_Fraction);
}

float cValueNoise::CubicNoise3D(float a_X, float a_Y, float a_Z) const
{
    const sLatticeSplit x = SplitCoordinate(a_X);
    const sLatticeSplit y = SplitCoordinate(a_Y);
    const sLatticeSplit z = SplitCoordinate(a_Z);
    const int xy = WrapAdd(x.m_Base, WrapMul(kRowStride, y.m_Base));
    const int input = WrapAdd(WrapAdd(xy, WrapMul(kLayerStride, z.m_Base)), WrapMul(kSeedStride3D, m_Seed));
    return CubicInterpolate(InterpolateLayer(WrapSub(input, kLayerStride), x.m_Fraction, y.m_Fraction),
                            InterpolateLayer(input, x.m_Fraction, y.m_Fraction),
                            InterpolateLayer(WrapAdd(input, kLayerStride), x.m_Fraction, y.m_Fraction),
                            InterpolateLayer(WrapAdd(input, 2 * kLayerStride), x.m_Fraction, y.m_Fraction),
                            z.m_Fraction);
}

void cValueNoise::CubicNoise2DGrid(const float* a_Xs, int a_CountX, const float* a_Ys, int a_CountY,
                                   float* a_Out) const
{
    CubicNoise2DGrid(cNoiseGridAxes(a_Xs, a_CountX, a_Ys, a_CountY), a_Out);
}

void cValueNoise::CubicNoise3DGrid(const float* a_Xs, int a_CountX, const float* a_Ys, int a_CountY,
                                   float a_Z, float* a_Out) const
{
    CubicNoise3DGrid(cNoiseGridAxes(a_Xs, a_CountX, a_Ys, a_CountY), a_Z, a_Out);
}

void cValueNoise::CubicNoise2DGrid(const cNoiseGridAxes& a_Axes, float* a_Out) const
{
    CubicNoise2DGrid(a_Axes, WidestGridKernel(), a_Out);
}

bool cValueNoise::RunsGridKernel(eGridKernel a_Kernel)
{
    return ProcessorRunsGridKernel(a_Kernel);
}

void cValueNoise::CubicNoise2DGrid(const cNoiseGridAxes& a_Axes, eGridKernel a_Kernel, float* a_Out) const
{
    assert(RunsGridKernel(a_Kernel));
    InterpolateLayerGrid(a_Kernel, a_Axes.X(), a_Axes.Y(), WrapMul(kSeedStride2D, m_Seed), a_Out);
}

void cValueNoise::CubicNoise3DGrid(const cNoiseGridAxes& a_Axes, float a_Z, float* a_Out) const
{
    CubicNoise3DGrid(a_Axes, a_Z, WidestGridKernel(), a_Out);
}

void cValueNoise::CubicNoise3DGrid(const cNoiseGridAxes& a_Axes, float a_Z, eGridKernel a_Kernel,
                                   float* a_Out) const
{
    assert(RunsGridKernel(a_Kernel));
    const sLatticeSplit z = SplitCoordinate(a_Z);
    const int seedTerm = WrapMul(kSeedStride3D, m_Seed);
    const int firstLayer = WrapSub(z.m_Base, 1);
    const int count = a_Axes.X().m_Count * a_Axes.Y().m_Count;
    if ((z.m_Fraction == 0.0f) && HasUnitFractions(a_Axes.X()) && HasUnitFractions(a_Axes.Y()))
    {
        // On a lattice layer the cubic along Z is ((p * 0 + q) * 0 + r) * 0 + b with finite p, q
        // and r (fractions in 0 .. 1 give small finite layer values), which is b itself unless b
        // is a zero whose sign the added zero could flip: the layer at offset 0 alone, checked for
        // zeros.
        InterpolateLayerGrid(a_Kernel, a_Axes.X(), a_Axes.Y(),
                             WrapAdd(WrapMul(kLayerStride, z.m_Base), seedTerm), a_Out);
        // Counted rather than searched, so that the loop runs over whole vectors.
        int zeros = 0;
        for (int k = 0; k < count; k++)
        {
            zeros += (a_Out[k] == 0.0f) ? 1 : 0;
        }
        if (zeros == 0)
        {
            return;
        }
    }
    float layers[kTaps][kMaxSamples];
    for (int tap = 0; tap < kTaps; tap++)
    {
        InterpolateLayerGrid(a_Kernel, a_Axes.X(), a_Axes.Y(),
                             WrapAdd(WrapMul(kLayerStride, WrapAdd(firstLayer, tap)), seedTerm), layers[tap]);
    }
    for (int k = 0; k < count; k++)
    {
        a_Out[k] = CubicInterpolate(layers[0][k], layers[1][k], layers[2][k], layers[3][k], z.m_Fraction);
    }
}
