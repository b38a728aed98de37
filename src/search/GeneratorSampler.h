#pragma once

#include "generating/BiomeGen.h"
#include "search/ColumnSampler.h"

namespace search
{

/**
 * Samples grids from a generator: grids of every column (steps below DenseStepLimit) from whole
 * chunks, which cost least per column then, sparser ones through the generator's grid form, which
 * shares the work of neighbouring columns. Sampling allocates nothing; the generator can be
 * swapped, for instance for one of another seed.
 */
class GeneratorSampler : public ColumnSampler
{
public:
    /** Steps below this generate every chunk that the grid touches. */
    static constexpr int DenseStepLimit = 2;

    explicit GeneratorSampler(cBiomeGen& a_Generator);

    void setGenerator(cBiomeGen& a_Generator) { m_Generator = &a_Generator; }

    void sampleGrid(const ColumnGrid& a_Grid, BiomeType* a_Biomes) override;

private:
    void sampleFromChunks(const ColumnGrid& a_Grid, BiomeType* a_Biomes);
    void sampleSparse(const ColumnGrid& a_Grid, BiomeType* a_Biomes);

    cBiomeGen* m_Generator;
    BiomeMap m_Chunk;
};

} // namespace search
