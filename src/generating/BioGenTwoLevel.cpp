#include "generating/BioGenTwoLevel.h"

#include "generating/DistortionGrid.h"
#include "noise/ExactModulo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace
{

constexpr int LargeCellSize = 1024;
constexpr int SmallCellSize = 128;

// The distortion amplitude in blocks, and the scales of its three octaves.
constexpr double DistortionAmplitude = -64;
constexpr float FineScale = 1.0f / 8;
constexpr float MiddleFromFine = 1.0f / 8;
constexpr float CoarseFromFine = 1.0f / 16;
constexpr sOctaveWeights DistortionWeights = {0.5, 0.08};

// Divisors that decorrelate the group and entry choice from the raw cell values.
constexpr int GroupValueDivisor = 7;
constexpr int EntryValueDivisor = 11;

/** One entry of a biome group: the biome near the small cell's border and the one near its point. */
struct sBiomeEntry
{
    BiomeType m_Outer;
    BiomeType m_Inner;
};

/** A group is a view of one of the shared entry lists. */
struct sBiomeGroup
{
    const sBiomeEntry* m_Entries;
    int m_Count;
};

constexpr sBiomeEntry OceanEntries[] = {
    {biOcean, biOcean},
    {biOcean, biOcean},
    {biOcean, biOcean},
    {biOcean, biOcean},
    {biOcean, biDeepOcean},
    {biOcean, biDeepOcean},
    {biDeepOcean, biDeepOcean},
    {biDeepOcean, biDeepOcean},
    {biDeepOcean, biDeepOcean},
    {biDeepOcean, biDeepOcean},
    {biMushroomIsland, biMushroomShore},
};

constexpr sBiomeEntry ColdEntries[] = {
    {biIcePlains, biIcePlains},
    {biIceMountains, biIceMountains},
    {biFrozenOcean, biFrozenRiver},
    {biColdTaiga, biColdTaiga},
    {biColdTaigaHills, biColdTaigaHills},
    {biColdTaigaM, biColdTaigaM},
    {biIcePlainsSpikes, biIcePlainsSpikes},
    {biExtremeHills, biExtremeHillsEdge},
    {biExtremeHillsPlus, biExtremeHillsEdge},
    {biExtremeHillsPlusM, biExtremeHillsPlusM},
};

constexpr sBiomeEntry TemperateEntries[] = {
    {biBirchForestHills, biBirchForest},
    {biBirchForest, biBirchForest},
    {biBirchForestHillsM, biBirchForestM},
    {biBirchForestM, biBirchForestM},
    {biForest, biForestHills},
    {biFlowerForest, biFlowerForest},
    {biRoofedForest, biForest},
    {biRoofedForest, biRoofedForest},
    {biRoofedForestM, biForest},
    {biPlains, biPlains},
    {biSunflowerPlains, biSunflowerPlains},
    {biSwampland, biSwampland},
    {biSwamplandM, biSwamplandM},
};

constexpr sBiomeEntry TaigaEntries[] = {
    {biTaiga, biTaiga},
    {biTaigaM, biTaigaM},
    {biMegaTaiga, biMegaTaiga},
    {biMegaSpruceTaiga, biMegaSpruceTaiga},
    {biMegaSpruceTaigaHills, biMegaSpruceTaiga},
};

constexpr sBiomeEntry DesertEntries[] = {
    {biDesertHills, biDesert},     {biDesert, biDesert},   {biDesertM, biDesertM},
    {biSavannaPlateau, biSavanna}, {biSavanna, biSavanna}, {biSavannaM, biSavannaM},
};

constexpr sBiomeEntry MesaEntries[] = {
    {biMesaPlateau, biMesa},       {biMesaPlateauF, biMesa},   {biMesaPlateauFM, biMesa},
    {biMesaPlateauM, biMesa},      {biMesaBryce, biMesaBryce}, {biSavanna, biSavanna},
    {biSavannaPlateau, biSavanna},
};

constexpr sBiomeEntry JungleEntries[] = {
    {biJungleHills, biJungle},
    {biJungle, biJungleEdge},
    {biJungleM, biJungleEdgeM},
};

template <size_t N>
constexpr sBiomeGroup Group(const sBiomeEntry (&a_Entries)[N])
{
    return {a_Entries, static_cast<int>(N)};
}

// Most lists appear twice, so that they are twice as likely as the mesa and jungle lists.
constexpr int GroupCount = 12;
constexpr std::array<sBiomeGroup, GroupCount> BiomeGroupTable = {
    Group(OceanEntries),     Group(OceanEntries),     Group(ColdEntries),  Group(ColdEntries),
    Group(TemperateEntries), Group(TemperateEntries), Group(TaigaEntries), Group(TaigaEntries),
    Group(DesertEntries),    Group(DesertEntries),    Group(MesaEntries),  Group(JungleEntries),
};

template <std::size_t... tGroups>
std::array<cExactModulo, GroupCount> MakeEntryCountModuli(std::index_sequence<tGroups...>)
{
    return {cExactModulo(static_cast<std::uint32_t>(BiomeGroupTable[tGroups].m_Count))...};
}

/** The remainders by the groups' entry counts, without a division per column. */
const std::array<cExactModulo, GroupCount>& EntryCountModuli()
{
    static const std::array<cExactModulo, GroupCount> moduli =
        MakeEntryCountModuli(std::make_index_sequence<GroupCount>());
    return moduli;
}

/** The entry that a large cell's value and a small cell's value choose. */
const sBiomeEntry& EntryOf(int a_LargeValue, int a_SmallValue)
{
    // Cell values are not negative, so the unsigned remainders are the truncating ones.
    const int group = (a_LargeValue / GroupValueDivisor) % GroupCount;
    const std::uint32_t entry =
        EntryCountModuli()[group](static_cast<std::uint32_t>(a_SmallValue / EntryValueDivisor));
    return BiomeGroupTable[group].m_Entries[entry];
}

/** The entry's biome for a column with the two smallest squared distances to small-cell points. */
BiomeType EdgeOrInnerBiome(const sBiomeEntry& a_Entry, int a_MinDist1, int a_MinDist2)
{
    // The distances are squared: the inner biome covers the part of the cell less than about half
    // as far from its own point as from the nearest other one.
    return (a_MinDist1 >= a_MinDist2 / 4) ? a_Entry.m_Outer : a_Entry.m_Inner;
}

} // namespace

cBioGenTwoLevel::cBioGenTwoLevel(int a_Seed)
    : m_LargeCells(WrapAdd(a_Seed, 1001), WrapAdd(a_Seed, 1002), WrapAdd(a_Seed, 1003)),
      m_SmallCells(WrapAdd(a_Seed, 2001), WrapAdd(a_Seed, 2002), WrapAdd(a_Seed, 2003)),
      m_Distortion(cFineFirstArgs(FineScale, MiddleFromFine, CoarseFromFine),
                   cOctaveNoise2D(WrapAdd(a_Seed, 5001), WrapAdd(a_Seed, 5002), WrapAdd(a_Seed, 5003)),
                   cOctaveNoise2D(WrapAdd(a_Seed, 5004), WrapAdd(a_Seed, 5005), WrapAdd(a_Seed, 5006)),
                   DistortionWeights, DistortionAmplitude)
{
}

void cBioGenTwoLevel::GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap)
{
    constexpr int Columns = ChunkWidth * ChunkWidth;
    const sChunkPositions positions = DistortedColumnPositions(a_ChunkX, a_ChunkZ, m_Distortion);
    int largeValues[Columns];
    int smallValues[Columns];
    int minDist1[Columns];
    int minDist2[Columns];
    m_LargeCells.GetValuesAt(positions.m_X, positions.m_Z, Columns, largeValues);
    m_SmallCells.GetValuesAt(positions.m_X, positions.m_Z, Columns, smallValues, minDist1, minDist2);
    // Neighbouring columns mostly share both cells, and the entry of a cell pair costs a division.
    int lastLarge = largeValues[0];
    int lastSmall = smallValues[0];
    const sBiomeEntry* entry = &EntryOf(lastLarge, lastSmall);
    for (int column = 0; column < Columns; column++)
    {
        if ((largeValues[column] != lastLarge) || (smallValues[column] != lastSmall))
        {
            lastLarge = largeValues[column];
            lastSmall = smallValues[column];
            entry = &EntryOf(lastLarge, lastSmall);
        }
        a_BiomeMap[column] = EdgeOrInnerBiome(*entry, minDist1[column], minDist2[column]);
    }
}

void cBioGenTwoLevel::ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings)
{
    (void)a_IniFile;
    (void)a_Warnings;
    m_LargeCells.SetCellSize(LargeCellSize);
    m_SmallCells.SetCellSize(SmallCellSize);
}

BiomeIdSet cBioGenTwoLevel::PossibleBiomes() const
{
    BiomeIdSet biomes;
    for (const sBiomeGroup& group : BiomeGroupTable)
    {
        for (int k = 0; k < group.m_Count; k++)
        {
            biomes.set(static_cast<std::size_t>(group.m_Entries[k].m_Outer));
            biomes.set(static_cast<std::size_t>(group.m_Entries[k].m_Inner));
        }
    }
    return biomes;
}

BiomeType cBioGenTwoLevel::BiomeOfCells(int a_LargeValue, int a_SmallValue, int a_MinDist1, int a_MinDist2)
{
    return EdgeOrInnerBiome(EntryOf(a_LargeValue, a_SmallValue), a_MinDist1, a_MinDist2);
}

void cBioGenTwoLevel::BiomesOfCells(const int* a_LargeValues, const int* a_SmallValues, const int* a_MinDist1,
                                    const int* a_MinDist2, int a_Count, BiomeType* a_Biomes)
{
    // Grid columns a few blocks apart or more seldom share both cells: remembering the last pair
    // would not pay here.
    for (int k = 0; k < a_Count; k++)
    {
        a_Biomes[k] = BiomeOfCells(a_LargeValues[k], a_SmallValues[k], a_MinDist1[k], a_MinDist2[k]);
    }
}
