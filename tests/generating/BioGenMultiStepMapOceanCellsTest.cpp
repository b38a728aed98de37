// The ocean, mushroom and land cells of the multi-step map against the nearest-cell rule written
// out plainly, with exact 64-bit distances (at the widest cells the squared distances exceed the
// int range), and the rivers against the per-column river noise.

#include "generating/BioGenMultiStepMap.h"
#include "generating/MultiStepMapShared.h"
#include "noise/GridInterpolation.h"
#include "noise/ValueNoise.h"

#include "GeneratorTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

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

namespace
{

/** A window of 9 x 9 ocean cells around a centre cell: cell (i, j) is cell (centre + i - 4, ...),
its point the cell's corner jittered by 0 .. size - 1 along each axis, all wrapping as in the
generator. */
struct sTestWindow
{
    int m_CentreX;
    int m_CentreZ;
    int m_CellSize;
    int m_PointX[9][9];
    int m_PointZ[9][9];
};

/** The nearest inner cell by the plain rule: every inner cell measured, the least (distance, index)
among those nearer than the start. */
sNearestOceanCell PlainNearestCell(const sTestWindow& a_Window, int a_X, int a_Z, std::uint64_t a_Start)
{
    sNearestOceanCell nearest{-1, a_Start};
    for (int i = 1; i < 8; i++)
    {
        for (int j = 1; j < 8; j++)
        {
            const std::uint64_t d =
                ExactSquaredDistance(a_Window.m_PointX[i][j], a_Window.m_PointZ[i][j], a_X, a_Z);
            if (d < nearest.m_Distance)
            {
                nearest = {9 * i + j, d};
            }
        }
    }
    return nearest;
}

struct sSearchCase
{
    const char* m_Name;
    int m_CellSize;
    int m_CentreX;
    int m_CentreZ;
};

TEST(BioGenMultiStepMapOceanCells, PrunedSearchFindsThePlainNearestCell)
{
    // Tiny cells, where points sit on the corners and distances tie all the time; ordinary and the
    // widest settings; cells far beyond the settings' range; and windows whose cells and positions
    // wrap around the int range.
    const sSearchCase cases[] = {
        {"size 1", 1, 0, 0},
        {"size 2", 2, -5, 7},
        {"size 3", 3, 100, -100},
        {"ordinary", 192, -3, 12},
        {"widest setting", 8191, -262144, 262143},
        {"huge", 1 << 24, 3, -4},
        {"beyond half the int range", 1 << 30, 0, -1},
        {"top of the int range", 8191, INT_MAX / 8191, INT_MAX / 8191},
        {"bottom of the int range", 8191, INT_MIN / 8191, INT_MIN / 8191},
        {"wrapping cells", 8191, INT_MAX / 8191 + 2, INT_MIN / 8191 - 2},
        {"size 1 at the int limits", 1, INT_MAX - 2, INT_MIN + 2},
    };
    std::mt19937 random(17);
    for (const sSearchCase& c : cases)
    {
        sTestWindow window{c.m_CentreX, c.m_CentreZ, c.m_CellSize, {}, {}};
        const std::int64_t size = c.m_CellSize;
        for (int trial = 0; trial < 300; trial++)
        {
            // Jitters at the cell borders (0 and size - 1) as often as inside.
            const auto jitter = [&]()
            {
                switch (random() % 3)
                {
                case 0:
                    return 0;
                case 1:
                    return c.m_CellSize - 1;
                default:
                    return static_cast<int>(random() % static_cast<std::uint32_t>(c.m_CellSize));
                }
            };
            for (int i = 0; i < 9; i++)
            {
                for (int j = 0; j < 9; j++)
                {
                    window.m_PointX[i][j] =
                        WrapAdd(WrapMul(WrapAdd(c.m_CentreX, i - 4), c.m_CellSize), jitter());
                    window.m_PointZ[i][j] =
                        WrapAdd(WrapMul(WrapAdd(c.m_CentreZ, j - 4), c.m_CellSize), jitter());
                }
            }
            // Positions within 2.5 cells of the centre cell, on points, and between two points.
            const auto near = [&](int a_Centre)
            {
                const std::int64_t offset =
                    static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(5 * size + 1)) - 2 * size;
                return WrapAdd(WrapMul(a_Centre, c.m_CellSize),
                               static_cast<int>(static_cast<std::uint32_t>(offset)));
            };
            int x = near(c.m_CentreX);
            int z = near(c.m_CentreZ);
            const int i = 1 + static_cast<int>(random() % 7);
            const int j = 1 + static_cast<int>(random() % 7);
            if (trial % 4 == 1)
            {
                x = window.m_PointX[i][j];
                z = window.m_PointZ[i][j];
            }
            else if (trial % 4 == 2)
            {
                // Points two cells apart along X with the same Z, and the position half way.
                window.m_PointZ[i][j] = window.m_PointZ[(i + 2) % 7 + 1][j];
                const std::int64_t a = window.m_PointX[i][j];
                const std::int64_t b = window.m_PointX[(i + 2) % 7 + 1][j];
                if ((a + b) % 2 == 0)
                {
                    x = static_cast<int>((a + b) / 2);
                    z = window.m_PointZ[i][j];
                }
            }
            else if (trial % 4 == 3)
            {
                // The points of the 3 x 3 cells around the position's own pushed to their far
                // corners, the others to their near ones: the nearest often lies outside the nine.
                const auto own = [&](int a_Coord, int a_Centre)
                {
                    int found = 0;
                    for (int k = 0; k < 9; k++)
                    {
                        const std::int64_t offset =
                            WrapSub(a_Coord, WrapMul(WrapAdd(a_Centre, k - 4), c.m_CellSize));
                        found = ((offset >= 0) && (offset < size)) ? k : found;
                    }
                    return found;
                };
                const auto corner = [&](int a_Coord, int a_Cell, bool a_Far)
                {
                    const int low = WrapMul(a_Cell, c.m_CellSize);
                    const int high = WrapAdd(low, c.m_CellSize - 1);
                    const std::int64_t toLow = WrapSub(low, a_Coord);
                    const std::int64_t toHigh = WrapSub(high, a_Coord);
                    const bool lowIsFar = toLow * toLow > toHigh * toHigh;
                    return (lowIsFar == a_Far) ? low : high;
                };
                const int ownI = own(x, c.m_CentreX);
                const int ownJ = own(z, c.m_CentreZ);
                for (int a = 0; a < 9; a++)
                {
                    for (int b = 0; b < 9; b++)
                    {
                        const bool far = (std::abs(a - ownI) <= 1) && (std::abs(b - ownJ) <= 1);
                        window.m_PointX[a][b] = corner(x, WrapAdd(c.m_CentreX, a - 4), far);
                        window.m_PointZ[a][b] = corner(z, WrapAdd(c.m_CentreZ, b - 4), far);
                    }
                }
            }
            const std::uint64_t starts[] = {static_cast<std::uint64_t>(16) * size * size,
                                            static_cast<std::uint64_t>(size * size / 4), 0, UINT64_MAX};
            for (const std::uint64_t start : starts)
            {
                const sNearestOceanCell expected = PlainNearestCell(window, x, z, start);
                const sNearestOceanCell found =
                    FindNearestOceanCell<9>(x, z, c.m_CentreX, c.m_CentreZ, c.m_CellSize, start,
                                            [&window](int a_I, int a_J, int& a_PointX, int& a_PointZ)
                                            {
                                                a_PointX = window.m_PointX[a_I][a_J];
                                                a_PointZ = window.m_PointZ[a_I][a_J];
                                            });
                ASSERT_EQ(found.m_Cell, expected.m_Cell) << c.m_Name << ", trial " << trial << ", position "
                                                         << x << ", " << z << ", start " << start;
                ASSERT_EQ(found.m_Distance, expected.m_Distance) << c.m_Name << ", trial " << trial;
            }
        }
    }
}

TEST(BioGenMultiStepMapOceanCells, CellOutsideTheNineTiesByItsIndex)
{
    // Cells of 8 around a position in cell 0 (window cell 4, 4), every point at the corner of its
    // cell farthest from the position but two, 9 blocks away each: one in a cell of the nine, one
    // beyond them at the least distance any cell outside the nine can have. The earlier cell wins:
    // at (0, 0) the one outside, (2, 4), before (5, 4); at (7, 0) the one inside, (3, 4), before
    // (6, 4).
    struct sTieCase
    {
        int m_X;
        int m_InsideI;
        int m_InsideX;
        int m_OutsideI;
        int m_OutsideX;
        int m_Winner;
    };
    const sTieCase cases[] = {{0, 5, 9, 2, -9, 9 * 2 + 4}, {7, 3, -2, 6, 16, 9 * 3 + 4}};
    for (const sTieCase& c : cases)
    {
        sTestWindow window{0, 0, 8, {}, {}};
        for (int a = 0; a < 9; a++)
        {
            for (int b = 0; b < 9; b++)
            {
                const int cornerX = 8 * (a - 4);
                const int cornerZ = 8 * (b - 4);
                window.m_PointX[a][b] =
                    (std::abs(cornerX - c.m_X) > std::abs(cornerX + 7 - c.m_X)) ? cornerX : cornerX + 7;
                window.m_PointZ[a][b] = (b >= 4) ? cornerZ + 7 : cornerZ;
            }
        }
        window.m_PointX[c.m_InsideI][4] = c.m_InsideX;
        window.m_PointZ[c.m_InsideI][4] = 0;
        window.m_PointX[c.m_OutsideI][4] = c.m_OutsideX;
        window.m_PointZ[c.m_OutsideI][4] = 0;
        const sNearestOceanCell expected = PlainNearestCell(window, c.m_X, 0, 1024);
        const sNearestOceanCell found =
            FindNearestOceanCell<9>(c.m_X, 0, 0, 0, 8, 1024,
                                    [&window](int a_I, int a_J, int& a_PointX, int& a_PointZ)
                                    {
                                        a_PointX = window.m_PointX[a_I][a_J];
                                        a_PointZ = window.m_PointZ[a_I][a_J];
                                    });
        EXPECT_EQ(expected.m_Cell, c.m_Winner) << "position " << c.m_X;
        EXPECT_EQ(expected.m_Distance, 81u) << "position " << c.m_X;
        EXPECT_EQ(found.m_Cell, expected.m_Cell) << "position " << c.m_X;
        EXPECT_EQ(found.m_Distance, expected.m_Distance) << "position " << c.m_X;
    }
}

} // namespace
