// Sampled columns and grids of columns give each column exactly the biome it has in the full chunk
// that holds it, for every generator kind, at random settings (extreme cell sizes included) and
// coordinates near the int limits, where block coordinates and cells wrap.

#include "generating/BiomeGenFactory.h"
#include "generating/ColumnCoords.h"
#include "generating/GridCoords.h"

#include "GeneratorTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

/** A kind with its settings and seed. */
struct sWorld
{
    std::string m_Kind;
    GeneratorSettings m_Settings;
    int m_Seed;
};

std::string Describe(const sWorld& a_World)
{
    std::string text = a_World.m_Kind + " seed " + std::to_string(a_World.m_Seed);
    for (const auto& [name, value] : a_World.m_Settings)
    {
        text += ", " + name + "=" + value;
    }
    return text;
}

std::unique_ptr<cBiomeGen> Build(const sWorld& a_World)
{
    GeneratorSettings settings = a_World.m_Settings;
    settings.insert(settings.begin(), {"BiomeGen", a_World.m_Kind});
    cIniFile ini = MakeGeneratorIni(settings);
    bool seedIndependent = false;
    return BiomeGenFromIni(ini, a_World.m_Seed, seedIndependent);
}

/** A column to sample, with the chunk whose full map is the reference for it. */
struct sSample
{
    sBlockColumn m_Column;
    int m_ChunkX;
    int m_ChunkZ;
};

sSample SampleOfChunk(int a_ChunkX, int a_ChunkZ, int a_OffsetX, int a_OffsetZ)
{
    return {{BlockCoord(a_ChunkX, a_OffsetX), BlockCoord(a_ChunkZ, a_OffsetZ)}, a_ChunkX, a_ChunkZ};
}

sSample SampleOfBlock(int a_X, int a_Z)
{
    return {{a_X, a_Z}, ChunkOfBlock(a_X), ChunkOfBlock(a_Z)};
}

/** Samples the columns in one call and compares each with its reference chunk. */
void ExpectSameAsChunks(const sWorld& a_World, const std::vector<sSample>& a_Samples, const char* a_Set)
{
    const auto sampler = Build(a_World);
    const auto reference = Build(a_World);
    std::vector<sBlockColumn> columns;
    for (const sSample& sample : a_Samples)
    {
        columns.push_back(sample.m_Column);
    }
    std::vector<BiomeType> biomes(columns.size(), static_cast<BiomeType>(-2));
    sampler->GenerateColumns(columns.data(), columns.size(), biomes.data());

    std::map<std::pair<int, int>, BiomeMap> chunks;
    for (std::size_t k = 0; k < a_Samples.size(); k++)
    {
        const sSample& sample = a_Samples[k];
        const auto key = std::make_pair(sample.m_ChunkX, sample.m_ChunkZ);
        if (chunks.count(key) == 0)
        {
            chunks[key] = GenerateChunk(*reference, sample.m_ChunkX, sample.m_ChunkZ);
        }
        const int index = OffsetInChunk(sample.m_Column.m_X) + 16 * OffsetInChunk(sample.m_Column.m_Z);
        ASSERT_EQ(biomes[k], chunks[key][index])
            << Describe(a_World) << ": " << a_Set << " column " << k << " at block " << sample.m_Column.m_X
            << ", " << sample.m_Column.m_Z << " of chunk " << sample.m_ChunkX << ", " << sample.m_ChunkZ;
    }
}

/** Chunk coordinates anywhere, but often next to the int limits and where 16 * chunk wraps. */
int RandomChunkCoord(std::mt19937& a_Random)
{
    const int near = std::uniform_int_distribution<int>(-2, 2)(a_Random);
    switch (std::uniform_int_distribution<int>(0, 5)(a_Random))
    {
    case 0:
        return INT_MAX - std::abs(near);
    case 1:
        return INT_MIN + std::abs(near);
    case 2:
        return (INT_MAX / 16) + near; // blocks up to INT_MAX and beyond, wrapped
    case 3:
        return (INT_MIN / 16) + near;
    case 4:
        return near;
    default:
        return std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(a_Random);
    }
}

/** Block coordinates anywhere, often next to the int limits. */
int RandomBlockCoord(std::mt19937& a_Random)
{
    const int near = std::uniform_int_distribution<int>(0, 5000)(a_Random);
    switch (std::uniform_int_distribution<int>(0, 3)(a_Random))
    {
    case 0:
        return INT_MAX - near;
    case 1:
        return INT_MIN + near;
    case 2:
        return near - 2500;
    default:
        return std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(a_Random);
    }
}

/** Columns of random chunks: a few random ones of each, in shuffled order. */
std::vector<sSample> ScatteredSamples(std::mt19937& a_Random)
{
    std::vector<sSample> samples;
    std::uniform_int_distribution<int> offset(0, 15);
    for (int chunk = 0; chunk < 24; chunk++)
    {
        const int chunkX = RandomChunkCoord(a_Random);
        const int chunkZ = RandomChunkCoord(a_Random);
        const int count = std::uniform_int_distribution<int>(1, 6)(a_Random);
        for (int k = 0; k < count; k++)
        {
            samples.push_back(SampleOfChunk(chunkX, chunkZ, offset(a_Random), offset(a_Random)));
        }
    }
    std::shuffle(samples.begin(), samples.end(), a_Random);
    return samples;
}

/** Every column of a random chunk and of its neighbour along X, row by row: every offset against
the chunks' grids, and the nodes the two chunks share. */
std::vector<sSample> WholeChunkSamples(std::mt19937& a_Random)
{
    std::vector<sSample> samples;
    const int chunkX = RandomChunkCoord(a_Random);
    const int chunkZ = RandomChunkCoord(a_Random);
    for (const int neighbourX : {chunkX, WrapAdd(chunkX, 1)})
    {
        for (int z = 0; z < 16; z++)
        {
            for (int x = 0; x < 16; x++)
            {
                samples.push_back(SampleOfChunk(neighbourX, chunkZ, x, z));
            }
        }
    }
    return samples;
}

/** A zoomed-out picture's columns: a grid at a random spacing, row by row, wrapping at the limits. */
std::vector<sSample> PictureSamples(std::mt19937& a_Random)
{
    const int spacings[] = {3, 4, 7, 16, 17, 100, 256, 4099};
    const int spacing = spacings[std::uniform_int_distribution<int>(0, 7)(a_Random)];
    const int originX = RandomBlockCoord(a_Random);
    const int originZ = RandomBlockCoord(a_Random);
    std::vector<sSample> samples;
    for (int row = 0; row < 12; row++)
    {
        for (int column = 0; column < 12; column++)
        {
            samples.push_back(SampleOfBlock(WrapAdd(originX, WrapMul(column, spacing)),
                                            WrapAdd(originZ, WrapMul(row, spacing))));
        }
    }
    return samples;
}

/** A grid of columns for GenerateGrid: its origin, step and size. */
struct sGrid
{
    int m_X0;
    int m_Z0;
    int m_Step;
    int m_Width;
    int m_Height;
};

/** Generates the grid in one call, after other calls that leave scratch state behind, and compares
every value with the column's reference chunk. */
void ExpectGridSameAsChunks(const sWorld& a_World, const sGrid& a_Grid)
{
    const auto sampler = Build(a_World);
    const auto reference = Build(a_World);
    std::vector<BiomeType> warmUp(9);
    sampler->GenerateGrid(a_Grid.m_Z0, a_Grid.m_X0, 1000, 3, 3, warmUp.data());
    const std::size_t count =
        static_cast<std::size_t>(a_Grid.m_Width) * static_cast<std::size_t>(a_Grid.m_Height);
    // One more entry than the grid: GenerateGrid must not write past its values.
    std::vector<BiomeType> biomes(count + 1, static_cast<BiomeType>(-2));
    sampler->GenerateGrid(a_Grid.m_X0, a_Grid.m_Z0, a_Grid.m_Step, a_Grid.m_Width, a_Grid.m_Height,
                          biomes.data());
    ASSERT_EQ(biomes[count], static_cast<BiomeType>(-2)) << Describe(a_World) << ": wrote past the grid";

    std::map<std::pair<int, int>, BiomeMap> chunks;
    for (int j = 0; j < a_Grid.m_Height; j++)
    {
        for (int i = 0; i < a_Grid.m_Width; i++)
        {
            const int x = GridCoord(a_Grid.m_X0, i, a_Grid.m_Step);
            const int z = GridCoord(a_Grid.m_Z0, j, a_Grid.m_Step);
            const auto key = std::make_pair(ChunkOfBlock(x), ChunkOfBlock(z));
            if (chunks.count(key) == 0)
            {
                chunks[key] = GenerateChunk(*reference, key.first, key.second);
            }
            ASSERT_EQ(biomes[GridIndex(i, j, a_Grid.m_Width)],
                      chunks[key][OffsetInChunk(x) + 16 * OffsetInChunk(z)])
                << Describe(a_World) << ": grid from " << a_Grid.m_X0 << ", " << a_Grid.m_Z0 << " step "
                << a_Grid.m_Step << ", " << a_Grid.m_Width << " x " << a_Grid.m_Height << ": column " << i
                << ", " << j << " at block " << x << ", " << z;
        }
    }
}

/** A grid at one of the steps pictures and searches use, or an odd or huge one, often across the
int limits, of a size that spans several of the generators' tiles now and then. */
sGrid RandomGrid(std::mt19937& a_Random)
{
    const int steps[] = {1,   2,   3,    4,       5,       7,       8,       16, 17, 64,
                         100, 256, 4099, 1 << 20, 1 << 30, INT_MAX, INT_MIN, -3, 0};
    const int step =
        steps[std::uniform_int_distribution<int>(0, static_cast<int>(std::size(steps)) - 1)(a_Random)];
    const int width = std::uniform_int_distribution<int>(1, 40)(a_Random);
    const int height = std::uniform_int_distribution<int>(1, 40)(a_Random);
    sGrid grid{RandomBlockCoord(a_Random), RandomBlockCoord(a_Random), step, width, height};
    if (std::uniform_int_distribution<int>(0, 3)(a_Random) == 0)
    {
        // Tiles of 64 and more: a long thin grid.
        grid.m_Width = std::uniform_int_distribution<int>(60, 200)(a_Random);
        grid.m_Height = std::uniform_int_distribution<int>(1, 3)(a_Random);
    }
    if (std::uniform_int_distribution<int>(0, 2)(a_Random) == 0)
    {
        // A grid that runs across INT_MAX along X and across INT_MIN along Z (downwards steps too).
        grid.m_X0 = WrapSub(INT_MAX, WrapMul(grid.m_Width / 2, step));
        grid.m_Z0 = WrapAdd(INT_MIN, WrapMul(grid.m_Height / 2, step));
    }
    return grid;
}

void ExpectAllSampleSetsMatch(const sWorld& a_World, std::mt19937& a_Random)
{
    ExpectSameAsChunks(a_World, ScatteredSamples(a_Random), "scattered");
    ExpectSameAsChunks(a_World, WholeChunkSamples(a_Random), "whole-chunk");
    ExpectSameAsChunks(a_World, PictureSamples(a_Random), "picture");
    for (int k = 0; k < 3; k++)
    {
        ExpectGridSameAsChunks(a_World, RandomGrid(a_Random));
    }
}

std::string RandomCellSize(std::mt19937& a_Random, int a_Min)
{
    const int sizes[] = {a_Min, a_Min + 1, 7, 96, 8191};
    if (std::uniform_int_distribution<int>(0, 1)(a_Random) == 0)
    {
        return std::to_string(sizes[std::uniform_int_distribution<int>(0, 4)(a_Random)]);
    }
    return std::to_string(std::uniform_int_distribution<int>(a_Min, 8191)(a_Random));
}

int RandomSeed(std::mt19937& a_Random)
{
    return std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(a_Random);
}

constexpr int RandomWorldsPerKind = 6;

TEST(SampledColumnsTest, ConstantAndCheckerboardMatchFullChunks)
{
    std::mt19937 random(11);
    const sWorld fixed[] = {{"Constant", {{"ConstantBiome", "Desert"}}, 0},
                            {"Checkerboard", {{"CheckerBoardBiomes", "Ocean, Desert, Forest"}}, 0},
                            {"Checkerboard", {{"CheckerboardBiomeSize", "8"}}, 0},
                            {"Checkerboard", {{"CheckerboardBiomeSize", "2147483647"}}, 0}};
    for (const sWorld& world : fixed)
    {
        ExpectAllSampleSetsMatch(world, random);
    }
    for (int k = 0; k < RandomWorldsPerKind; k++)
    {
        const std::string size = std::to_string(std::uniform_int_distribution<int>(-5, 100000)(random));
        ExpectAllSampleSetsMatch({"Checkerboard", {{"CheckerboardBiomeSize", size}}, 0}, random);
    }
}

TEST(SampledColumnsTest, VoronoiKindsMatchFullChunks)
{
    std::mt19937 random(12);
    for (const char* kind : {"Voronoi", "DistortedVoronoi"})
    {
        const std::string sizeKey = std::string(kind) + "CellSize";
        for (const char* size : {"1", "2", "96", "8191"})
        {
            ExpectAllSampleSetsMatch({kind, {{sizeKey, size}}, 1}, random);
        }
        for (int k = 0; k < RandomWorldsPerKind; k++)
        {
            ExpectAllSampleSetsMatch({kind, {{sizeKey, RandomCellSize(random, 1)}}, RandomSeed(random)},
                                     random);
        }
    }
}

TEST(SampledColumnsTest, TwoLevelMatchesFullChunks)
{
    std::mt19937 random(13);
    for (const int seed : {0, 33, INT_MAX, INT_MIN})
    {
        ExpectAllSampleSetsMatch({"TwoLevel", {}, seed}, random);
    }
    for (int k = 0; k < RandomWorldsPerKind; k++)
    {
        ExpectAllSampleSetsMatch({"TwoLevel", {}, RandomSeed(random)}, random);
    }
}

GeneratorSettings MultiStepSettings(const std::string& a_OceanCellSize, const std::string& a_IslandSize,
                                    const std::string& a_RiverCellSize, const std::string& a_RiverWidth,
                                    const std::string& a_LandBiomeSize)
{
    return {{"MultiStepMapOceanCellSize", a_OceanCellSize},
            {"MultiStepMapMushroomIslandSize", a_IslandSize},
            {"MultiStepMapRiverCellSize", a_RiverCellSize},
            {"MultiStepMapRiverWidth", a_RiverWidth},
            {"MultiStepMapLandBiomeSize", a_LandBiomeSize}};
}

TEST(SampledColumnsTest, GridsOnDistortionNodesMatchFullChunks)
{
    // Grids whose origin and step are multiples of the distortion's node spacing, as pictures,
    // tiles and searches ask for them: every column lies on a node, and some rows of grids that
    // start off a node along Z do too.
    const sWorld worlds[] = {{"DistortedVoronoi", {{"DistortedVoronoiCellSize", "96"}}, 1},
                             {"TwoLevel", {}, 33},
                             {"MultiStepMap", MultiStepSettings("192", "64", "192", "0.125", "256"), 12}};
    const sGrid grids[] = {{0, 0, 4, 70, 5},
                           {-256, 1024, 8, 33, 17},
                           {4096, -8, 64, 66, 3},
                           {-65536, 2, 256, 65, 4},
                           {INT_MIN, INT_MIN, 256, 20, 20},
                           {INT_MIN + 64, 3, 4, 5, 9},
                           {-2147483392, 2147482880, 1 << 20, 8, 8}};
    for (const sWorld& world : worlds)
    {
        for (const sGrid& grid : grids)
        {
            ExpectGridSameAsChunks(world, grid);
        }
    }
}

TEST(SampledColumnsTest, MultiStepMapMatchesFullChunks)
{
    std::mt19937 random(14);
    const sWorld fixed[] = {
        {"MultiStepMap", {}, 0},
        {"MultiStepMap", MultiStepSettings("192", "64", "192", "0.125", "256"), 12},
        // Small cells: many mushroom islands marked in place in each chunk's window.
        {"MultiStepMap", MultiStepSettings("2", "64", "1", "0.5", "1"), -7},
        {"MultiStepMap", MultiStepSettings("3", "1000", "5", "1", "3"), 5},
        {"MultiStepMap", MultiStepSettings("16", "2000", "64", "0.3", "128"), 99},
        {"MultiStepMap", MultiStepSettings("8191", "32", "2147483647", "0.125", "2147483647"), INT_MIN},
        {"MultiStepMap", MultiStepSettings("5000", "0", "384", "-1", "1024"), INT_MAX},
        {"MultiStepMap", MultiStepSettings("64", "64", "64", "nan", "64"), 3},
    };
    for (const sWorld& world : fixed)
    {
        ExpectAllSampleSetsMatch(world, random);
    }
    for (int k = 0; k < RandomWorldsPerKind; k++)
    {
        std::uniform_int_distribution<int> scale(1, 5000);
        const GeneratorSettings settings = MultiStepSettings(
            RandomCellSize(random, 2), std::to_string(std::uniform_int_distribution<int>(0, 3000)(random)),
            std::to_string(scale(random)),
            std::to_string(std::uniform_real_distribution<double>(0, 1)(random)),
            std::to_string(scale(random)));
        ExpectAllSampleSetsMatch({"MultiStepMap", settings, RandomSeed(random)}, random);
    }
}

TEST(SampledColumnsTest, MultiStepMapMarksIslandsInEachChunksOwnWindow)
{
    // With cells of a few blocks every chunk has a window of its own, and most of its inner cells
    // are nearest to some column, so each chunk shows how its window's islands were marked.
    std::mt19937 random(15);
    for (const char* cellSize : {"2", "3", "5"})
    {
        const sWorld world{"MultiStepMap", MultiStepSettings(cellSize, "3000", "64", "0.1", "64"),
                           RandomSeed(random)};
        std::vector<sSample> samples;
        for (int chunk = 0; chunk < 48; chunk++)
        {
            const int chunkX = RandomChunkCoord(random);
            const int chunkZ = RandomChunkCoord(random);
            for (int z = 0; z < 16; z++)
            {
                for (int x = 0; x < 16; x++)
                {
                    samples.push_back(SampleOfChunk(chunkX, chunkZ, x, z));
                }
            }
        }
        ExpectSameAsChunks(world, samples, "whole chunks in a row");
        // Along a grid's rows the windows of neighbouring chunks overlap and slide on.
        for (const int step : {1, 5, 16, 40})
        {
            ExpectGridSameAsChunks(world, {RandomBlockCoord(random), RandomBlockCoord(random), step, 70, 9});
        }
    }
}

TEST(SampledColumnsTest, MultiStepMapMarksIslandsInTheWindowsOfSingleColumns)
{
    // At steps of a cell or two every column has a window of its own, a cell or two on from its
    // neighbours', and the columns of a grid tile read their windows from the tile's cells: the
    // islands of each window are still marked from that window's own corner. At the largest step
    // the windows lie apart, and the tile's rows take their cells in bands.
    std::mt19937 random(16);
    for (const int cellSize : {16, 24, 100})
    {
        const sWorld world{"MultiStepMap",
                           MultiStepSettings(std::to_string(cellSize), "3000", "64", "0.1", "64"),
                           RandomSeed(random)};
        for (const int step : {cellSize, 2 * cellSize + 5, 4099})
        {
            ExpectGridSameAsChunks(world, {RandomBlockCoord(random), RandomBlockCoord(random), step, 67, 66});
            // From INT_MIN along X and up to INT_MAX along Z, the cells at both ends of the range.
            ExpectGridSameAsChunks(world, {INT_MIN, WrapSub(INT_MAX, WrapMul(65, step)), step, 67, 66});
        }
    }
}

/** Records the chunks it generates; column (x, z) of chunk (cx, cz) gets a value made of all four. */
class cRecordingGen : public cBiomeGen
{
public:
    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override
    {
        m_Chunks.emplace_back(a_ChunkX, a_ChunkZ);
        for (int k = 0; k < 256; k++)
        {
            a_BiomeMap[k] =
                static_cast<BiomeType>(WrapAdd(WrapMul(a_ChunkX, 7919), WrapMul(a_ChunkZ, 104729)) ^ k);
        }
    }

    std::vector<std::pair<int, int>> m_Chunks;
};

TEST(SampledColumnsTest, DefaultVersionGeneratesEachRunOfOneChunkOnce)
{
    const sSample samples[] = {SampleOfBlock(0, 0),
                               SampleOfBlock(15, 15),
                               SampleOfBlock(-1, 0),
                               SampleOfBlock(-16, 0),
                               SampleOfBlock(-17, 5),
                               SampleOfBlock(INT_MAX, INT_MIN),
                               SampleOfBlock(INT_MAX - 15, INT_MIN + 15),
                               SampleOfBlock(0, 0)};
    cRecordingGen sampler;
    std::vector<sBlockColumn> columns;
    for (const sSample& sample : samples)
    {
        columns.push_back(sample.m_Column);
    }
    std::vector<BiomeType> biomes(columns.size());
    sampler.GenerateColumns(columns.data(), columns.size(), biomes.data());

    const std::vector<std::pair<int, int>> expectedChunks = {
        {0, 0}, {-1, 0}, {-2, 0}, {INT_MAX / 16, INT_MIN / 16}, {0, 0}};
    EXPECT_EQ(sampler.m_Chunks, expectedChunks);
    cRecordingGen reference;
    for (std::size_t k = 0; k < columns.size(); k++)
    {
        const BiomeMap chunk = GenerateChunk(reference, samples[k].m_ChunkX, samples[k].m_ChunkZ);
        EXPECT_EQ(biomes[k], chunk[OffsetInChunk(columns[k].m_X) + 16 * OffsetInChunk(columns[k].m_Z)])
            << "column " << k;
    }
}

TEST(SampledColumnsTest, GridsMatchFullChunksAtEveryStep)
{
    // The example worlds' settings, every step on grids that straddle chunks, cells and the limits.
    const sWorld worlds[] = {
        {"Constant", {{"ConstantBiome", "Desert"}}, 0},
        {"Checkerboard", {{"CheckerboardBiomeSize", "64"}}, 0},
        {"Voronoi", {{"VoronoiCellSize", "96"}}, 1},
        {"DistortedVoronoi", {{"DistortedVoronoiCellSize", "96"}}, 1},
        {"MultiStepMap", MultiStepSettings("192", "64", "192", "0.125", "256"), 12},
        {"TwoLevel", {}, 33},
    };
    const int origins[] = {0, -37, INT_MAX - 200, INT_MIN + 5};
    for (const sWorld& world : worlds)
    {
        for (const int step : {1, 2, 3, 4, 7, 8, 16, 64, 256})
        {
            for (const int origin : origins)
            {
                ExpectGridSameAsChunks(world, {origin, WrapSub(-origin, 11), step, 23, 19});
            }
        }
        // Several tiles along both axes, the last ones partly filled.
        for (const int step : {3, 16})
        {
            ExpectGridSameAsChunks(world, {-2000, INT_MAX - 1000, step, 131, 70});
        }
    }
}

TEST(SampledColumnsTest, DefaultGridVersionGivesTheChunksColumnsInRowMajorOrder)
{
    cRecordingGen sampler;
    const int width = 3;
    const int height = 2;
    BiomeType biomes[width * height + 1];
    biomes[width * height] = static_cast<BiomeType>(-2);
    // From 15 blocks below INT_MAX at a step of 8: the second column wraps to INT_MIN + 8 - 16.
    sampler.GenerateGrid(INT_MAX - 15, -20, 8, width, height, biomes);
    EXPECT_EQ(biomes[width * height], static_cast<BiomeType>(-2));
    cRecordingGen reference;
    for (int j = 0; j < height; j++)
    {
        for (int i = 0; i < width; i++)
        {
            const int x = WrapAdd(INT_MAX - 15, 8 * i);
            const int z = -20 + 8 * j;
            const BiomeMap chunk = GenerateChunk(reference, ChunkOfBlock(x), ChunkOfBlock(z));
            EXPECT_EQ(biomes[i + width * j], chunk[OffsetInChunk(x) + 16 * OffsetInChunk(z)])
                << "column " << i << ", " << j;
        }
    }
    // Nothing at all for an empty or negative size.
    sampler.GenerateGrid(0, 0, 1, 0, 5, nullptr);
    sampler.GenerateGrid(0, 0, 1, -4, -4, nullptr);
}

TEST(SampledColumnsTest, BlockCoordinatesSplitIntoChunkAndOffset)
{
    struct sCase
    {
        int m_Block;
        int m_Chunk;
        int m_Offset;
    };
    const sCase cases[] = {{0, 0, 0},
                           {15, 0, 15},
                           {16, 1, 0},
                           {-1, -1, 15},
                           {-16, -1, 0},
                           {-17, -2, 15},
                           {INT_MAX, INT_MAX / 16, 15},
                           {INT_MIN, INT_MIN / 16, 0},
                           {INT_MIN + 17, INT_MIN / 16 + 1, 1}};
    for (const sCase& c : cases)
    {
        EXPECT_EQ(ChunkOfBlock(c.m_Block), c.m_Chunk) << c.m_Block;
        EXPECT_EQ(OffsetInChunk(c.m_Block), c.m_Offset) << c.m_Block;
        EXPECT_EQ(BlockCoord(c.m_Chunk, c.m_Offset), c.m_Block) << c.m_Block;
        EXPECT_EQ(ChunkOrigin(c.m_Block), BlockCoord(c.m_Chunk, 0)) << c.m_Block;
    }
}

} // namespace
