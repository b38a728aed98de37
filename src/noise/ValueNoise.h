#pragma once

// Seeded value noise: integer lattice hashes interpolated with a four-point cubic. Every result
// is a pure function of the seed and the arguments, defined to the bit.

class cValueNoise
{
public:
    explicit cValueNoise(int a_Seed) : m_Seed(a_Seed) {}

    int GetSeed() const { return m_Seed; }

    /** The lattice hash applied to one number, 0 .. 2147483647. */
    static int HashInt(int a_N);

    int HashInt2D(int a_X, int a_Y) const;
    int HashInt3D(int a_X, int a_Y, int a_Z) const;

    /** The hash mapped to -1 .. 1. */
    float LatticeValue2D(int a_X, int a_Y) const;
    float LatticeValue3D(int a_X, int a_Y, int a_Z) const;

    float CubicNoise2D(float a_X, float a_Y) const;
    float CubicNoise3D(float a_X, float a_Y, float a_Z) const;

    /** Interpolates the values at offsets -1, 0, +1, +2 at fraction a_T. */
    static float CubicInterpolate(float a_A, float a_B, float a_C, float a_D, float a_T);

private:
    int m_Seed;
};
