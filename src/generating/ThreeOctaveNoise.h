#pragma once

// Sums of three octaves of value noise, and the coordinate distortion made of two such sums. The
// generators differ only in how they round a block coordinate to the three noise arguments, in
// which noise objects give the octaves and in the octaves' weights; each picks its own, and the
// per-sample and grid forms here give the same bits for all of them.

#include "noise/ValueNoise.h"
#include "support/WrappingMath.h"

#include <array>

/** The noise arguments of the three octaves along one axis, coarsest first. */
struct sOctaveArgs
{
    float m_Main;
    float m_Middle;
    float m_Fine;
};

/** Arguments C / s, divided in double and rounded once to float; the finer octaves are exact
multiples of it (2 and a_FineFactor). */
class cQuotientArgs
{
public:
    cQuotientArgs(double a_Scale, float a_FineFactor) : m_Scale(a_Scale), m_FineFactor(a_FineFactor) {}

    sOctaveArgs operator()(int a_Coord) const
    {
        const float main = static_cast<float>(a_Coord / m_Scale);
        return {main, 2 * main, m_FineFactor * main};
    }

private:
    double m_Scale;
    float m_FineFactor;
};

/** Arguments C / s, 2C / s and 16C / s, each a float quotient of float operands. */
class cFloatQuotientArgs
{
public:
    explicit cFloatQuotientArgs(int a_Scale) : m_Scale(static_cast<float>(a_Scale)) {}

    sOctaveArgs operator()(int a_Coord) const
    {
        const float coord = static_cast<float>(a_Coord);
        return {coord / m_Scale, (2 * coord) / m_Scale, (16 * coord) / m_Scale};
    }

private:
    float m_Scale;
};

/** The finest argument C * a_FineScale rounded once to float; the coarser ones are exact
power-of-two fractions of it. */
class cFineFirstArgs
{
public:
    cFineFirstArgs(float a_FineScale, float a_MiddleFromFine, float a_MainFromFine)
        : m_FineScale(a_FineScale), m_MiddleFromFine(a_MiddleFromFine), m_MainFromFine(a_MainFromFine)
    {
    }

    sOctaveArgs operator()(int a_Coord) const
    {
        const float fine = static_cast<float>(a_Coord) * m_FineScale;
        return {fine * m_MainFromFine, fine * m_MiddleFromFine, fine};
    }

private:
    float m_FineScale;
    float m_MiddleFromFine;
    float m_MainFromFine;
};

/** Three 2-D noise objects, one per octave, coarsest first. */
class cOctaveNoise2D
{
public:
    cOctaveNoise2D(int a_MainSeed, int a_MiddleSeed, int a_FineSeed)
        : m_Noise{cValueNoise(a_MainSeed), cValueNoise(a_MiddleSeed), cValueNoise(a_FineSeed)}
    {
    }

    float Sample(int a_Octave, float a_A, float a_B) const
    {
        return m_Noise[a_Octave].CubicNoise2D(a_A, a_B);
    }

    void Grid(int a_Octave, const cNoiseGridAxes& a_Axes, float* a_Out) const
    {
        m_Noise[a_Octave].CubicNoise2DGrid(a_Axes, a_Out);
    }

    /** The seed of one octave's noise, which some generators also hash with. */
    int Seed(int a_Octave) const { return m_Noise[a_Octave].GetSeed(); }

private:
    std::array<cValueNoise, 3> m_Noise;
};

/** One 3-D noise object whose octaves are slices at three fixed third coordinates. */
class cOctaveNoiseSlices
{
public:
    cOctaveNoiseSlices(const cValueNoise& a_Noise, float a_MainSlice, float a_MiddleSlice, float a_FineSlice)
        : m_Noise(a_Noise), m_Slice{a_MainSlice, a_MiddleSlice, a_FineSlice}
    {
    }

    float Sample(int a_Octave, float a_A, float a_B) const
    {
        return m_Noise.CubicNoise3D(a_A, a_B, m_Slice[a_Octave]);
    }

    void Grid(int a_Octave, const cNoiseGridAxes& a_Axes, float* a_Out) const
    {
        m_Noise.CubicNoise3DGrid(a_Axes, m_Slice[a_Octave], a_Out);
    }

private:
    cValueNoise m_Noise;
    std::array<float, 3> m_Slice;
};

/** The weights of the middle and fine octaves; the main octave weighs 1. */
struct sOctaveWeights
{
    double m_Middle;
    double m_Fine;
};

/** Most samples along one axis of a grid evaluation. */
constexpr int MaxOctaveGridSide = cNoiseGridAxes::MaxSide;

/** The split axes of the three octaves of a grid of block positions, shared by every sum on it. */
class cOctaveGridAxes
{
public:
    /** Positions (a_Xs[i], a_Zs[j]) for i < a_CountX, j < a_CountZ (each 1 .. MaxOctaveGridSide). */
    template <typename tArgs>
    cOctaveGridAxes(const tArgs& a_Args, const int* a_Xs, int a_CountX, const int* a_Zs, int a_CountZ)
        : m_CountX(a_CountX), m_CountZ(a_CountZ), m_Axes{Split(a_Args, a_Xs, a_CountX, a_Zs, a_CountZ)}
    {
    }

    const cNoiseGridAxes& Octave(int a_Octave) const { return m_Axes[a_Octave]; }
    int CountX() const { return m_CountX; }
    int CountZ() const { return m_CountZ; }

private:
    template <typename tArgs>
    static std::array<cNoiseGridAxes, 3> Split(const tArgs& a_Args, const int* a_Xs, int a_CountX,
                                               const int* a_Zs, int a_CountZ)
    {
        float xs[3][MaxOctaveGridSide];
        float zs[3][MaxOctaveGridSide];
        for (int k = 0; k < a_CountX; k++)
        {
            const sOctaveArgs args = a_Args(a_Xs[k]);
            xs[0][k] = args.m_Main;
            xs[1][k] = args.m_Middle;
            xs[2][k] = args.m_Fine;
        }
        for (int k = 0; k < a_CountZ; k++)
        {
            const sOctaveArgs args = a_Args(a_Zs[k]);
            zs[0][k] = args.m_Main;
            zs[1][k] = args.m_Middle;
            zs[2][k] = args.m_Fine;
        }
        return {cNoiseGridAxes(xs[0], a_CountX, zs[0], a_CountZ),
                cNoiseGridAxes(xs[1], a_CountX, zs[1], a_CountZ),
                cNoiseGridAxes(xs[2], a_CountX, zs[2], a_CountZ)};
    }

    int m_CountX;
    int m_CountZ;
    std::array<cNoiseGridAxes, 3> m_Axes;
};

/** The weighted sum main + w1 * middle + w2 * fine of three octaves, summed in double. */
template <typename tOctaves>
class cOctaveSum
{
public:
    cOctaveSum(tOctaves a_Octaves, sOctaveWeights a_Weights) : m_Octaves(a_Octaves), m_Weights(a_Weights) {}

    /** The sum at the arguments a_A along X and a_B along Z. */
    double At(const sOctaveArgs& a_A, const sOctaveArgs& a_B) const
    {
        return Combine(m_Octaves.Sample(0, a_A.m_Main, a_B.m_Main),
                       m_Octaves.Sample(1, a_A.m_Middle, a_B.m_Middle),
                       m_Octaves.Sample(2, a_A.m_Fine, a_B.m_Fine));
    }

    /** At() for every position of the grid, position (i, j) into a_Out[i + CountX * j]. */
    void Grid(const cOctaveGridAxes& a_Axes, double* a_Out) const
    {
        constexpr int MaxSamples = MaxOctaveGridSide * MaxOctaveGridSide;
        float main[MaxSamples];
        float middle[MaxSamples];
        float fine[MaxSamples];
        m_Octaves.Grid(0, a_Axes.Octave(0), main);
        m_Octaves.Grid(1, a_Axes.Octave(1), middle);
        m_Octaves.Grid(2, a_Axes.Octave(2), fine);
        const int count = a_Axes.CountX() * a_Axes.CountZ();
        for (int k = 0; k < count; k++)
        {
            a_Out[k] = Combine(main[k], middle[k], fine[k]);
        }
    }

    const tOctaves& Octaves() const { return m_Octaves; }

private:
    double Combine(float a_Main, float a_Middle, float a_Fine) const
    {
        return static_cast<double>(a_Main) + m_Weights.m_Middle * a_Middle + m_Weights.m_Fine * a_Fine;
    }

    tOctaves m_Octaves;
    sOctaveWeights m_Weights;
};

/**
 * Displaces block positions by two octave sums scaled by an amplitude: (X, Z) goes to
 * (X - trunc(sumX * amplitude), Z - trunc(sumZ * amplitude)), wrapping. tArgs rounds a block
 * coordinate to the octaves' arguments; tOctaves gives the octaves of each sum.
 */
template <typename tArgs, typename tOctaves>
class cThreeOctaveDistortion
{
public:
    cThreeOctaveDistortion(const tArgs& a_Args, const tOctaves& a_OctavesX, const tOctaves& a_OctavesZ,
                           sOctaveWeights a_Weights, double a_Amplitude)
        : m_Args(a_Args), m_SumX(a_OctavesX, a_Weights), m_SumZ(a_OctavesZ, a_Weights),
          m_Amplitude(a_Amplitude)
    {
    }

    /** Changes the rounding and the amplitude, which follow the settings; the noise stays. */
    void Rescale(const tArgs& a_Args, double a_Amplitude)
    {
        m_Args = a_Args;
        m_Amplitude = a_Amplitude;
    }

    /** The displaced position of block (a_X, a_Z). */
    void Distort(int a_X, int a_Z, int& a_DistortedX, int& a_DistortedZ) const
    {
        const sOctaveArgs a = m_Args(a_X);
        const sOctaveArgs b = m_Args(a_Z);
        a_DistortedX = Displace(a_X, m_SumX.At(a, b));
        a_DistortedZ = Displace(a_Z, m_SumZ.At(a, b));
    }

    /** Distort() at every position (a_Xs[i], a_Zs[j]) of a grid, into a_Distorted..[i + a_CountX * j],
    with the noise evaluated as grids; each count is 1 .. MaxOctaveGridSide. */
    void DistortGrid(const int* a_Xs, int a_CountX, const int* a_Zs, int a_CountZ, int* a_DistortedX,
                     int* a_DistortedZ) const
    {
        constexpr int MaxSamples = MaxOctaveGridSide * MaxOctaveGridSide;
        const cOctaveGridAxes axes(m_Args, a_Xs, a_CountX, a_Zs, a_CountZ);
        double sumX[MaxSamples];
        double sumZ[MaxSamples];
        m_SumX.Grid(axes, sumX);
        m_SumZ.Grid(axes, sumZ);
        for (int j = 0; j < a_CountZ; j++)
        {
            for (int i = 0; i < a_CountX; i++)
            {
                const int sample = i + a_CountX * j;
                a_DistortedX[sample] = Displace(a_Xs[i], sumX[sample]);
                a_DistortedZ[sample] = Displace(a_Zs[j], sumZ[sample]);
            }
        }
    }

    const cOctaveSum<tOctaves>& SumX() const { return m_SumX; }

private:
    int Displace(int a_Coord, double a_Sum) const
    {
        return WrapSub(a_Coord, TruncToInt(a_Sum * m_Amplitude));
    }

    tArgs m_Args;
    cOctaveSum<tOctaves> m_SumX;
    cOctaveSum<tOctaves> m_SumZ;
    double m_Amplitude;
};
