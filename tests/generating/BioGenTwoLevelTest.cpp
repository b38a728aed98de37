/*
 * Samples the two-level generator over a wide area and checks that its biomes come from the group
 * table, with enough variety, for several seeds. Further tests check that reading settings leaves
 * an empty ini empty and warns of nothing, and that two seeds give different maps.
 */
#include "generating/BioGenTwoLevel.h"

#include "GeneratorTesting.h"
#include "support/WarningCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace
{

/** The ids that the biome group table holds. */
std::set<int> GroupTableBiomes()
{
    // Both ends of the ranges below are included, and gaps such as 7 to 9 are ids that must not
    // appear.
    std::set<int> ids = {129, 130, 132, 133, 134, 140, 149, 151, 155, 156,
                         157, 158, 160, 161, 162, 163, 165, 166, 167};
    for (const auto& [first, last] : {std::pair{0, 6}, std::pair{10, 15}, std::pair{17, 18},
                                      std::pair{20, 24}, std::pair{27, 32}, std::pair{34, 39}})
    {
        for (int id = first; id <= last; id++)
        {
            ids.insert(id);
        }
    }
    return ids;
}

TEST(BioGenTwoLevelTest, GivesOnlyGroupTableBiomes)
{
    const std::set<int> allowed = GroupTableBiomes();
    for (const int seed : {0, 31337, INT_MIN})
    {
        auto generator = MakeConfigured<cBioGenTwoLevel>({}, seed);
        // Sample one chunk in every 48 along each axis over 20 x 20 large cells.
        std::set<int> biomes;
        // Large cells are 64 chunks wide, so a step of 48 cannot jump over one.
        for (int chunkZ = -640; chunkZ < 640; chunkZ += 48)
        {
            for (int chunkX = -640; chunkX < 640; chunkX += 48)
            {
                const BiomeMap map = GenerateChunk(*generator, chunkX, chunkZ);
                biomes.insert(map.begin(), map.end());
            }
        }
        EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), biomes.begin(), biomes.end())) << seed;
        // The table has 51 ids, so up to 11 may be missing from the sample.
        EXPECT_GE(biomes.size(), 40u) << seed;
    }
}

TEST(BioGenTwoLevelTest, ReadsAndStoresNothing)
{
    cIniFile ini;
    cBioGenTwoLevel generator(1);
    cWarningCapture warnings;
    generator.ReadSettings(ini, warnings);
    EXPECT_EQ(ini.GetNumKeys(), 0);
    EXPECT_TRUE(warnings.Messages().empty());
}

TEST(BioGenTwoLevelTest, SeedsGiveUnrelatedMaps)
{
    auto first = MakeConfigured<cBioGenTwoLevel>({}, 1);
    auto second = MakeConfigured<cBioGenTwoLevel>({}, 2);
    int differing = 0;
    for (int chunkX = 0; chunkX < 64; chunkX += 8)
    {
        // Compares eight chunks, 0 to 56, of which two may match by chance.
        differing += (GenerateChunk(*first, chunkX, 0) != GenerateChunk(*second, chunkX, 0)) ? 1 : 0;
    }
    EXPECT_GE(differing, 6);
}

} // namespace
