#pragma once

// Seeded value noise: integer lattice hashes interpolated with a four-point cubic. Every result
// is a pure function of the seed and the arguments, defined to the bit for every argument,
// including huge, infinite and NaN coordinates (which give deterministic, meaningless values).

#include <cstdint>

/** The samples of a grid evaluation split onto the noise lattice, once for every noise object that
is evaluated on the same grid. The axes are the exact float arguments, rounded by the caller as for
the per-sample call. */
class cNoiseGridAxes
{
public:
    /** Most samples along one axis: a chunk's columns plus one. */
    static constexpr int MaxSide = 17;

    /** Four lattice lines for every sample at most. */
    static constexpr int MaxLines = 4 * MaxSide;

    /** One axis. Samples with the same lattice base form a group; the lattice lines (coordinates)
    that the groups' cubic segments run through are listed once each. */
    struct sAxis
    {
        int m_Count;
        int m_GroupCount;
        int m_LineCount;
        int m_Group[MaxSide];         // per sample
        float m_Fraction[MaxSide];    // per sample
        int m_GroupBase[MaxSide];     // per group
        int m_GroupLines[MaxSide][4]; // per group: the lines at offsets -1 .. +2
        int m_Line[MaxLines];         // the lattice coordinate of each line
    };

    /** Axes of 1 .. MaxSide samples each. */
    cNoiseGridAxes(const float* a_Xs, int a_CountX, const float* a_Ys, int a_CountY);

    const sAxis& X() const { return m_X; }
    const sAxis& Y() const { return m_Y; }

private:
    static void Split(const float* a_Coords, int a_Count, sAxis& a_Axis);
    /** Groups and lines of samples in ascending or descending cells; false for others. */
    static bool SplitMonotonic(const int* a_Bases, sAxis& a_Axis);
    /** Groups and lines of samples in any order. */
    static void SplitAny(const int* a_Bases, sAxis& a_Axis);

    sAxis m_X;
    sAxis m_Y;
};

class cValueNoise
{
public:
    /** Most samples along one axis of a grid evaluation: a chunk's columns plus one. */
    static constexpr int MaxGridSide = cNoiseGridAxes::MaxSide;

    explicit cValueNoise(int a_Seed) : m_Seed(a_Seed) {}

    /** The seed the object was constructed with. */
    int GetSeed() const { return m_Seed; }

    /** The lattice hash applied to one number, 0 .. 2147483647. */
    static int HashInt(int a_N)
    {
        std::uint32_t k = static_cast<std::uint32_t>(a_N);
        k ^= k << 13;
        const std::uint32_t h = k * (k * k * 15731u + 789221u) - 771171059u;
        return static_cast<int>(h & 0x7FFFFFFFu);
    }

    /** The hash of lattice point (a_X, a_Y): HashInt of a_X + 57 * a_Y + 3249 * seed, wrapping. */
    int HashInt2D(int a_X, int a_Y) const
    {
        const std::uint32_t input = static_cast<std::uint32_t>(a_X) + 57u * static_cast<std::uint32_t>(a_Y) +
                                    3249u * static_cast<std::uint32_t>(m_Seed);
        return HashInt(static_cast<int>(input));
    }

    /** The hash of lattice point (a_X, a_Y, a_Z): HashInt of a_X + 57 a_Y + 3249 a_Z + 185193 seed. */
    int HashInt3D(int a_X, int a_Y, int a_Z) const;

    /** The hash mapped to -1 .. 1. */
    float LatticeValue2D(int a_X, int a_Y) const;

    /** The 3-D hash mapped to -1 .. 1. */
    float LatticeValue3D(int a_X, int a_Y, int a_Z) const;

    /** Cubic interpolation of the 4 x 4 lattice values around the point, rows along X first. */
    float CubicNoise2D(float a_X, float a_Y) const;

    /** Cubic interpolation of the 4 x 4 x 4 lattice values around the point: X, then Y, then Z. */
    float CubicNoise3D(float a_X, float a_Y, float a_Z) const;

    /** CubicNoise2D (a_Xs[i], a_Ys[j]) into a_Out[i + a_CountX * j], bit for bit, for i < a_CountX and
    j < a_CountY (each 1 .. MaxGridSide). The axes are given as the exact float arguments, so a caller
    rounds them exactly as for the per-sample call; samples that share a lattice cell share its
    hashes and cubic coefficients. */
    void CubicNoise2DGrid(const float* a_Xs, int a_CountX, const float* a_Ys, int a_CountY,
                          float* a_Out) const;

    /** CubicNoise3D (a_Xs[i], a_Ys[j], a_Z) into a_Out[i + a_CountX * j], bit for bit, as above. */
    void CubicNoise3DGrid(const float* a_Xs, int a_CountX, const float* a_Ys, int a_CountY, float a_Z,
                          float* a_Out) const;

    /** CubicNoise2DGrid on axes already split, which several noise objects can share. */
    void CubicNoise2DGrid(const cNoiseGridAxes& a_Axes, float* a_Out) const;

    /** CubicNoise3DGrid on axes already split. */
    void CubicNoise3DGrid(const cNoiseGridAxes& a_Axes, float a_Z, float* a_Out) const;

    /** The versions of the grid evaluation: the portable loops, and the same loops built for AVX2 and
    for AVX-512. All give the same bits; the grid calls above run the widest that the processor has. */
    enum class eGridKernel
    {
        Portable,
        Avx2,
        Avx512,
    };

    /** Whether this processor (and build) runs the version. */
    static bool RunsGridKernel(eGridKernel a_Kernel);

    /** CubicNoise2DGrid in the given version, which must run here; for comparing the versions. */
    void CubicNoise2DGrid(const cNoiseGridAxes& a_Axes, eGridKernel a_Kernel, float* a_Out) const;

    /** CubicNoise3DGrid in the given version, which must run here. */
    void CubicNoise3DGrid(const cNoiseGridAxes& a_Axes, float a_Z, eGridKernel a_Kernel, float* a_Out) const;

    /** One cubic segment through the values at offsets -1, 0, +1, +2, its coefficients rounded to float
    one by one; shared by all samples between the same four values. */
    struct sCubic
    {
        float m_P;
        float m_Q;
        float m_R;
        float m_B;

        static sCubic Through(float a_A, float a_B, float a_C, float a_D)
        {
            // Q deliberately uses the unrounded a - b.
            const double aMinusB = static_cast<double>(a_A) - static_cast<double>(a_B);
            const float p =
                static_cast<float>((static_cast<double>(a_D) - static_cast<double>(a_C)) - aMinusB);
            const float q = static_cast<float>(aMinusB - static_cast<double>(p));
            return {p, q, a_C - a_A, a_B};
        }

        /** The value at fraction a_T, evaluated in double and rounded once. */
        float At(float a_T) const
        {
            const double t = a_T;
            return static_cast<float>(((m_P * t + m_Q) * t + m_R) * t + m_B);
        }
    };

    /** Interpolates the values at offsets -1, 0, +1, +2 at fraction a_T. */
    static float CubicInterpolate(float a_A, float a_B, float a_C, float a_D, float a_T)
    {
        return sCubic::Through(a_A, a_B, a_C, a_D).At(a_T);
    }

private:
    int m_Seed;
};
