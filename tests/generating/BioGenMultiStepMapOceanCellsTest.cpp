// The ocean, mushroom and land cells of the multi-step map against the nearest-cell rule written
// out plainly, with exact 64-bit distances (at the widest cells the squared distances exceed the
// int range), and the rivers against the per-column river noise.

#include "generating/BioGenMultiStepMap.h"
#include "noise/GridInterpolation.h"
#include "noise/ValueNoise.h"

#include "GeneratorTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{

/** n reduced modulo 2^32 into an int. */
int Wrap32(std::int64_t a_N)
{
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(a_N)));
}

int CellHash(std::int64_t a_Input)
{
    return cValueNoise::HashInt(Wrap32(a_Input));
}

struct sCellCase
{
    int m_Seed;
    int m_CellSize;
    int m_IslandSize;
    int m_RiverCellSize;
    double m_RiverWidth;
    int m_ChunkX;
    int m_ChunkZ;
};

/** The first two steps of the map for one chunk of ordinary coordinates: 0 ocean, 14 mushroom
island, 15 shore, 7 river, NoBiome other land, 1 where no cell point is near enough. */
BiomeMap ReferenceOceanAndRivers(const sCellCase& a_Case, int a_ChunkX, int a_ChunkZ)
{
    const int seed = a_Case.m_Seed;
    const int cellSize = a_Case.m_CellSize;
    const cValueNoise n1(seed + 1000), n2(seed + 2000), n3(seed + 3000);
    const cValueNoise n4(seed + 4000), n5(seed + 5000), n6(seed + 6000);

    // Distorted positions at every fourth block, filled in linearly.
    const int scale = cellSize / 2;
    IntGrid17 distortedX{};
    IntGrid17 distortedZ{};
    for (int i = 0; i <= 16; i += 4)
    {
        for (int j = 0; j <= 16; j += 4)
        {
            const int x = 16 * a_ChunkX + i;
            const int z = 16 * a_ChunkZ + j;
            const float a = static_cast<float>(x / static_cast<double>(scale));
            const float b = static_cast<float>(z / static_cast<double>(scale));
            const double sx = static_cast<double>(n3.CubicNoise2D(a, b)) +
                              0.5 * n2.CubicNoise2D(2 * a, 2 * b) + 0.1 * n1.CubicNoise2D(16 * a, 16 * b);
            const double sz = static_cast<double>(n6.CubicNoise2D(a, b)) +
                              0.5 * n5.CubicNoise2D(2 * a, 2 * b) + 0.1 * n4.CubicNoise2D(16 * a, 16 * b);
            distortedX[17 * i + j] = x - static_cast<int>(std::trunc(sx * (-0.5 * scale)));
            distortedZ[17 * i + j] = z - static_cast<int>(std::trunc(sz * (-0.5 * scale)));
        }
    }
    InterpolateGridInt(distortedX);
    InterpolateGridInt(distortedZ);

    // The 9 x 9 cells around the chunk's cell.
    const std::int64_t cs = cellSize;
    const int cellX = (16 * a_ChunkX) / cellSize;
    const int cellZ = (16 * a_ChunkZ) / cellSize;
    std::int64_t pointX[9][9];
    std::int64_t pointZ[9][9];
    int kind[9][9];
    for (int i = 0; i < 9; i++)
    {
        for (int j = 0; j < 9; j++)
        {
            const std::int64_t cx = cellX - 4 + i;
            const std::int64_t cz = cellZ - 4 + j;
            const int hashX = CellHash(std::int64_t{seed + 2000} * 185193 + cz * 5073 + cx * 913);
            const int hashZ = CellHash(std::int64_t{seed + 4000} * 185193 + cz * 2337 + cx * 1825);
            const int hashKind = CellHash(std::int64_t{seed + 6000} * 185193 + cz * 3192 + cx * 58 + 57000);
            pointX[i][j] = cx * cs + (hashX >> 3) % cs;
            pointZ[i][j] = cz * cs + (hashZ >> 3) % cs;
            kind[i][j] = ((hashKind / 11) % 256 <= 90) ? NoBiome : biOcean;
        }
    }
    for (int i = 1; i < 8; i++)
    {
        for (int j = 1; j < 8; j++)
        {
            bool allOcean = true;
            for (int di = -1; di <= 1; di++)
            {
                for (int dj = -1; dj <= 1; dj++)
                {
                    allOcean = allOcean && (kind[i + di][j + dj] == biOcean);
                }
            }
            if (allOcean)
            {
                kind[i][j] = biMushroomIsland;
            }
        }
    }

    const std::int64_t islandArea = std::int64_t{a_Case.m_IslandSize} * cs * cs;
    BiomeMap map{};
    for (int z = 0; z < 16; z++)
    {
        for (int x = 0; x < 16; x++)
        {
            const std::int64_t px = distortedX[17 * x + z];
            const std::int64_t pz = distortedZ[17 * x + z];
            std::int64_t best = 16 * cs * cs;
            int result = biPlains;
            for (int i = 1; i < 8; i++)
            {
                for (int j = 1; j < 8; j++)
                {
                    const std::int64_t d =
                        (pointZ[i][j] - pz) * (pointZ[i][j] - pz) + (pointX[i][j] - px) * (pointX[i][j] - px);
                    if (d < best)
                    {
                        best = d;
                        result = kind[i][j];
                        if ((result == biMushroomIsland) && (d > islandArea / 1024))
                        {
                            result = biOcean;
                        }
                        else if ((result == biMushroomIsland) && (d > islandArea / 2048))
                        {
                            result = biMushroomShore;
                        }
                    }
                }
            }
            // Rivers: the noise at X / r and Z / r, each rounded to float.
            const float a =
                static_cast<float>((16 * a_ChunkX + x) / static_cast<double>(a_Case.m_RiverCellSize));
            const float b =
                static_cast<float>((16 * a_ChunkZ + z) / static_cast<double>(a_Case.m_RiverCellSize));
            const double river = static_cast<double>(n1.CubicNoise2D(a, b)) +
                                 0.5 * n3.CubicNoise2D(2 * a, 2 * b) + 0.1 * n5.CubicNoise2D(8 * a, 8 * b);
            if ((result == NoBiome) && (river > 0) && (river < a_Case.m_RiverWidth))
            {
                result = biRiver;
            }
            map[x + 16 * z] = static_cast<BiomeType>(result);
        }
    }
    return map;
}

/** Whether the finished map's biome can follow the first step's result. */
bool Follows(BiomeType a_Final, BiomeType a_Step)
{
    switch (a_Step)
    {
    case biOcean:
        return (a_Final == biOcean) || (a_Final == biFrozenOcean);
    case NoBiome:
        return (a_Final != biOcean) && (a_Final != biFrozenOcean) && (a_Final != biMushroomIsland) &&
               (a_Final != biMushroomShore) && (a_Final != biRiver) && (a_Final != biFrozenRiver);
    default:
        return a_Final == a_Step;
    }
}

TEST(BioGenMultiStepMapOceanCells, NearestCellIsFoundWithExactDistances)
{
    // The widest cells at negative coordinates, where points lie more than 46341 blocks away, next
    // to ordinary sizes; rivers where few and where many columns are land. Each case covers 6 x 6
    // chunks.
    const sCellCase cases[] = {
        {0, 8191, 32, 384, 0.0, -40, -40},       {12, 8191, 32, 384, 0.0, -900, -3},
        {-77, 8191, 32, 384, 0.0, -3000, -2500}, {5, 8000, 20, 700, 0.3, -1200, 600},
        {3, 384, 64, 96, 0.125, -30, -30},       {9, 24, 200, 40, 0.2, -11, 7},
    };
    for (const sCellCase& c : cases)
    {
        auto generator = MakeConfigured<cBioGenMultiStepMap>(
            {{"MultiStepMapOceanCellSize", std::to_string(c.m_CellSize)},
             {"MultiStepMapMushroomIslandSize", std::to_string(c.m_IslandSize)},
             {"MultiStepMapRiverCellSize", std::to_string(c.m_RiverCellSize)},
             {"MultiStepMapRiverWidth", std::to_string(c.m_RiverWidth)}},
            c.m_Seed);
        for (int chunkZ = c.m_ChunkZ; chunkZ < c.m_ChunkZ + 6; chunkZ++)
        {
            for (int chunkX = c.m_ChunkX; chunkX < c.m_ChunkX + 6; chunkX++)
            {
                const BiomeMap expected = ReferenceOceanAndRivers(c, chunkX, chunkZ);
                const BiomeMap actual = GenerateChunk(*generator, chunkX, chunkZ);
                int wrong = 0;
                for (int column = 0; column < 256; column++)
                {
                    wrong += Follows(actual[column], expected[column]) ? 0 : 1;
                }
                EXPECT_EQ(wrong, 0) << "seed " << c.m_Seed << ", cell size " << c.m_CellSize << ", chunk "
                                    << chunkX << ", " << chunkZ;
            }
        }
    }
}

} // namespace
