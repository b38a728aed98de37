#pragma once

// The biome catalogue: the numeric ids that maps, configuration files and the colour table
// share, and the parsing of a biome name or number.

#include <string>
#include <vector>

/** A biome id. The numbering is part of the configuration format. */
enum BiomeType : int
{
    NoBiome = -1,

    biOcean = 0,
    biPlains = 1,
    biDesert = 2,
    biExtremeHills = 3,
    biForest = 4,
    biTaiga = 5,
    biSwampland = 6,
    biRiver = 7,
    biHell = 8,
    biSky = 9,
    biFrozenOcean = 10,
    biFrozenRiver = 11,
    biIcePlains = 12,
    biIceMountains = 13,
    biMushroomIsland = 14,
    biMushroomShore = 15,
    biBeach = 16,
    biDesertHills = 17,
    biForestHills = 18,
    biTaigaHills = 19,
    biExtremeHillsEdge = 20,
    biJungle = 21,
    biJungleHills = 22,
    biJungleEdge = 23,
    biDeepOcean = 24,
    biStoneBeach = 25,
    biColdBeach = 26,
    biBirchForest = 27,
    biBirchForestHills = 28,
    biRoofedForest = 29,
    biColdTaiga = 30,
    biColdTaigaHills = 31,
    biMegaTaiga = 32,
    biMegaTaigaHills = 33,
    biExtremeHillsPlus = 34,
    biSavanna = 35,
    biSavannaPlateau = 36,
    biMesa = 37,
    biMesaPlateauF = 38,
    biMesaPlateau = 39,

    biSunflowerPlains = 129,
    biDesertM = 130,
    biExtremeHillsM = 131,
    biFlowerForest = 132,
    biTaigaM = 133,
    biSwamplandM = 134,
    biIcePlainsSpikes = 140,
    biJungleM = 149,
    biJungleEdgeM = 151,
    biBirchForestM = 155,
    biBirchForestHillsM = 156,
    biRoofedForestM = 157,
    biColdTaigaM = 158,
    biMegaSpruceTaiga = 160,
    biMegaSpruceTaigaHills = 161,
    biExtremeHillsPlusM = 162,
    biSavannaM = 163,
    biSavannaPlateauM = 164,
    biMesaBryce = 165,
    biMesaPlateauFM = 166,
    biMesaPlateauM = 167,
};

/** One row of the catalogue: an id and one of its names. */
struct cBiomeName
{
    BiomeType m_Biome;
    const char* m_Name;
};

/** The 64 catalogue rows in ascending id order; ids with two names have two adjacent rows. */
const std::vector<cBiomeName>& BiomeCatalogue();

/** The biome that the text names (a number, or a catalogue name in any letter case), or NoBiome. */
BiomeType BiomeFromString(const std::string& a_Text);
