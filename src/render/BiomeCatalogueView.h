#pragma once

// The biome catalogue as the front ends show it: one entry per id, with its names and the colour
// the map paints it in as text.

#include "generating/BiomeDef.h"
#include "render/BiomeColours.h"

#include <string>
#include <vector>

/** One catalogue id. */
struct CatalogueBiome
{
    BiomeType m_Biome;
    /** Its names in catalogue order; some ids have two. */
    std::vector<std::string> m_Names;
    /** The colour in the classic palette as "#RRGGBB"; biomeColourText() gives the others. */
    std::string m_Colour;
};

/** Every catalogue id once, in ascending order. */
const std::vector<CatalogueBiome>& catalogueBiomes();

/**
 * The colour of a biome value as "#RRGGBB", as the map paints it in a_Palette (also for values
 * outside the catalogue).
 */
std::string biomeColourText(int a_Biome, BiomePalette a_Palette = BiomePalette::Classic);

/** The catalogue's first name of the biome, empty for a value the catalogue does not hold. */
std::string firstBiomeName(int a_Biome);
