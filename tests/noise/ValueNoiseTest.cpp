/*
 * Pins cValueNoise down in layers, so that a failure shows the level at which a result first went
 * wrong. Fixed hashes and a 64-bit recomputation of the hash input come first, then lattice values
 * derived from those hashes, then cubic results compared with the lattice. Floats are compared by
 * bit pattern, not by tolerance, so even a change in rounding counts as a failure. Each test
 * builds its own noise objects from a seed, and no state passes between tests.
 */
#include "noise/ValueNoise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{

// Copies the bytes rather than casting the pointer, which would break the aliasing rules. Bit
// patterns tell 0.0 from -0.0 and let a NaN equal itself, neither of which == does.
std::uint32_t FloatBits(float a_Value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &a_Value, sizeof(bits));
    return bits;
}

/** Bit-for-bit comparison that still prints the two floats on failure. */
::testing::AssertionResult SameBits(float a_Actual, float a_Expected)
{
    if (FloatBits(a_Actual) == FloatBits(a_Expected))
    {
        return ::testing::AssertionSuccess();
    }
    // Hexfloat shows the exact value, so two floats one unit in the last place apart do not print
    // alike, as they could in decimal.
    return ::testing::AssertionFailure()
           << std::hexfloat << a_Actual << " is not bit-identical to " << a_Expected;
}

/** a + b * c + ... reduced modulo 2^32, computed independently of the wrapping helpers. */
int WrappedSum(std::int64_t a_Sum)
{
    // Narrowing through unsigned types keeps the low 32 bits without signed overflow: 2147483648
    // becomes kIntMin, and -1 stays -1. The caller must form the sum in 64 bits, or it would
    // overflow before it gets here.
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(a_Sum)));
}

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

} // namespace

TEST(ValueNoiseHash, KnownLatticeHashes)
{
    struct sCase
    {
        int m_Seed, m_X, m_Y, m_Hash;
    };
    const sCase cases[] = {
        {0, 0, 0, 1376312589},
        {0, 1, 0, 1316808037},
        {0, 0, 1, 854329141},
        {1, 0, 0, 569583877},
    };
    for (const sCase& c : cases)
    {
        EXPECT_EQ(cValueNoise(c.m_Seed).HashInt2D(c.m_X, c.m_Y), c.m_Hash)
            << "seed " << c.m_Seed << " at " << c.m_X << ", " << c.m_Y;
    }
}

TEST(ValueNoiseHash, LatticeHashesAreTheOneNumberHashOfTheWrappedCombination)
{
    struct sCase
    {
        int m_Seed, m_X, m_Y, m_Z;
    };
    // The limits make the wrap visible. With all four at kIntMin the 2D factors add up to 3307, an
    // odd number, so the input wraps to kIntMin; the 3D factors add up to 188500, an even number,
    // so it wraps to 0.
    const sCase cases[] = {
        {0, 0, 0, 0},
        {12345, -17, 99, -3},
        {kIntMax, kIntMax, kIntMax, kIntMax},
        {kIntMin, kIntMin, kIntMin, kIntMin},
        {kIntMin, kIntMax, -1, 1},
        {-1, 37678, -37678, 661},
    };
    for (const sCase& c : cases)
    {
        const cValueNoise noise(c.m_Seed);
        const int input2D =
            WrappedSum(std::int64_t{c.m_X} + 57 * std::int64_t{c.m_Y} + 3249 * std::int64_t{c.m_Seed});
        const int input3D = WrappedSum(std::int64_t{c.m_X} + 57 * std::int64_t{c.m_Y} +
                                       3249 * std::int64_t{c.m_Z} + 185193 * std::int64_t{c.m_Seed});
        const int hash2D = noise.HashInt2D(c.m_X, c.m_Y);
        const int hash3D = noise.HashInt3D(c.m_X, c.m_Y, c.m_Z);
        EXPECT_EQ(hash2D, cValueNoise::HashInt(input2D)) << "seed " << c.m_Seed;
        EXPECT_EQ(hash3D, cValueNoise::HashInt(input3D)) << "seed " << c.m_Seed;
        // Lattice values rely on hashes in 0 .. 2^31 - 1; a set sign bit would push them above 1.
        EXPECT_GE(hash2D, 0);
        EXPECT_GE(hash3D, 0);
    }
}

TEST(ValueNoiseLattice, KnownLatticeValues)
{
    const cValueNoise noise(0);
    // Seed 0 at (0, 0) hashes to 1376312589, and 1 - 1376312589 / 2^30 is about -0.28179097.
    EXPECT_TRUE(SameBits(noise.LatticeValue2D(0, 0), -0.28179097f));
    EXPECT_TRUE(SameBits(noise.LatticeValue2D(-1, 0), 0.9001263f));
}

TEST(ValueNoiseLattice, LatticeValuesAreTheHashMappedInDoubleAndRoundedOnce)
{
    // The definition: 1 - hash * 2^-30 in double, narrowed to float once. A sweep of lattice
    // points meets hashes all over 0 .. 2^31 - 1, for seeds and coordinates at the int limits too.
    const auto defined = [](int a_Hash)
    { return static_cast<float>(1.0 - static_cast<double>(a_Hash) / 1073741824.0); };
    // The double subtraction is exact, as a 31-bit hash divided by 2^30 fits easily, so the cast
    // is the sole rounding. Hash 0 gives 1.0f and hash 2^31 - 1 rounds to -1.0f.
    for (const int seed : {0, 1, -7, kIntMin, kIntMax})
    {
        const cValueNoise noise(seed);
        // The last origin lets x end exactly on kIntMax, while y, in steps of 997, runs past it
        // and wraps.
        for (const int origin : {0, -300, kIntMin, kIntMax - 255})
        {
            for (int a = 0; a < 256; a++)
            {
                for (int b = 0; b < 64; b++)
                {
                    const int x = WrappedSum(std::int64_t{origin} + a);
                    const int y = WrappedSum(std::int64_t{origin} + 997 * b);
                    ASSERT_TRUE(SameBits(noise.LatticeValue2D(x, y), defined(noise.HashInt2D(x, y))))
                        << "seed " << seed << " at " << x << ", " << y;
                    ASSERT_TRUE(SameBits(noise.LatticeValue3D(x, y, b), defined(noise.HashInt3D(x, y, b))))
                        << "seed " << seed << " at " << x << ", " << y << ", " << b;
                }
            }
        }
    }
}

TEST(ValueNoiseCubic, KnownValuesOfSeedZero)
{
    struct sCase
    {
        float m_X, m_Y, m_Expected;
    };
    // (-1, 0) lies on the lattice, but its base is -2 and its fraction 1.0, so the cubic's
    // rounding leaves it two units in the last place above the lattice value 0.9001263.
    const sCase cases[] = {
        {0.0f, 0.0f, -0.28179097f}, {-1.0f, 0.0f, 0.9001264f},    {0.5f, 0.5f, -0.083328776f},
        {1.0f, 0.0f, -0.22637305f}, {-0.5f, -0.5f, -0.20980258f}, {-0.0f, -0.0f, -0.28179097f},
    };
    const cValueNoise noise(0);
    for (const sCase& c : cases)
    {
        EXPECT_TRUE(SameBits(noise.CubicNoise2D(c.m_X, c.m_Y), c.m_Expected))
            << "at " << c.m_X << ", " << c.m_Y;
    }
    EXPECT_TRUE(SameBits(noise.CubicNoise3D(0.5f, 0.5f, 0.5f), 0.09786572f));
    EXPECT_TRUE(SameBits(noise.CubicNoise3D(0.0f, 0.0f, 0.0f), -0.28179097f));
}

TEST(ValueNoiseCubic, WholeNonNegativeCoordinatesGiveTheLatticeValue)
{
    // Large whole floats included: their lattice rows and the seed term wrap in 32 bits.
    const float coordinates[] = {0.0f, 1.0f, 2.0f, 7.0f, 1000.0f, 16777216.0f, 2147483520.0f};
    for (const int seed : {0, 1, -77, kIntMax, kIntMin})
    {
        const cValueNoise noise(seed);
        // 2147483520 is the largest float below 2^31, so the casts to int below stay defined.
        // Negative whole numbers are left out because there the fraction is 1.0, not 0.0, and the
        // cubic may round differently.
        for (const float x : coordinates)
        {
            for (const float y : coordinates)
            {
                const int ix = static_cast<int>(x);
                const int iy = static_cast<int>(y);
                EXPECT_TRUE(SameBits(noise.CubicNoise2D(x, y), noise.LatticeValue2D(ix, iy)))
                    << "seed " << seed << " at " << x << ", " << y;
                EXPECT_TRUE(SameBits(noise.CubicNoise3D(x, y, x), noise.LatticeValue3D(ix, iy, ix)))
                    << "seed " << seed << " at " << x << ", " << y << ", " << x;
            }
        }
    }
}

TEST(ValueNoiseCubic, SeedSelectsTheField)
{
    const cValueNoise first(0);
    const cValueNoise again(0);
    const cValueNoise other(1);
    for (int i = 0; i < 64; i++)
    {
        const float x = -20.0f + 0.73f * static_cast<float>(i);
        const float y = 11.0f - 0.41f * static_cast<float>(i);
        EXPECT_TRUE(SameBits(first.CubicNoise2D(x, y), again.CubicNoise2D(x, y)));
        EXPECT_NE(first.CubicNoise2D(x, y), other.CubicNoise2D(x, y)) << "at " << x << ", " << y;
        EXPECT_NE(first.CubicNoise3D(x, y, x), other.CubicNoise3D(x, y, x)) << "at " << x << ", " << y;
    }
}

TEST(ValueNoiseCubic, ExtremeArgumentsAreDefinedAndRepeatable)
{
    // Run under the undefined-behaviour sanitizer, this guards the float-to-int base
    // conversion and the wrapping lattice offsets; the values themselves carry no meaning.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float huge = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float arguments[] = {nan,           inf,   -inf, huge, -huge, 3e9f, -3e9f, -2147483648.0f,
                               2147483648.0f, -tiny, 0.0f};
    // -2147483648.0f still fits an int, 2147483648.0f is the first float that does not, and -tiny
    // is negative yet truncates to zero.
    for (const int seed : {0, kIntMin, kIntMax})
    {
        const cValueNoise noise(seed);
        for (const float x : arguments)
        {
            for (const float y : arguments)
            {
                EXPECT_TRUE(SameBits(noise.CubicNoise2D(x, y), noise.CubicNoise2D(x, y)));
                EXPECT_TRUE(SameBits(noise.CubicNoise3D(x, y, -x), noise.CubicNoise3D(x, y, -x)));
            }
        }
    }
}
