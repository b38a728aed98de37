#pragma once

#include "generating/BiomeGen.h"
#include "search/ColumnSampler.h"

#include <array>
#include <vector>

namespace search
{

/**
 * Samples grids from a generator: dense grids (steps below DenseStepLimit) from whole chunks, which
 * cost little per column, sparse ones column by column. Keeps its buffers between calls, so sampling
 * allocates nothing; the generator can be swapped, for instance after a re-seed.
 */
class GeneratorSampler : public ColumnSampler
{
public:
    /** Steps below this generate every chunk that the grid touches. */
    static constexpr int DenseStepLimit = 4;

    explicit GeneratorSampler(cBiomeGen& a_Generator);

    void setGenerator(cBiomeGen& a_Generator) { m_Generator = &a_Generator; }

    void sampleGrid(const ColumnGrid& a_Grid, BiomeType* a_Biomes) override;

private:
    void sampleFromChunks(const ColumnGrid& a_Grid, BiomeType* a_Biomes);
    void sampleColumns(const ColumnGrid& a_Grid, BiomeType* a_Biomes);

    cBiomeGen* m_Generator;
    std::vector<sBlockColumn> m_Columns;
    BiomeMap m_Chunk;
};

} // namespace search
