/*
 * Runs the multi-step map generator over blocks of chunks and checks which biomes come out and how
 * its settings are limited. Most tests get a generator from MakeConfigured with a settings list
 * and a seed, then collect the biomes of an area or count the columns of one biome. The clamp
 * tests instead call ReadSettings themselves, because they need the warnings and the ini
 * afterwards, and compare the map with a second generator given the limited values. Generators
 * that are compared must share a seed, or their maps would differ for reasons unrelated to the
 * settings.
 */
#include "generating/BioGenMultiStepMap.h"

#include "GeneratorTesting.h"
#include "support/WarningCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace
{

// Water, mushroom biomes, the land biome table and Plains (the fallback of a column without a
// near cell point).
const std::set<int> AllowedBiomes = {
    biOcean,     biRiver,        biFrozenOcean,  biFrozenRiver, biMushroomIsland, biMushroomShore,
    biPlains,    biDesert,       biExtremeHills, biForest,      biTaiga,          biSwampland,
    biIcePlains, biIceMountains, biDesertHills,  biForestHills, biJungle,         biJungleHills};

// Chunk coordinates are multiplied by 16 to get blocks, which leaves the int range here. INT_MAX *
// 16 keeps -16 in its low 32 bits and INT_MIN * 16 keeps 0. Chunk 134217727 is the last one that
// fits, since its blocks end at 2147483647, while -134217729 starts 16 blocks below INT_MIN.
const std::pair<int, int> ExtremeChunks[] = {
    {0, 0}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {134217727, -134217729}};

/** Settings at a small scale, so that a few chunks show oceans, rivers and several climates. */
GeneratorSettings SmallScale(const std::string& a_RiverWidth = "0.125",
                             const std::string& a_IslandSize = "64",
                             const std::string& a_OceanCellSize = "32")
{
    // The values are text because they pass through an ini, which also lets a test hand in "nan".
    // To change the ocean cell size a caller must spell out the two arguments before it.
    return {{"MultiStepMapOceanCellSize", a_OceanCellSize},
            {"MultiStepMapMushroomIslandSize", a_IslandSize},
            {"MultiStepMapRiverCellSize", "64"},
            {"MultiStepMapRiverWidth", a_RiverWidth},
            {"MultiStepMapLandBiomeSize", "128"}};
}

// Counts columns, not chunks, over a square of a_Side chunks that starts at the given corner. A
// side of 16 looks at 256 chunks of 256 columns, 65536 in total. The corner plus the side must
// stay within int, so this does not suit the extreme chunks.
int CountBiome(cBiomeGen& a_Generator, int a_Biome, int a_ChunkX, int a_ChunkZ, int a_Side)
{
    int count = 0;
    for (int chunkZ = a_ChunkZ; chunkZ < a_ChunkZ + a_Side; chunkZ++)
    {
        for (int chunkX = a_ChunkX; chunkX < a_ChunkX + a_Side; chunkX++)
        {
            const BiomeMap map = GenerateChunk(a_Generator, chunkX, chunkZ);
            count += static_cast<int>(std::count(map.begin(), map.end(), a_Biome));
        }
    }
    return count;
}

TEST(BioGenMultiStepMapTest, GivesOnlyWaterMushroomAndTableBiomes)
{
    for (const int seed : {0, 1, -99, INT_MAX})
    {
        auto defaults = MakeConfigured<cBioGenMultiStepMap>({}, seed);
        auto smallScale = MakeConfigured<cBioGenMultiStepMap>(SmallScale(), seed);
        // A braced list needs one element type, hence the casts to the base class. The pointers
        // only borrow; the two unique_ptrs keep the generators alive for the whole loop body.
        for (cBiomeGen* generator :
             {static_cast<cBiomeGen*>(defaults.get()), static_cast<cBiomeGen*>(smallScale.get())})
        {
            const std::set<int> biomes = BiomesInChunks(*generator, -6, -6, 12, 12);
            // std::includes needs both ranges sorted, which std::set guarantees. It also accepts
            // an empty or one-biome result, so the loop further down demands certain biomes as
            // well.
            EXPECT_TRUE(
                std::includes(AllowedBiomes.begin(), AllowedBiomes.end(), biomes.begin(), biomes.end()))
                << "seed " << seed;
        }
        // At the small scale one area holds every kind of step result.
        const std::set<int> biomes = BiomesInChunks(*smallScale, -6, -6, 12, 12);
        for (const int biome : {biOcean, biRiver, biForest})
        {
            EXPECT_EQ(biomes.count(biome), 1u) << "seed " << seed << " biome " << biome;
        }
    }
}

// The river band is 0 < noise < width; a width that is not positive, or NaN, carves nothing.
class RiverWidthTest : public testing::TestWithParam<const char*>
{
};

// Uses the seed of DefaultWidthCarvesRivers and a larger area around the same chunks. That test
// finds rivers there with the normal width, so their absence here comes from the width alone.
TEST_P(RiverWidthTest, WidthWithoutBandGivesNoRivers)
{
    auto generator = MakeConfigured<cBioGenMultiStepMap>(SmallScale(GetParam()), 7);
    const std::set<int> biomes = BiomesInChunks(*generator, -8, -8, 16, 16);
    EXPECT_EQ(biomes.count(biRiver), 0u);
    EXPECT_EQ(biomes.count(biFrozenRiver), 0u);
    // Skipping the river step must still leave a real biome in each column.
    EXPECT_EQ(biomes.count(NoBiome), 0u);
}

// With "0" the band 0 < noise < 0 is empty, with "-0.5" its upper end lies below its lower end,
// and with "nan" the comparison with the width is false for any noise.
INSTANTIATE_TEST_SUITE_P(Widths, RiverWidthTest, testing::Values("0", "-0.5", "nan"));

TEST(BioGenMultiStepMapTest, DefaultWidthCarvesRivers)
{
    auto generator = MakeConfigured<cBioGenMultiStepMap>(SmallScale(), 7);
    const std::set<int> biomes = BiomesInChunks(*generator, -6, -6, 12, 12);
    // Each count is 0 or 1, as the biomes are in a set. Either kind of river is enough, because
    // the climate at the river decides which one appears.
    EXPECT_GE(biomes.count(biRiver) + biomes.count(biFrozenRiver), 1u);
}

TEST(BioGenMultiStepMapTest, IslandSizeZeroLeavesOnlyCellPointsAsIslands)
{
    // Ocean cells of 16 blocks give a few mushroom cells in 16 x 16 chunks.
    auto islands = MakeConfigured<cBioGenMultiStepMap>(SmallScale("0.125", "64", "16"), 7);
    // These two checks show that seed 7 has mushroom cells in this area. Without them the zero
    // shore count below could simply mean that there was no island to shrink.
    EXPECT_GT(CountBiome(*islands, biMushroomIsland, -8, -8, 16), 0);
    EXPECT_GT(CountBiome(*islands, biMushroomShore, -8, -8, 16), 0);

    auto none = MakeConfigured<cBioGenMultiStepMap>(SmallScale("0.125", "0", "16"), 7);
    EXPECT_EQ(CountBiome(*none, biMushroomShore, -8, -8, 16), 0);
    // At size 0 a column is an island only if it lies exactly on a mushroom cell's point, so a
    // cell adds single columns instead of a patch. Fewer than 16 of the 65536 columns may
    // therefore be islands.
    EXPECT_LT(CountBiome(*none, biMushroomIsland, -8, -8, 16), 16);
}

// Settings that would divide by zero or overflow are clamped with a warning; the stored text is
// kept, and the map is that of the clamped value.
struct sClampCase
{
    // The settings as written in the ini. Keys left out take the generator's defaults, which can
    // be clamped too.
    GeneratorSettings m_Settings;
    // In-range settings that must give the same map as m_Settings after clamping.
    GeneratorSettings m_Equivalent;
    // The complete list of expected messages in order; an empty list means that no warning is
    // allowed.
    std::vector<std::string> m_Warnings;
};

class MultiStepClampTest : public testing::TestWithParam<sClampCase>
{
};

TEST_P(MultiStepClampTest, ClampsWarnsAndKeepsTheText)
{
    cWarningCapture log;
    cIniFile ini = MakeGeneratorIni(GetParam().m_Settings);
    cBioGenMultiStepMap generator(11);
    generator.ReadSettings(ini, log);
    // Compares whole vectors, so a missing, extra or reordered message fails as well as a wrong
    // text.
    EXPECT_EQ(log.Messages(), GetParam().m_Warnings);
    for (const auto& [name, value] : GetParam().m_Settings)
    {
        // An existing key gives back its stored text. Had the clamped number been written back,
        // the first case would read "2" here instead of "1".
        EXPECT_EQ(ini.GetOrSetString("Generator", name, ""), value);
    }

    // Takes the same seed, 11, as the generator above, so that only the settings can make the maps
    // differ.
    auto reference = MakeConfigured<cBioGenMultiStepMap>(GetParam().m_Equivalent, 11);
    for (const auto& [chunkX, chunkZ] : ExtremeChunks)
    {
        EXPECT_EQ(GenerateChunk(generator, chunkX, chunkZ), GenerateChunk(*reference, chunkX, chunkZ));
    }
}

// The island size may be at most 2147483647 divided by the squared ocean cell size. The limit
// 14563 belongs to the default cell size of 384: 384 * 384 is 147456, which goes into 2147483647
// 14563 times. The case with 8192 sets the island size to 32 so that only the cell size warns,
// whereas the case with 9000 leaves it at its default of 64 and gets both warnings, cell size
// first.
INSTANTIATE_TEST_SUITE_P(
    Settings, MultiStepClampTest,
    testing::Values(
        sClampCase{{{"MultiStepMapOceanCellSize", "1"}},
                   {{"MultiStepMapOceanCellSize", "2"}},
                   {"[Generator]::MultiStepMapOceanCellSize value 1 is out of range, using 2."}},
        sClampCase{{{"MultiStepMapOceanCellSize", "-5"}},
                   {{"MultiStepMapOceanCellSize", "2"}},
                   {"[Generator]::MultiStepMapOceanCellSize value -5 is out of range, using 2."}},
        sClampCase{{{"MultiStepMapOceanCellSize", "8192"}, {"MultiStepMapMushroomIslandSize", "32"}},
                   {{"MultiStepMapOceanCellSize", "8191"}, {"MultiStepMapMushroomIslandSize", "32"}},
                   {"[Generator]::MultiStepMapOceanCellSize value 8192 is out of range, using 8191."}},
        // The island bound follows the clamped cell size: 2147483647 / 8191^2 is 32.
        sClampCase{{{"MultiStepMapOceanCellSize", "9000"}},
                   {{"MultiStepMapOceanCellSize", "8191"}, {"MultiStepMapMushroomIslandSize", "32"}},
                   {"[Generator]::MultiStepMapOceanCellSize value 9000 is out of range, using 8191.",
                    "[Generator]::MultiStepMapMushroomIslandSize value 64 is out of range, using 32."}},
        sClampCase{{{"MultiStepMapMushroomIslandSize", "-1"}},
                   {{"MultiStepMapMushroomIslandSize", "0"}},
                   {"[Generator]::MultiStepMapMushroomIslandSize value -1 is out of range, using 0."}},
        sClampCase{
            {{"MultiStepMapMushroomIslandSize", "14563"}}, {{"MultiStepMapMushroomIslandSize", "14563"}}, {}},
        sClampCase{{{"MultiStepMapMushroomIslandSize", "14564"}},
                   {{"MultiStepMapMushroomIslandSize", "14563"}},
                   {"[Generator]::MultiStepMapMushroomIslandSize value 14564 is out of range, using 14563."}},
        sClampCase{{{"MultiStepMapRiverCellSize", "0"}},
                   {{"MultiStepMapRiverCellSize", "1"}},
                   {"[Generator]::MultiStepMapRiverCellSize value 0 is out of range, using 1."}},
        sClampCase{{{"MultiStepMapLandBiomeSize", "-3"}},
                   {{"MultiStepMapLandBiomeSize", "1"}},
                   {"[Generator]::MultiStepMapLandBiomeSize value -3 is out of range, using 1."}}));

// The extremes of every setting, at the extremes of the chunk coordinates: no undefined
// behaviour (the sanitizer build checks), and still only allowed biomes.
class MultiStepExtremesTest : public testing::TestWithParam<GeneratorSettings>
{
};

TEST_P(MultiStepExtremesTest, StaysDefinedAndInRange)
{
    auto generator = MakeConfigured<cBioGenMultiStepMap>(GetParam(), INT_MIN);
    for (const auto& [chunkX, chunkZ] : ExtremeChunks)
    {
        const BiomeMap map = GenerateChunk(*generator, chunkX, chunkZ);
        for (const BiomeType biome : map)
        {
            EXPECT_EQ(AllowedBiomes.count(biome), 1u) << biome;
        }
    }
}

// The first set joins the smallest cells with the largest island size they permit, 2147483647 / (2
// * 2) = 536870911; the second does the same for the widest cells. The third is out of range and
// relies on clamping, which turns its sizes into those of the first set. An infinite width puts
// all positive noise in the river band, a negative infinite one none.
INSTANTIATE_TEST_SUITE_P(Settings, MultiStepExtremesTest,
                         testing::Values(GeneratorSettings{{"MultiStepMapOceanCellSize", "2"},
                                                           {"MultiStepMapMushroomIslandSize", "536870911"},
                                                           {"MultiStepMapRiverCellSize", "1"},
                                                           {"MultiStepMapRiverWidth", "inf"},
                                                           {"MultiStepMapLandBiomeSize", "1"}},
                                         GeneratorSettings{{"MultiStepMapOceanCellSize", "8191"},
                                                           {"MultiStepMapMushroomIslandSize", "32"},
                                                           {"MultiStepMapRiverCellSize", "2147483647"},
                                                           {"MultiStepMapRiverWidth", "-inf"},
                                                           {"MultiStepMapLandBiomeSize", "2147483647"}},
                                         GeneratorSettings{{"MultiStepMapOceanCellSize", "-2147483648"},
                                                           {"MultiStepMapMushroomIslandSize", "2147483647"},
                                                           {"MultiStepMapRiverCellSize", "-2147483648"},
                                                           {"MultiStepMapRiverWidth", "1e308"},
                                                           {"MultiStepMapLandBiomeSize", "-2147483648"}}));

} // namespace
