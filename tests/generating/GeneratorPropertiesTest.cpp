// Properties that every generator kind shares: a chunk's map depends only on the seed, the
// settings and the block coordinates (which wrap in 32 bits), never on earlier requests. The
// golden hashes pin the exact maps, so that a refactoring cannot change them unnoticed.

#include "generating/BiomeGenFactory.h"

#include "GeneratorTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <random>

namespace
{

// Each golden hash covers an area of 8 x 8 chunks, so that even the large-scale kinds show
// some borders in it.
constexpr int GoldenSeeds[] = {0, -987654};
// Corners are in chunk coordinates and name the lowest X and Z of the area. With a side of 8, {-5,
// 17} covers chunks -5 to 2 along X and 17 to 24 along Z, so it crosses zero along X.
constexpr std::pair<int, int> GoldenAreas[] = {{0, 0}, {-5, 17}, {2000000, -3000000}};
constexpr int GoldenAreaSide = 8;

struct sKind
{
    const char* m_Name;
    GeneratorSettings m_Settings;
    // Seeds are the outer order and areas the inner one, so the index is 3 * seed index + area
    // index: entry 4 belongs to seed -987654 at area {-5, 17}. The size is 2 seeds times 3 areas
    // and must grow with either list, or the golden test would read past the end.
    std::array<std::uint32_t, 6> m_Golden; // for each seed, for each area
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of sKind.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const sKind& a_Kind, std::ostream* a_Out)
{
    *a_Out << a_Kind.m_Name;
}

class GeneratorPropertiesTest : public testing::TestWithParam<sKind>
{
protected:
    // Each call builds a new generator, so two results for the same seed can be compared without
    // one having seen the other's requests.
    std::unique_ptr<cBiomeGen> Make(int a_Seed) const
    {
        // The INI dies when this method returns, so the generator has to have read all its
        // settings by then.
        cIniFile ini = MakeGeneratorIni(GetParam().m_Settings);
        bool seedIndependent = false;
        return BiomeGenFromIni(ini, a_Seed, seedIndependent);
    }
};

TEST_P(GeneratorPropertiesTest, MapsDoNotDependOnTheOrderOfRequests)
{
    std::vector<std::pair<int, int>> chunks;
    for (int chunkZ = -4; chunkZ <= 4; chunkZ++)
    {
        for (int chunkX = -4; chunkX <= 4; chunkX++)
        {
            // The factors leave gaps between the 81 chunks, which span -12 to 12 along X and -8 to
            // 8 along Z.
            chunks.emplace_back(chunkX * 3, chunkZ * 2);
        }
    }
    auto inOrder = Make(77);
    std::vector<BiomeMap> expected;
    for (const auto& [chunkX, chunkZ] : chunks)
    {
        expected.push_back(GenerateChunk(*inOrder, chunkX, chunkZ));
    }

    // A second generator, warmed up far away, asked in shuffled order.
    auto shuffled = Make(77);
    GenerateChunk(*shuffled, 5000, -5000);
    std::vector<size_t> order(chunks.size());
    for (size_t i = 0; i < order.size(); i++)
    {
        order[i] = i;
    }
    // The fixed engine seed makes a failing order repeatable with the same standard library. The
    // expectation itself holds for any order.
    std::shuffle(order.begin(), order.end(), std::mt19937(2024));
    for (const size_t i : order)
    {
        // The index i still refers to the original list, so the shuffled request is compared with
        // the map of the same chunk.
        EXPECT_EQ(GenerateChunk(*shuffled, chunks[i].first, chunks[i].second), expected[i])
            << chunks[i].first << ", " << chunks[i].second;
    }
    // The first generator is asked again for its first chunk, (-12, -8), after 80 others, which
    // shows any state that later requests left behind.
    EXPECT_EQ(GenerateChunk(*inOrder, chunks[0].first, chunks[0].second), expected[0]);
}

// 16 * 2^28 is 2^32: chunks 2^28 apart cover the same wrapped block coordinates.
TEST_P(GeneratorPropertiesTest, BlockCoordinatesWrap)
{
    // Both sums below stay within int, so the wrapping happens in the generator's block
    // coordinates and not in the test.
    constexpr int Wrap = 1 << 28;
    auto generator = Make(INT_MAX);
    EXPECT_EQ(GenerateChunk(*generator, 3, -7), GenerateChunk(*generator, 3 + Wrap, -7 - Wrap));
    // 16 * INT_MAX is 2^35 - 16, which wraps to -16, the first block of chunk -1. 16 * INT_MIN is
    // -2^35, which wraps to 0, the first block of chunk 0.
    EXPECT_EQ(GenerateChunk(*generator, INT_MAX, INT_MIN), GenerateChunk(*generator, -1, 0));
    EXPECT_EQ(GenerateChunk(*generator, INT_MIN, INT_MAX), GenerateChunk(*generator, 0, -1));
}

TEST_P(GeneratorPropertiesTest, MapsMatchTheGoldenHashes)
{
    // Runs on across both loops and is not reset for a new seed, matching the flat layout of
    // m_Golden.
    size_t golden = 0;
    for (const int seed : GoldenSeeds)
    {
        auto generator = Make(seed);
        for (const auto& [areaX, areaZ] : GoldenAreas)
        {
            // Starts afresh for each area and is then chained through its 64 chunks. The hash
            // depends on their order, so swapping the Z and X loops would change the golden values
            // although the maps stay the same.
            std::uint32_t hash = FnvOffsetBasis;
            for (int chunkZ = areaZ; chunkZ < areaZ + GoldenAreaSide; chunkZ++)
            {
                for (int chunkX = areaX; chunkX < areaX + GoldenAreaSide; chunkX++)
                {
                    hash = HashBiomeMap(GenerateChunk(*generator, chunkX, chunkZ), hash);
                }
            }
            // The macro evaluates its arguments once and does not stop the test on a mismatch, so
            // the index advances by one per area and the remaining areas are still checked.
            EXPECT_EQ(hash, GetParam().m_Golden[golden++])
                << "seed " << seed << ", area " << areaX << ", " << areaZ;
        }
    }
}

// The last argument turns m_Name into the end of the test's name, so names must be unique and made
// of letters, digits or underscores. Constant has six equal hashes because its map is the same
// everywhere, and Checkerboard repeats its three because the seed does not affect it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GeneratorPropertiesTest,
    testing::Values(sKind{"Constant",
                          {{"BiomeGen", "Constant"}, {"ConstantBiome", "Desert"}},
                          {2551487941u, 2551487941u, 2551487941u, 2551487941u, 2551487941u, 2551487941u}},
                    sKind{"Checkerboard",
                          {{"BiomeGen", "Checkerboard"},
                           {"CheckerBoardBiomes", "Ocean, Plains, Desert:2"},
                           {"CheckerboardBiomeSize", "12"}},
                          {2145451461u, 4218542149u, 4067281221u, 2145451461u, 4218542149u, 4067281221u}},
                    sKind{"Voronoi",
                          {{"BiomeGen", "Voronoi"}, {"VoronoiCellSize", "24"}, {"VoronoiBiomes", ""}},
                          {1019785721u, 1445651357u, 1387261646u, 3288414122u, 465603179u, 3111898531u}},
                    sKind{"DistortedVoronoi",
                          {{"BiomeGen", "DistortedVoronoi"},
                           {"DistortedVoronoiCellSize", "24"},
                           {"DistortedVoronoiBiomes", ""}},
                          {2368555122u, 758742573u, 2832708984u, 29290728u, 2772979773u, 1505090986u}},
                    sKind{"MultiStepMap",
                          {{"BiomeGen", "MultiStepMap"}},
                          {2875715439u, 1582341573u, 1582341573u, 814102516u, 1674691939u, 314091985u}},
                    sKind{"MultiStepMapSmallScale",
                          {{"BiomeGen", "MultiStepMap"},
                           {"MultiStepMapOceanCellSize", "24"},
                           {"MultiStepMapMushroomIslandSize", "200"},
                           {"MultiStepMapRiverCellSize", "40"},
                           {"MultiStepMapRiverWidth", "0.2"},
                           {"MultiStepMapLandBiomeSize", "48"}},
                          {1442159846u, 1870562734u, 3427218417u, 1484908785u, 1591031724u, 2689117485u}},
                    // Cells of 4 blocks put many cells into every hash bucket and climate step.
                    sKind{"MultiStepMapTinyCells",
                          {{"BiomeGen", "MultiStepMap"},
                           {"MultiStepMapOceanCellSize", "4"},
                           {"MultiStepMapMushroomIslandSize", "2000"},
                           {"MultiStepMapRiverCellSize", "8"},
                           {"MultiStepMapRiverWidth", "0.3"},
                           {"MultiStepMapLandBiomeSize", "16"}},
                          {525892040u, 1926915847u, 4246489240u, 2371140946u, 1022752912u, 1344872364u}},
                    sKind{"TwoLevel",
                          {{"BiomeGen", "TwoLevel"}},
                          {3399897922u, 1217822515u, 1240052865u, 1432872322u, 1386142532u, 309303729u}}),
    [](const testing::TestParamInfo<sKind>& a_Info) { return a_Info.param.m_Name; });

} // namespace
