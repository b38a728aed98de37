// Both Voronoi kinds against their definition written out plainly: per-node distortion noise,
// and one cell look-up per column.

#include "generating/BioGenDistortedVoronoi.h"
#include "generating/BioGenVoronoi.h"
#include "noise/GridInterpolation.h"
#include "noise/ValueNoise.h"
#include "noise/VoronoiCellGrid.h"

#include "GeneratorTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

// Distinct biomes, so that the cell-to-biome mapping shows in the result.
const std::vector<BiomeType> Biomes = {biOcean,  biPlains, biDesert, biExtremeHills,
                                       biForest, biTaiga,  biJungle};
// The same biomes as in Biomes, by id and in the same order. Both lists must change together,
// because BiomeOfValue picks by position.
const char* const BiomeList = "0, 1, 2, 3, 4, 5, 21";

// Keeps the low 32 bits, so a sum past the int range wraps instead of being undefined: INT_MAX + 1
// computed in 64 bits becomes INT_MIN. Callers must widen to 64 bits before they add or multiply.
int Wrap32(std::int64_t a_N)
{
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(a_N)));
}

// Eight neighbouring values share a biome and the list repeats after 56: 0 to 7 give biOcean, 48
// to 55 biJungle, and 56 biOcean again. The value must not be negative, since -8 would give index
// -1.
BiomeType BiomeOfValue(int a_Value)
{
    return Biomes[(a_Value / 8) % static_cast<int>(Biomes.size())];
}

/** The displaced position of block (a_X, a_Z), written as the distorted kind defines it. */
std::pair<int, int> Distorted(const cValueNoise& a_Noise, int a_CellSize, int a_X, int a_Z)
{
    // Float cannot hold every int beyond 2^24, so far out the rounding is part of the result.
    // Computing these in double would give other noise positions and break the exact comparison.
    const float xf = static_cast<float>(a_X);
    const float zf = static_cast<float>(a_Z);
    const float cf = static_cast<float>(a_CellSize);
    // Sums three layers at 1, 2 and 16 times the frequency with falling weights. The third
    // coordinate differs for each layer and axis, which keeps the x and z displacements
    // independent.
    const double nx = static_cast<double>(a_Noise.CubicNoise3D(xf / cf, zf / cf, 1000)) +
                      0.5 * a_Noise.CubicNoise3D((2 * xf) / cf, (2 * zf) / cf, 2000) +
                      0.08 * a_Noise.CubicNoise3D((16 * xf) / cf, (16 * zf) / cf, 3000);
    const double nz = static_cast<double>(a_Noise.CubicNoise3D(xf / cf, zf / cf, 4000)) +
                      0.5 * a_Noise.CubicNoise3D((2 * xf) / cf, (2 * zf) / cf, 5000) +
                      0.08 * a_Noise.CubicNoise3D((16 * xf) / cf, (16 * zf) / cf, 6000);
    // Truncates the shift before it is subtracted, so rounding does not depend on the sign of the
    // position. For cell size 96 and noise 0.51 the shift is -24.48, cut to -24, and block -100
    // moves to -76; truncating the sum -75.52 would give -75.
    const auto shift = [a_CellSize](double a_Noise)
    { return static_cast<std::int64_t>(std::trunc(a_Noise * (-0.5 * a_CellSize))); };
    return {Wrap32(a_X - shift(nx)), Wrap32(a_Z - shift(nz))};
}

BiomeMap ReferenceVoronoi(int a_Seed, int a_CellSize, int a_ChunkX, int a_ChunkZ)
{
    cVoronoiCellGrid grid(Wrap32(std::int64_t{a_Seed} + 1), Wrap32(std::int64_t{a_Seed} + 2),
                          Wrap32(std::int64_t{a_Seed} + 3));
    grid.SetCellSize(a_CellSize);
    BiomeMap map{};
    for (int column = 0; column < 256; column++)
    {
        // The column index runs along x first: column 35 is x 3, z 2.
        map[column] = BiomeOfValue(grid.GetValueAt(Wrap32(std::int64_t{16} * a_ChunkX + column % 16),
                                                   Wrap32(std::int64_t{16} * a_ChunkZ + column / 16)));
    }
    return map;
}

BiomeMap ReferenceDistortedVoronoi(int a_Seed, int a_CellSize, int a_ChunkX, int a_ChunkZ)
{
    const cValueNoise noise(a_Seed);
    IntGrid17 gridX{};
    IntGrid17 gridZ{};
    // Only every fourth block is a node with its own noise, 5 x 5 in all. Row and column 16 lie
    // outside the chunk but are needed to interpolate blocks 13 to 15.
    for (int i = 0; i <= 16; i += 4)
    {
        for (int j = 0; j <= 16; j += 4)
        {
            const auto [x, z] = Distorted(noise, a_CellSize, Wrap32(std::int64_t{16} * a_ChunkX + i),
                                          Wrap32(std::int64_t{16} * a_ChunkZ + j));
            gridX[17 * i + j] = x;
            gridZ[17 * i + j] = z;
        }
    }
    // Must run after all nodes are set and before any look-up, as the other entries are still zero
    // until then.
    InterpolateGridInt(gridX);
    InterpolateGridInt(gridZ);
    cVoronoiCellGrid grid(Wrap32(std::int64_t{a_Seed} + 1), Wrap32(std::int64_t{a_Seed} + 2),
                          Wrap32(std::int64_t{a_Seed} + 3));
    grid.SetCellSize(a_CellSize);
    BiomeMap map{};
    for (int column = 0; column < 256; column++)
    {
        // The grid runs along z first, unlike the biome map, so column 35 (x 3, z 2) is read from
        // index 17 * 3 + 2 = 53.
        const int index = 17 * (column % 16) + column / 16;
        map[column] = BiomeOfValue(grid.GetValueAt(gridX[index], gridZ[index]));
    }
    return map;
}

struct sVoronoiCase
{
    int m_Seed;
    int m_CellSize;
    int m_ChunkX;
    int m_ChunkZ;
};

TEST(BioGenVoronoiReference, ChunksMatchThePlainDefinition)
{
    // Each case covers 4 x 4 chunks: tiny cells with many per chunk, cells across cell 0 and the
    // int limits, the widest cells.
    const sVoronoiCase cases[] = {
        {0, 1, -2, -2},
        {7, 3, 100, -50},
        {-5, 24, -3, 5},
        {1, 96, -20, 30},
        {99, 1000, 1000, -7},
        {INT_MAX, 96, INT_MAX - 1, INT_MIN},
        {-12345, 8191, -600, -600},
        {3, 8191, 134217726, -134217729},
    };
    for (const sVoronoiCase& c : cases)
    {
        const GeneratorSettings plainSettings = {{"VoronoiCellSize", std::to_string(c.m_CellSize)},
                                                 {"VoronoiBiomes", BiomeList}};
        const GeneratorSettings distortedSettings = {
            {"DistortedVoronoiCellSize", std::to_string(c.m_CellSize)},
            {"DistortedVoronoiBiomes", BiomeList}};
        auto plain = MakeConfigured<cBioGenVoronoi>(plainSettings, c.m_Seed);
        auto distorted = MakeConfigured<cBioGenDistortedVoronoi>(distortedSettings, c.m_Seed);
        for (int dz = 0; dz < 4; dz++)
        {
            for (int dx = 0; dx < 4; dx++)
            {
                // The area may cross the int limit: from INT_MAX - 1 the four chunks are INT_MAX -
                // 1, INT_MAX, INT_MIN and INT_MIN + 1.
                const int chunkX = Wrap32(std::int64_t{c.m_ChunkX} + dx);
                const int chunkZ = Wrap32(std::int64_t{c.m_ChunkZ} + dz);
                // One generator makes all 16 chunks in turn while the reference builds a new grid
                // for each, so anything carried over from an earlier chunk would show as a
                // difference.
                EXPECT_EQ(GenerateChunk(*plain, chunkX, chunkZ),
                          ReferenceVoronoi(c.m_Seed, c.m_CellSize, chunkX, chunkZ))
                    << "plain, seed " << c.m_Seed << ", cell size " << c.m_CellSize << ", chunk " << chunkX
                    << ", " << chunkZ;
                EXPECT_EQ(GenerateChunk(*distorted, chunkX, chunkZ),
                          ReferenceDistortedVoronoi(c.m_Seed, c.m_CellSize, chunkX, chunkZ))
                    << "distorted, seed " << c.m_Seed << ", cell size " << c.m_CellSize << ", chunk "
                    << chunkX << ", " << chunkZ;
            }
        }
    }
}

} // namespace
