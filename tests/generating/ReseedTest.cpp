// A generator that accepts a new seed gives, chunk for chunk, column for column and grid for grid,
// what a generator freshly built for that seed from the same settings gives, after it has already
// generated with another seed (so that no state held from the old seed survives); one that refuses
// is left as it was. The kinds whose maps do not depend on the seed accept.

#include "generating/BiomeGenFactory.h"

#include "GeneratorTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

struct sReseedWorld
{
    const char* m_Name;
    GeneratorSettings m_Settings;
};

std::unique_ptr<cBiomeGen> Build(const GeneratorSettings& a_Settings, int a_Seed)
{
    cIniFile ini = MakeGeneratorIni(a_Settings);
    bool seedIndependent = false;
    return BiomeGenFromIni(ini, a_Seed, seedIndependent);
}

/** Chunks near the origin and near the int limits, and a row of sparse columns across chunks. */
void ExpectSameOutput(cBiomeGen& a_Reseeded, cBiomeGen& a_Fresh, const std::string& a_What)
{
    for (const auto& [chunkX, chunkZ] : std::vector<std::pair<int, int>>{
             {0, 0}, {-1, 3}, {7, -9}, {-134217728, 134217727}, {INT_MAX, INT_MIN}, {40, 40}})
    {
        EXPECT_EQ(GenerateChunk(a_Reseeded, chunkX, chunkZ), GenerateChunk(a_Fresh, chunkX, chunkZ))
            << a_What << ", chunk " << chunkX << "," << chunkZ;
    }
    std::vector<sBlockColumn> columns;
    for (int k = 0; k < 200; ++k)
    {
        columns.push_back({k * 37 - 3000, 1000 - k * 53});
    }
    columns.push_back({INT_MIN, INT_MAX});
    std::vector<BiomeType> reseeded(columns.size());
    std::vector<BiomeType> fresh(columns.size());
    a_Reseeded.GenerateColumns(columns.data(), columns.size(), reseeded.data());
    a_Fresh.GenerateColumns(columns.data(), columns.size(), fresh.data());
    EXPECT_EQ(reseeded, fresh) << a_What << ", sparse columns";
    for (const int step : {1, 8, 100})
    {
        std::vector<BiomeType> reseededGrid(24 * 17);
        std::vector<BiomeType> freshGrid(24 * 17);
        a_Reseeded.GenerateGrid(-300, 77, step, 24, 17, reseededGrid.data());
        a_Fresh.GenerateGrid(-300, 77, step, 24, 17, freshGrid.data());
        EXPECT_EQ(reseededGrid, freshGrid) << a_What << ", grid at step " << step;
    }
}

} // namespace

TEST(ReseedTest, AcceptedSeedsGiveWhatAFreshGeneratorGives)
{
    const std::vector<sReseedWorld> worlds = {
        {"constant", {{"BiomeGen", "Constant"}, {"ConstantBiome", "Jungle"}}},
        {"checkerboard",
         {{"BiomeGen", "Checkerboard"},
          {"CheckerBoardBiomes", "Ocean, Desert, 21"},
          {"CheckerboardBiomeSize", "7"}}},
        {"voronoi",
         {{"BiomeGen", "Voronoi"},
          {"VoronoiCellSize", "37"},
          {"VoronoiBiomes", "Ocean, Plains, Desert, Jungle"}}},
        {"distortedvoronoi", {{"BiomeGen", "DistortedVoronoi"}, {"DistortedVoronoiCellSize", "19"}}},
        {"twolevel", {{"BiomeGen", "TwoLevel"}}},
        {"multistepmap",
         {{"BiomeGen", "MultiStepMap"},
          {"MultiStepMapOceanCellSize", "100"},
          {"MultiStepMapRiverCellSize", "90"},
          {"MultiStepMapLandBiomeSize", "200"}}},
        {"multistepmap defaults", {{"BiomeGen", "MultiStepMap"}}},
    };
    for (const sReseedWorld& world : worlds)
    {
        const std::unique_ptr<cBiomeGen> generator = Build(world.m_Settings, 12);
        GenerateChunk(*generator, 0, 0);
        int current = 12;
        for (const int seed : {13, 0, -1, INT_MIN, INT_MAX, 12, 987654321})
        {
            if (generator->Reseed(seed))
            {
                current = seed;
            }
            const std::unique_ptr<cBiomeGen> fresh = Build(world.m_Settings, current);
            ExpectSameOutput(*generator, *fresh,
                             std::string(world.m_Name) + " asked for seed " + std::to_string(seed));
        }
    }
    for (const char* kind : {"Constant", "Checkerboard"})
    {
        EXPECT_TRUE(Build({{"BiomeGen", kind}}, 5)->Reseed(6)) << kind;
    }
}
