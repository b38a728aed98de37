// The grid evaluations against the per-sample definition, bit for bit.

#include "noise/ValueNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace
{

constexpr int kMaxSide = cValueNoise::MaxGridSide;

std::uint32_t FloatBits(float a_Value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &a_Value, sizeof(bits));
    return bits;
}

/** An axis of a_Count samples, origin + i * step formed in double and rounded to float. */
std::vector<float> RegularAxis(double a_Origin, double a_Step, int a_Count)
{
    std::vector<float> axis;
    for (int i = 0; i < a_Count; i++)
    {
        axis.push_back(static_cast<float>(a_Origin + i * a_Step));
    }
    return axis;
}

/** Same bits; with a_AnyNaN, two NaNs also count as the same whatever their sign and payload. */
bool Same(float a_Actual, float a_Expected, bool a_AnyNaN)
{
    return (FloatBits(a_Actual) == FloatBits(a_Expected)) ||
           (a_AnyNaN && std::isnan(a_Actual) && std::isnan(a_Expected));
}

/** Compares both grid forms with the per-sample calls at every sample; a_Z is the 3-D slice. */
void ExpectGridsMatchSamples(const cValueNoise& a_Noise, const std::vector<float>& a_Xs,
                             const std::vector<float>& a_Ys, float a_Z, bool a_AnyNaN = false)
{
    const int countX = static_cast<int>(a_Xs.size());
    const int countY = static_cast<int>(a_Ys.size());
    std::vector<float> grid2D(countX * countY);
    std::vector<float> grid3D(countX * countY);
    a_Noise.CubicNoise2DGrid(a_Xs.data(), countX, a_Ys.data(), countY, grid2D.data());
    a_Noise.CubicNoise3DGrid(a_Xs.data(), countX, a_Ys.data(), countY, a_Z, grid3D.data());
    // The same grid on axes split beforehand, as generators share them between noise objects.
    const cNoiseGridAxes axes(a_Xs.data(), countX, a_Ys.data(), countY);
    std::vector<float> shared2D(countX * countY);
    std::vector<float> shared3D(countX * countY);
    a_Noise.CubicNoise2DGrid(axes, shared2D.data());
    a_Noise.CubicNoise3DGrid(axes, a_Z, shared3D.data());
    // Every version of the evaluation that this processor runs, not only the widest.
    std::vector<std::vector<float>> versions2D;
    std::vector<std::vector<float>> versions3D;
    for (const auto kernel : {cValueNoise::eGridKernel::Portable, cValueNoise::eGridKernel::Avx2,
                              cValueNoise::eGridKernel::Avx512})
    {
        if (cValueNoise::RunsGridKernel(kernel))
        {
            versions2D.emplace_back(countX * countY);
            a_Noise.CubicNoise2DGrid(axes, kernel, versions2D.back().data());
            versions3D.emplace_back(countX * countY);
            a_Noise.CubicNoise3DGrid(axes, a_Z, kernel, versions3D.back().data());
        }
    }
    int mismatches = 0;
    for (int j = 0; j < countY; j++)
    {
        for (int i = 0; i < countX; i++)
        {
            const float x = a_Xs[i];
            const float y = a_Ys[j];
            const float expected2D = a_Noise.CubicNoise2D(x, y);
            const float expected3D = a_Noise.CubicNoise3D(x, y, a_Z);
            const int k = i + countX * j;
            bool same2D = Same(grid2D[k], expected2D, a_AnyNaN) && Same(shared2D[k], expected2D, a_AnyNaN);
            for (const std::vector<float>& version : versions2D)
            {
                same2D = same2D && Same(version[k], expected2D, a_AnyNaN);
            }
            bool same3D = Same(grid3D[k], expected3D, a_AnyNaN) && Same(shared3D[k], expected3D, a_AnyNaN);
            for (const std::vector<float>& version : versions3D)
            {
                same3D = same3D && Same(version[k], expected3D, a_AnyNaN);
            }
            if ((!same2D || !same3D) && (mismatches++ < 3))
            {
                ADD_FAILURE() << std::hexfloat << "seed " << a_Noise.GetSeed() << " at " << x << ", " << y
                              << ", " << a_Z << ": 2-D " << grid2D[i + countX * j] << " vs " << expected2D
                              << ", 3-D " << grid3D[i + countX * j] << " vs " << expected3D;
            }
        }
    }
}

struct sAxisCase
{
    double m_OriginX, m_StepX;
    int m_CountX;
    double m_OriginY, m_StepY;
    int m_CountY;
    float m_Z;
};

TEST(ValueNoiseGrid, RegularGridsMatchThePerSampleNoise)
{
    const float third = static_cast<float>(1.0 / 3.0);
    const sAxisCase cases[] = {
        {0.0, 1.0, 17, 0.0, 1.0, 17, 0.0f},         // every sample on the lattice
        {-3.0, 0.25, 17, -2.0, 0.5, 9, -1.0f},      // negative whole coordinates
        {-1.5, 0.37, 16, 2.25, -0.37, 16, 1000.0f}, // across cells, descending Y
        {0.1, 0.1, 16, -0.3, 0.1, 16, 0.5f},        // steps not exact in float
        {-100.0 / 3, 1.0 / 3, 17, 7.0 / 3, -1.0 / 7, 5, third},
        {-1e-30, 1e-31, 4, -0.0, 0.0, 2, -0.0f},                      // tiny, negative zero
        {16777216.0, 4.0, 17, -16777216.0, 3.0, 17, 6000.0f},         // beyond exact integers
        {2147483000.0, 130.0, 17, -2147483000.0, -130.0, 17, 2.1e9f}, // across the int limits
        {3e9, 1e9, 5, -3e9, 1e8, 5, -3e9f},                           // beyond the int range
        {1e30, 1e29, 3, -1e38, 1e37, 3, 1e20f},
        {12345.678, 1.0 / 24, 16, -7654.321, 1.0 / 24, 16, 3000.0f}, // generator-like scales
        {5.5, 0.0, 17, 5.5, 0.0, 1, 2000.0f},                        // one point repeated
        // Samples in cells of their own: sharing a line or two with their neighbours, or none.
        {-5000.0 / 3, 8.0 / 3, 17, 733.0 / 3, 16.0 / 3, 17, 1000.0f},
        {-12345.0, 42.0 + 2.0 / 3, 17, 4321.5, 3.0, 17, 2000.5f},
        {2147483000.0, 3.0, 17, -2147483600.0, -42.5, 17, 4000.0f}, // sparse across the int limits
    };
    for (const int seed : {0, 1, -12345, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
    {
        const cValueNoise noise(seed);
        for (const sAxisCase& c : cases)
        {
            ExpectGridsMatchSamples(noise, RegularAxis(c.m_OriginX, c.m_StepX, c.m_CountX),
                                    RegularAxis(c.m_OriginY, c.m_StepY, c.m_CountY), c.m_Z);
        }
    }
}

TEST(ValueNoiseGrid, RandomGridsMatchThePerSampleNoise)
{
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> seeds(std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max());
    std::uniform_int_distribution<int> counts(1, kMaxSide);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int round = 0; round < 300; round++)
    {
        const cValueNoise noise(seeds(random));
        // Scales from fractions of a lattice cell to thousands of cells per sample.
        const double scale = std::pow(10.0, 4 * unit(random));
        const double originX = unit(random) * 1e5;
        const double originY = unit(random) * 1e5;
        std::vector<float> xs = RegularAxis(originX, unit(random) * scale, counts(random));
        std::vector<float> ys = RegularAxis(originY, unit(random) * scale, counts(random));
        if (round % 3 == 0)
        {
            // Unordered axes: samples of one lattice cell are not next to each other.
            for (float& x : xs)
            {
                x = static_cast<float>(originX + unit(random) * scale);
            }
            std::shuffle(ys.begin(), ys.end(), random);
        }
        ExpectGridsMatchSamples(noise, xs, ys, static_cast<float>(unit(random) * 1e4));
    }
}

TEST(ValueNoiseGrid, SparseGridsMatchThePerSampleNoise)
{
    // Samples a cell or more apart, each evaluated from its own lattice points: near and across the
    // int limits, where the hash inputs wrap, and with seeds whose terms wrap them too.
    std::mt19937 random(20261230);
    std::uniform_int_distribution<int> counts(1, kMaxSide);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const int seeds[] = {0, 7, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const double origins[] = {0.0, -2147483648.0, 2147483000.0, -2147480000.0, 1e5, 3e9};
    for (int round = 0; round < 300; round++)
    {
        const cValueNoise noise(seeds[round % std::size(seeds)]);
        const double origin = origins[(round / std::size(seeds)) % std::size(origins)];
        // One cell apart (neighbours sharing three lines) to a million cells.
        const double spacing = std::pow(10.0, 3 * (unit(random) + 1)) * ((round % 2 == 0) ? 1.0 : -1.0);
        std::vector<float> xs = RegularAxis(origin + unit(random) * 100, spacing, counts(random));
        std::vector<float> ys = RegularAxis(-origin + unit(random) * 100, spacing * 1.5, counts(random));
        if (round % 4 == 0)
        {
            std::shuffle(xs.begin(), xs.end(), random);
        }
        ExpectGridsMatchSamples(noise, xs, ys, (round % 3 == 0) ? 1000.0f : static_cast<float>(unit(random)));
    }
}

TEST(ValueNoiseGrid, GridsOfEverySpacingPairMatchThePerSampleNoise)
{
    // Each axis from several samples per cell to cells of their own with lines shared or not, so
    // that every way of dividing the work (sharing along both axes, along one, or neither) meets
    // every other, also where the hash inputs wrap.
    const double spacings[] = {0.06, 0.3, 0.5, 0.7, 1.0, 1.5, 2.5, 3.5, 5.0};
    const double origins[] = {-3.7, 2147483000.5};
    for (const double origin : origins)
    {
        for (const double spacingX : spacings)
        {
            for (const double spacingY : spacings)
            {
                ExpectGridsMatchSamples(cValueNoise(std::numeric_limits<int>::min() + 5),
                                        RegularAxis(origin, spacingX, kMaxSide),
                                        RegularAxis(-origin, -spacingY, kMaxSide - 4), 2000.0f);
            }
        }
    }
}

TEST(ValueNoiseGrid, GridsOnLatticeLayersMatchThePerSampleNoise)
{
    // A whole third coordinate takes the short way through one layer; samples on lattice points
    // (whole X and Y) give the lattice values themselves, zeros and near-zeros included.
    std::mt19937 random(20270101);
    std::uniform_int_distribution<int> seeds(std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max());
    std::uniform_int_distribution<int> counts(1, kMaxSide);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const float layers[] = {0.0f, -1.0f, 1000.0f, 6000.0f, -2147483648.0f, 2147483520.0f, 16777216.0f};
    for (int round = 0; round < 300; round++)
    {
        const cValueNoise noise(seeds(random));
        const double scale = (round % 4 == 0) ? 1.0 : std::pow(10.0, 4 * unit(random));
        const double originX = std::round(unit(random) * 1e5);
        const double originY = std::round(unit(random) * 1e5);
        const float layer = layers[round % std::size(layers)];
        ExpectGridsMatchSamples(noise, RegularAxis(originX, unit(random) * scale, counts(random)),
                                RegularAxis(originY, unit(random) * scale, counts(random)), layer);
    }
}

// Generators never pass NaN or infinity. For them the grid gives NaN exactly where the per-sample
// call does and the same bits elsewhere, but the sign and payload of a NaN result are not pinned:
// the compiler may order the operands of a commutative operation either way.
TEST(ValueNoiseGrid, NonFiniteArgumentsGiveNaNWhereThePerSampleNoiseDoes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> axis = {nan, -inf, inf, -0.5f, -nan, 3.0f};
    for (const float z : {0.25f, nan, inf, -inf})
    {
        ExpectGridsMatchSamples(cValueNoise(99), axis, axis, z, true);
    }
}

} // namespace
