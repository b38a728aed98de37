// The example worlds build their kind without a warning, name every setting of it, and show
// more than one biome in the view around block (0, 0).

#include "generating/BiomeGenFactory.h"

#include "GeneratorTesting.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

struct sExample
{
    const char* m_Folder;
    // A lower bound, so a world may show more biomes than this and still pass.
    size_t m_MinBiomesInView;
};

void PrintTo(const sExample& a_Example, std::ostream* a_Out)
{
    *a_Out << a_Example.m_Folder;
}

class ExampleWorldsTest : public testing::TestWithParam<sExample>
{
};

TEST_P(ExampleWorldsTest, BuildsWithoutWarningsOrAddedKeys)
{
    cIniFile ini;
    // Fatal on failure, since without the file the later checks would judge an empty ini.
    ASSERT_TRUE(ini.ReadFile(std::string(BIOMEVIEWER_SOURCE_DIR) + "/examples/" + GetParam().m_Folder +
                             "/world.ini"));
    const int generatorKey = ini.IndexOfKey("Generator");
    ASSERT_GE(generatorKey, 0);
    // Taken before the generator is built, because building stores a default for a setting that is
    // missing. A higher count afterwards reveals that the example left one out.
    const int valueCount = ini.GetNumValues(generatorKey);

    // Must exist before the generator is built to catch the warnings of that step.
    cLogCapture log;
    bool seedIndependent = false;
    const std::unique_ptr<cBiomeGen> generator = BiomeGenFromIni(ini, ReadWorldSeed(ini), seedIndependent);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    EXPECT_EQ(ini.GetNumValues(generatorKey), valueCount);

    // Every other chunk of the 800 x 600 view around block (0, 0).
    std::set<int> biomes;
    // At 16 blocks per chunk the view is 50 chunks wide and about 38 high. Steps of 2 give 19 rows
    // of 25 chunks, 475 in all.
    for (int chunkZ = -19; chunkZ < 19; chunkZ += 2)
    {
        for (int chunkX = -25; chunkX < 25; chunkX += 2)
        {
            const BiomeMap map = GenerateChunk(*generator, chunkX, chunkZ);
            // The set drops repeats, so its size is the number of different biomes seen.
            biomes.insert(map.begin(), map.end());
        }
    }
    EXPECT_GE(biomes.size(), GetParam().m_MinBiomesInView);
}

// The folder names double as test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Folders, ExampleWorldsTest,
                         testing::Values(sExample{"constant", 1}, sExample{"checkerboard", 4},
                                         sExample{"voronoi", 8}, sExample{"distortedvoronoi", 8},
                                         sExample{"multistepmap", 12}, sExample{"twolevel", 12}),
                         [](const testing::TestParamInfo<sExample>& a_Info)
                         { return a_Info.param.m_Folder; });

} // namespace
