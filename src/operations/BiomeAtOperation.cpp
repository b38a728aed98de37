/*
 * Looks up a single block column: one generator is taken, computes just that column and goes back
 * before the biome's name and colour text are worked out.
 */
#include "operations/BiomeAtOperation.h"

#include "render/BiomeCatalogueView.h"

BiomeAtResult biomeAt(const BiomeAtRequest& a_Request, GeneratorSource& a_Generators)
{
    const sBlockColumn column{a_Request.m_X, a_Request.m_Z};
    BiomeType biome = NoBiome;
    GeneratorList generators = a_Generators.take(1);
    generators.front()->GenerateColumns(&column, 1, &biome);
    a_Generators.giveBack(std::move(generators));
    return BiomeAtResult{a_Request.m_X, a_Request.m_Z, biome, firstBiomeName(biome),
                         biomeColourText(biome, a_Request.m_Palette)};
}
