// Sampled grids hold exactly the biomes of their columns' chunks, for dense and sparse steps, across
// chunk borders, at negative coordinates and at the int limits.

#include "search/GeneratorSampler.h"

#include "SearchTesting.h"

#include <limits>
#include <vector>

using namespace search;
using search_testing::biomeAt;
using search_testing::exampleGenerator;

// Compares each sampled cell with biomeAt for the same column, which asks a generator of its own.
TEST(GeneratorSamplerTest, GridsMatchTheChunksOfTheirColumns)
{
    constexpr int Min = std::numeric_limits<int>::min();
    constexpr int Max = std::numeric_limits<int>::max();
    // Origin x and z, step, width, height. The grid at -37,11 runs over x -37 to 2 and so crosses
    // zero; step 256 skips whole chunks between columns. The grids at the upper limit end exactly
    // there: Max - 70 plus 7 steps of 10 is Max.
    const std::vector<ColumnGrid> grids = {
        {0, 0, 1, 64, 64},         {-37, 11, 1, 40, 23},     {-5, -70, 2, 30, 31},
        {-100, 3, 3, 17, 9},       {-96, -96, 8, 25, 25},    {13, -1000, 7, 11, 13},
        {-4096, 0, 256, 8, 3},     {Min, Min, 1, 20, 20},    {Max - 19, Max - 19, 1, 20, 20},
        {Min, Max - 70, 10, 7, 8}, {Max - 63, Min, 64, 1, 5}};
    for (const char* folder : {"voronoi", "distortedvoronoi", "multistepmap", "twolevel", "checkerboard"})
    {
        const std::unique_ptr<cBiomeGen> generator = exampleGenerator(folder);
        // A second instance, so nothing the sampler's calls leave behind in the first generator
        // can colour the expected values.
        const std::unique_ptr<cBiomeGen> reference = exampleGenerator(folder);
        // Shared by all grids of the folder, so state kept from one grid must not spoil the next.
        GeneratorSampler sampler(*generator);
        for (const ColumnGrid& grid : grids)
        {
            // Prefilled so that a cell the sampler skips holds a known value.
            std::vector<BiomeType> biomes(static_cast<std::size_t>(grid.count()), NoBiome);
            sampler.sampleGrid(grid, biomes.data());
            for (int j = 0; j < grid.m_Height; ++j)
            {
                for (int i = 0; i < grid.m_Width; ++i)
                {
                    const int x = static_cast<int>(static_cast<long long>(grid.m_X0) +
                                                   i * static_cast<long long>(grid.m_Step));
                    const int z = static_cast<int>(static_cast<long long>(grid.m_Z0) +
                                                   j * static_cast<long long>(grid.m_Step));
                    // Cells lie row by row along x: in the grid at -5,-70 with step 2 and width
                    // 30, i = 3 and j = 2 give index 63 and column 1,-66.
                    ASSERT_EQ(biomes[static_cast<std::size_t>(i + j * grid.m_Width)],
                              biomeAt(*reference, x, z))
                        << folder << " column " << x << "," << z << " of the grid at " << grid.m_X0 << ","
                        << grid.m_Z0 << " step " << grid.m_Step;
                }
            }
        }
    }
}
