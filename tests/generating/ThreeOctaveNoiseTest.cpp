// The grid forms of the octave sums and the distortion give, at every position of the grid, the
// bits of the per-sample forms, for each way of rounding the arguments and at the int limits.

#include "generating/ThreeOctaveNoise.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

namespace
{

/** Coordinates of one grid axis: a run at a random spacing from a start that is often near the limits. */
std::vector<int> RandomAxis(std::mt19937& a_Random)
{
    // The upper bound is inclusive, so grids reach the full MaxOctaveGridSide, and a single-sample
    // axis can come up too.
    const int count = std::uniform_int_distribution<int>(1, MaxOctaveGridSide)(a_Random);
    const int spacings[] = {1, 4, 8, 64, 1000, 123457};
    const int spacing = spacings[std::uniform_int_distribution<int>(0, 5)(a_Random)];
    const int near = std::uniform_int_distribution<int>(0, 300)(a_Random);
    // Every draw is made on each call, whichever start is then picked. near runs from 0 to 300, so
    // the third start lies between -150 and 150 and the run can cross zero.
    const int starts[] = {INT_MAX - near, INT_MIN + near, near - 150,
                          std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(a_Random)};
    int coord = starts[std::uniform_int_distribution<int>(0, 3)(a_Random)];
    std::vector<int> axis;
    for (int k = 0; k < count; k++)
    {
        axis.push_back(coord);
        // From a start near INT_MAX the run passes the limit, where a plain signed addition would
        // be undefined. The addition also happens once after the last coordinate is stored.
        coord = WrapAdd(coord, spacing);
    }
    return axis;
}

// a_Args must equal the arguments a_Distortion was built with, because the sums are evaluated here
// directly from it. A failed ASSERT leaves only this helper, so a caller looping over scales goes
// on to the next one.
template <typename tArgs, typename tOctaves>
void ExpectGridMatchesSamples(const cThreeOctaveDistortion<tArgs, tOctaves>& a_Distortion,
                              const tArgs& a_Args, std::mt19937& a_Random)
{
    for (int round = 0; round < 40; round++)
    {
        const std::vector<int> xs = RandomAxis(a_Random);
        const std::vector<int> zs = RandomAxis(a_Random);
        const int countX = static_cast<int>(xs.size());
        const int countZ = static_cast<int>(zs.size());
        std::vector<int> distortedX(xs.size() * zs.size());
        std::vector<int> distortedZ(xs.size() * zs.size());
        a_Distortion.DistortGrid(xs.data(), countX, zs.data(), countZ, distortedX.data(), distortedZ.data());
        // The sums are compared as well as the distorted coordinates, since integer results can
        // agree while the doubles behind them differ in their last bits.
        std::vector<double> sums(xs.size() * zs.size());
        a_Distortion.SumX().Grid(cOctaveGridAxes(a_Args, xs.data(), countX, zs.data(), countZ), sums.data());
        for (int j = 0; j < countZ; j++)
        {
            for (int i = 0; i < countX; i++)
            {
                int expectedX = 0;
                int expectedZ = 0;
                a_Distortion.Distort(xs[i], zs[j], expectedX, expectedZ);
                // X varies fastest: with countX = 5, the sample at i = 2, j = 3 is element 17.
                const int sample = i + countX * j;
                ASSERT_EQ(distortedX[sample], expectedX) << "at " << xs[i] << ", " << zs[j];
                ASSERT_EQ(distortedZ[sample], expectedZ) << "at " << xs[i] << ", " << zs[j];
                const double expectedSum = a_Distortion.SumX().At(a_Args(xs[i]), a_Args(zs[j]));
                // Comparing bytes also tells 0.0 from -0.0, which == would accept as equal.
                ASSERT_EQ(std::memcmp(&sums[sample], &expectedSum, sizeof(double)), 0)
                    << "at " << xs[i] << ", " << zs[j];
            }
        }
    }
}

constexpr sOctaveWeights Weights = {0.5, 0.1};

TEST(ThreeOctaveNoiseTest, GridOfQuotientArgumentsMatchesSamples)
{
    // The fixed seed repeats the same grids on each run of a build. The engine is passed on by
    // reference, so each scale continues the sequence and meets other grids.
    std::mt19937 random(21);
    // 1.0 is a power of two; the others are not, so their reciprocals have no exact binary form.
    for (const double scale : {1.0, 3.0, 192.0, 4095.0})
    {
        const cQuotientArgs args(scale, 16.0f);
        const cThreeOctaveDistortion<cQuotientArgs, cOctaveNoise2D> distortion(
            args, cOctaveNoise2D(3, 2, 1), cOctaveNoise2D(INT_MIN, INT_MAX, 5), Weights, -0.5 * scale);
        ExpectGridMatchesSamples(distortion, args, random);
    }
}

TEST(ThreeOctaveNoiseTest, GridOfFloatQuotientArgumentsMatchesSamples)
{
    std::mt19937 random(22);
    for (const int scale : {1, 96, 8191})
    {
        const cFloatQuotientArgs args(scale);
        // The scale doubles as the seed, so each pass also changes the noise. Both slice sets of
        // the distortion draw on this one object.
        const cValueNoise noise(scale);
        const cThreeOctaveDistortion<cFloatQuotientArgs, cOctaveNoiseSlices> distortion(
            args, cOctaveNoiseSlices(noise, 1000, 2000, 3000), cOctaveNoiseSlices(noise, 4000, 5000, 6000),
            {0.5, 0.08}, -0.5 * scale);
        ExpectGridMatchesSamples(distortion, args, random);
    }
}

TEST(ThreeOctaveNoiseTest, GridOfFineFirstArgumentsMatchesSamples)
{
    std::mt19937 random(23);
    // All three factors are powers of two and therefore exact as floats.
    const cFineFirstArgs args(1.0f / 8, 1.0f / 8, 1.0f / 16);
    const cThreeOctaveDistortion<cFineFirstArgs, cOctaveNoise2D> distortion(
        args, cOctaveNoise2D(5001, 5002, 5003), cOctaveNoise2D(5004, 5005, 5006), {0.5, 0.08}, -64);
    ExpectGridMatchesSamples(distortion, args, random);
}

} // namespace
