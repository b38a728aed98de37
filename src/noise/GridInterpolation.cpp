#include "noise/GridInterpolation.h"

#include "support/WrappingMath.h"

namespace
{

constexpr int kGridSize = 17;
constexpr int kIntNodeSpacing = 4;
constexpr int kDoubleNodeSpacing = 8;
constexpr double kDoubleStepFraction = 1.0 / kDoubleNodeSpacing;

/** Fills the elements strictly between two nodes a_Spacing elements apart along a_Stride. */
template <typename tGrid, typename tLerp>
void FillSegment(tGrid& a_Grid, int a_First, int a_Stride, int a_Spacing, tLerp a_Lerp)
{
    const auto first = a_Grid[a_First];
    const auto last = a_Grid[a_First + a_Spacing * a_Stride];
    for (int m = 1; m < a_Spacing; m++)
    {
        a_Grid[a_First + m * a_Stride] = a_Lerp(first, last, m);
    }
}

/** Interpolates the node columns first, then every row; the order shows in the rounded int results. */
template <typename tGrid, typename tLerp>
void FillColumnsThenRows(tGrid& a_Grid, int a_Spacing, tLerp a_Lerp)
{
    for (int row = 0; row < kGridSize - 1; row += a_Spacing)
    {
        for (int column = 0; column < kGridSize; column += a_Spacing)
        {
            FillSegment(a_Grid, kGridSize * row + column, kGridSize, a_Spacing, a_Lerp);
        }
    }
    for (int row = 0; row < kGridSize; row++)
    {
        for (int column = 0; column < kGridSize - 1; column += a_Spacing)
        {
            FillSegment(a_Grid, kGridSize * row + column, 1, a_Spacing, a_Lerp);
        }
    }
}

} // namespace

void InterpolateGridInt(IntGrid17& a_Grid)
{
    // d * m is formed before the truncating division, so a difference of -3 steps 0, -1, -2.
    FillColumnsThenRows(a_Grid, kIntNodeSpacing,
                        [](int a_First, int a_Last, int a_Step)
                        {
                            const int scaled = WrapMul(WrapSub(a_Last, a_First), a_Step);
                            return WrapAdd(a_First, scaled / kIntNodeSpacing);
                        });
}

void InterpolateGridDouble(DoubleGrid17& a_Grid)
{
    FillColumnsThenRows(a_Grid, kDoubleNodeSpacing,
                        [](double a_First, double a_Last, int a_Step)
                        { return a_First + ((a_Last - a_First) * a_Step) * kDoubleStepFraction; });
}
