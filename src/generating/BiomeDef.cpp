/*
 * Turns the text of a biome setting into an id, trying a number first and then the catalogue's
 * names. Numbers are checked against fixed ranges and names against the rows, so some ids can be
 * reached by number alone. Both ways end in NoBiome when nothing fits. The catalogue is one shared
 * table, constant once built.
 */
#include "generating/BiomeDef.h"

#include "support/StringUtils.h"

namespace
{

// The numeric ranges that a biome number in the configuration may name; ids inside them
// without a catalogue row are still accepted.
constexpr int FirstPlainBiome = 1;
constexpr int LastPlainBiome = 39;
constexpr int FirstVariantBiome = 129;
constexpr int LastVariantBiome = 167;

// Zero is outside both ranges, so BiomeFromString has to handle Ocean itself. Negative numbers and
// the gap from 40 to 128 are refused, while 135 passes although no enumerator has that value.
bool IsAcceptedBiomeNumber(int a_Number)
{
    return ((a_Number >= FirstPlainBiome) && (a_Number <= LastPlainBiome)) ||
           ((a_Number >= FirstVariantBiome) && (a_Number <= LastVariantBiome));
}

} // namespace

const std::vector<cBiomeName>& BiomeCatalogue()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<cBiomeName> Catalogue = {
        {biOcean, "Ocean"},
        {biPlains, "Plains"},
        {biDesert, "Desert"},
        {biExtremeHills, "ExtremeHills"},
        {biForest, "Forest"},
        {biTaiga, "Taiga"},
        {biSwampland, "Swampland"},
        {biRiver, "River"},
        {biHell, "Hell"},
        {biHell, "Nether"},
        {biSky, "Sky"},
        {biSky, "End"},
        {biFrozenOcean, "FrozenOcean"},
        {biFrozenRiver, "FrozenRiver"},
        {biIcePlains, "IcePlains"},
        {biIcePlains, "Tundra"},
        {biIceMountains, "IceMountains"},
        {biMushroomIsland, "MushroomIsland"},
        {biMushroomShore, "MushroomShore"},
        {biBeach, "Beach"},
        {biDesertHills, "DesertHills"},
        {biForestHills, "ForestHills"},
        {biTaigaHills, "TaigaHills"},
        {biExtremeHillsEdge, "ExtremeHillsEdge"},
        {biJungle, "Jungle"},
        {biJungleHills, "JungleHills"},
        {biJungleEdge, "JungleEdge"},
        {biDeepOcean, "DeepOcean"},
        {biStoneBeach, "StoneBeach"},
        {biColdBeach, "ColdBeach"},
        {biBirchForest, "BirchForest"},
        {biBirchForestHills, "BirchForestHills"},
        {biRoofedForest, "RoofedForest"},
        {biColdTaiga, "ColdTaiga"},
        {biColdTaigaHills, "ColdTaigaHills"},
        {biMegaTaiga, "MegaTaiga"},
        {biMegaTaigaHills, "MegaTaigaHills"},
        {biExtremeHillsPlus, "ExtremeHillsPlus"},
        {biSavanna, "Savanna"},
        {biSavannaPlateau, "SavannaPlateau"},
        {biMesa, "Mesa"},
        {biMesaPlateauF, "MesaPlateauF"},
        {biMesaPlateau, "MesaPlateau"},
        {biSunflowerPlains, "SunflowerPlains"},
        {biDesertM, "DesertM"},
        {biExtremeHillsM, "ExtremeHillsM"},
        {biFlowerForest, "FlowerForest"},
        {biTaigaM, "TaigaM"},
        {biSwamplandM, "SwamplandM"},
        {biIcePlainsSpikes, "IcePlainsSpikes"},
        {biJungleM, "JungleM"},
        {biJungleEdgeM, "JungleEdgeM"},
        {biBirchForestM, "BirchForestM"},
        {biBirchForestHillsM, "BirchForestHillsM"},
        {biRoofedForestM, "RoofedForestM"},
        {biColdTaigaM, "ColdTaigaM"},
        {biMegaSpruceTaiga, "MegaSpruceTaiga"},
        {biMegaSpruceTaigaHills, "MegaSpruceTaigaHills"},
        {biExtremeHillsPlusM, "ExtremeHillsPlusM"},
        {biSavannaM, "SavannaM"},
        {biSavannaPlateauM, "SavannaPlateauM"},
        {biMesaBryce, "MesaBryce"},
        {biMesaPlateauFM, "MesaPlateauFM"},
        {biMesaPlateauM, "MesaPlateauM"},
    };
    return Catalogue;
}

BiomeType BiomeFromString(const std::string& a_Text)
{
    // A leading number wins over any name; only the exact text "0" stands for Ocean, since
    // every text that does not begin with a number also converts to 0.
    const int number = StringToInt(a_Text);
    if (number != 0)
    {
        // BiomeType has int as its fixed underlying type, so the cast is well defined even for an
        // id without an enumerator, such as 135. A refused number such as 40 ends here and is not
        // tried as a name.
        return IsAcceptedBiomeNumber(number) ? static_cast<BiomeType>(number) : NoBiome;
    }
    // A text such as "00" also converts to 0 but is not this exact text, so it goes on to the
    // names and ends as NoBiome.
    if (a_Text == "0")
    {
        return biOcean;
    }
    for (const cBiomeName& row : BiomeCatalogue())
    {
        // Both names of an id lead to it: "nether" and "HELL" each give biHell.
        if (CompareIgnoringCase(a_Text, row.m_Name) == 0)
        {
            return row.m_Biome;
        }
    }
    return NoBiome;
}
