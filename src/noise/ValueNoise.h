#pragma once

// Seeded value noise: integer lattice hashes interpolated with a four-point cubic. Every result
// is a pure function of the seed and the arguments, defined to the bit for every argument,
// including huge, infinite and NaN coordinates (which give deterministic, meaningless values).

class cValueNoise
{
public:
    explicit cValueNoise(int a_Seed) : m_Seed(a_Seed) {}

    /** The seed the object was constructed with. */
    int GetSeed() const { return m_Seed; }

    /** The lattice hash applied to one number, 0 .. 2147483647. */
    static int HashInt(int a_N);

    /** The hash of lattice point (a_X, a_Y): HashInt of a_X + 57 * a_Y + 3249 * seed, wrapping. */
    int HashInt2D(int a_X, int a_Y) const;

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

    /** Interpolates the values at offsets -1, 0, +1, +2 at fraction a_T. */
    static float CubicInterpolate(float a_A, float a_B, float a_C, float a_D, float a_T);

private:
    int m_Seed;
};
