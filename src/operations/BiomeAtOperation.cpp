#include "operations/BiomeAtOperation.h"

#include "render/BiomeCatalogueView.h"

BiomeAtResult biomeAt(const BiomeAtRequest& a_Request, cBiomeGen& a_Generator)
{
    const sBlockColumn column{a_Request.m_X, a_Request.m_Z};
    BiomeType biome = NoBiome;
    a_Generator.GenerateColumns(&column, 1, &biome);
    return BiomeAtResult{a_Request.m_X, a_Request.m_Z, biome, firstBiomeName(biome),
                         biomeColourText(biome, a_Request.m_Palette)};
}
