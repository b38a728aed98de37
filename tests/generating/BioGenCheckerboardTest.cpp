/*
 * Checks which biome the checkerboard generator puts at given blocks, with the expected ids 0, 1
 * and 2 standing for Ocean, Plains and Desert. Two parameterized suites share one case type and
 * probe the borders of the squares on both sides of the origin. The remaining tests cover square
 * sizes that are too small or not numbers, and a list with a single entry.
 */
#include "generating/BioGenCheckerboard.h"

#include "GeneratorTesting.h"

#include <gtest/gtest.h>

namespace
{

struct sBlockCase
{
    int m_X;
    int m_Z;
    int m_Expected;
};

// GoogleTest finds this by its name and argument types and uses it to show the block of a failing
// case.
void PrintTo(const sBlockCase& a_Case, std::ostream* a_Out)
{
    *a_Out << "block (" << a_Case.m_X << ", " << a_Case.m_Z << ")";
}

// Two entries, squares of 64: the quotients truncate toward zero, so the row and column of
// squares through the origin are 127 blocks wide.
class CheckerboardTwoBiomesTest : public testing::TestWithParam<sBlockCase>
{
};

TEST_P(CheckerboardTwoBiomesTest, GivesTheSquaresBiome)
{
    auto generator = MakeConfigured<cBioGenCheckerboard>(
        {{"CheckerBoardBiomes", "Ocean, Plains"}, {"CheckerboardBiomeSize", "64"}});
    EXPECT_EQ(BiomeAtBlock(*generator, GetParam().m_X, GetParam().m_Z), GetParam().m_Expected);
}

INSTANTIATE_TEST_SUITE_P(Blocks, CheckerboardTwoBiomesTest,
                         testing::Values(sBlockCase{0, 0, 0}, sBlockCase{-63, -63, 0}, sBlockCase{63, 63, 0},
                                         sBlockCase{64, 0, 1}, sBlockCase{-64, 0, 1}, sBlockCase{0, -64, 1},
                                         sBlockCase{64, 64, 0}, sBlockCase{-64, 64, 0}));

// Three entries, squares of 8: negative sums of quotients still give a non-negative index.
class CheckerboardThreeBiomesTest : public testing::TestWithParam<sBlockCase>
{
};

TEST_P(CheckerboardThreeBiomesTest, GivesTheSquaresBiome)
{
    auto generator = MakeConfigured<cBioGenCheckerboard>(
        {{"CheckerBoardBiomes", "Ocean, Plains, Desert"}, {"CheckerboardBiomeSize", "8"}});
    EXPECT_EQ(BiomeAtBlock(*generator, GetParam().m_X, GetParam().m_Z), GetParam().m_Expected);
}

// The index is the sum of both quotients, brought into 0 .. 2. Block (-8, 0) gives -1 and so entry
// 2, (-8, -8) gives -2 and so entry 1, and (-24, 0) gives -3 and so entry 0.
INSTANTIATE_TEST_SUITE_P(Blocks, CheckerboardThreeBiomesTest,
                         testing::Values(sBlockCase{7, 0, 0}, sBlockCase{-7, 0, 0}, sBlockCase{8, 0, 1},
                                         sBlockCase{-8, 0, 2}, sBlockCase{-8, -8, 1}, sBlockCase{-24, 0, 0},
                                         sBlockCase{16, -8, 1}, sBlockCase{8, 16, 0}));

TEST(CheckerboardSizeTest, SizesBelowEightBehaveLikeEight)
{
    auto reference = MakeConfigured<cBioGenCheckerboard>(
        {{"CheckerBoardBiomes", "Ocean, Plains, Desert"}, {"CheckerboardBiomeSize", "8"}});
    for (const char* size : {"5", "0", "-3", "abc"})
    {
        cIniFile ini = MakeGeneratorIni(
            {{"CheckerBoardBiomes", "Ocean, Plains, Desert"}, {"CheckerboardBiomeSize", size}});
        cBioGenCheckerboard generator;
        generator.ReadSettings(ini, LogWarningSink());
        // The size is raised only inside the generator; the text in the ini stays as it was
        // written.
        EXPECT_EQ(ini.GetOrSetString("Generator", "CheckerboardBiomeSize", ""), size);
        // Chunks -2 to 1 cover blocks -32 to 31 along X, so both signs are compared.
        for (int chunkX = -2; chunkX <= 1; chunkX++)
        {
            EXPECT_EQ(GenerateChunk(generator, chunkX, -1), GenerateChunk(*reference, chunkX, -1)) << size;
        }
    }
}

TEST(CheckerboardSizeTest, OneEntryCoversEverything)
{
    auto generator = MakeConfigured<cBioGenCheckerboard>(
        {{"CheckerBoardBiomes", "Jungle"}, {"CheckerboardBiomeSize", "8"}});
    EXPECT_EQ(BiomesInChunks(*generator, -3, -3, 6, 6), std::set<int>{biJungle});
}

} // namespace
