#include "noise/ValueNoise.h"

#include "support/WrappingMath.h"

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

constexpr double kHashToUnit = 1.0 / 1073741824.0; // 2^-30: hash 2^31 - 1 maps to just above -1.

/** Where a coordinate falls on the lattice: the cell's lower corner and the offset from it. */
struct sLatticeSplit
{
    int m_Base;
    float m_Fraction;
};

/** Truncates toward zero and steps one lower for negative coordinates; wraps instead of overflowing. */
sLatticeSplit SplitCoordinate(float a_Coord)
{
    int base = TruncToInt(a_Coord);
    if (a_Coord < 0.0f)
    {
        base = WrapSub(base, 1);
    }
    const double fraction = static_cast<double>(a_Coord) - static_cast<double>(base);
    return {base, static_cast<float>(fraction)};
}

/** Maps a hash to -1 .. 1; exact in double, rounded once to float. */
float HashToLatticeValue(int a_Hash)
{
    return static_cast<float>(1.0 - static_cast<double>(a_Hash) * kHashToUnit);
}

/** The lattice value for an already combined hash input. */
float LatticeValueOfInput(int a_Input)
{
    return HashToLatticeValue(cValueNoise::HashInt(a_Input));
}

/** Interpolates along X the four lattice points around the one whose hash input is given. */
float InterpolateRow(int a_Input, float a_FractionX)
{
    return cValueNoise::CubicInterpolate(
        LatticeValueOfInput(WrapSub(a_Input, 1)), LatticeValueOfInput(a_Input),
        LatticeValueOfInput(WrapAdd(a_Input, 1)), LatticeValueOfInput(WrapAdd(a_Input, 2)), a_FractionX);
}

/** Interpolates along Y the four rows around the point whose hash input is given, each along X first. */
float InterpolateLayer(int a_Input, float a_FractionX, float a_FractionY)
{
    return cValueNoise::CubicInterpolate(
        InterpolateRow(WrapSub(a_Input, kRowStride), a_FractionX), InterpolateRow(a_Input, a_FractionX),
        InterpolateRow(WrapAdd(a_Input, kRowStride), a_FractionX),
        InterpolateRow(WrapAdd(a_Input, 2 * kRowStride), a_FractionX), a_FractionY);
}

} // namespace

int cValueNoise::HashInt(int a_N)
{
    std::uint32_t k = static_cast<std::uint32_t>(a_N);
    k ^= k << 13;
    const std::uint32_t h = k * (k * k * 15731u + 789221u) - 771171059u;
    return static_cast<int>(h & 0x7FFFFFFFu);
}

int cValueNoise::HashInt2D(int a_X, int a_Y) const
{
    return HashInt(WrapAdd(WrapAdd(a_X, WrapMul(kRowStride, a_Y)), WrapMul(kSeedStride2D, m_Seed)));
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

float cValueNoise::CubicInterpolate(float a_A, float a_B, float a_C, float a_D, float a_T)
{
    // The coefficients are rounded to float one by one; Q deliberately uses the unrounded a - b.
    const double aMinusB = static_cast<double>(a_A) - static_cast<double>(a_B);
    const float p = static_cast<float>((static_cast<double>(a_D) - static_cast<double>(a_C)) - aMinusB);
    const float q = static_cast<float>(aMinusB - static_cast<double>(p));
    const float r = a_C - a_A;
    const double t = a_T;
    return static_cast<float>(((p * t + q) * t + r) * t + a_B);
}
