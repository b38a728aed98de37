#include "generating/BioGenTwoLevel.h"

#include <array>

namespace
{

constexpr int LargeCellSize = 1024;
constexpr int SmallCellSize = 128;

// The distortion amplitude in blocks, and the scales of its three octaves.
constexpr double DistortionAmplitude = -64;
constexpr float FineScale = 1.0f / 8;
constexpr float MiddleFromFine = 1.0f / 8;
constexpr float CoarseFromFine = 1.0f / 16;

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

/** The entry that a large cell's value and a small cell's value choose. */
const sBiomeEntry& EntryOf(int a_LargeValue, int a_SmallValue)
{
    const sBiomeGroup& group = BiomeGroupTable[(a_LargeValue / GroupValueDivisor) % GroupCount];
    return group.m_Entries[(a_SmallValue / EntryValueDivisor) % group.m_Count];
}

} // namespace

cBioGenTwoLevel::cBioGenTwoLevel(int a_Seed)
    : m_LargeCells(WrapAdd(a_Seed, 1001), WrapAdd(a_Seed, 1002), WrapAdd(a_Seed, 1003)),
      m_SmallCells(WrapAdd(a_Seed, 2001), WrapAdd(a_Seed, 2002), WrapAdd(a_Seed, 2003)),
      m_DistortX1(WrapAdd(a_Seed, 5001)), m_DistortX2(WrapAdd(a_Seed, 5002)),
      m_DistortX3(WrapAdd(a_Seed, 5003)), m_DistortZ1(WrapAdd(a_Seed, 5004)),
      m_DistortZ2(WrapAdd(a_Seed, 5005)), m_DistortZ3(WrapAdd(a_Seed, 5006))
{
}

void cBioGenTwoLevel::GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap)
{
    constexpr int Columns = ChunkWidth * ChunkWidth;
    int blockX[Columns];
    int blockZ[Columns];
    DistortedColumnPositions(
        a_ChunkX, a_ChunkZ,
        [this](const DistortionNodeBlocks& a_Xs, const DistortionNodeBlocks& a_Zs,
               DistortionNodeValues<int>& a_DistX, DistortionNodeValues<int>& a_DistZ)
        { DistortNodes(a_Xs, a_Zs, a_DistX, a_DistZ); },
        blockX, blockZ);
    int largeValues[Columns];
    int smallValues[Columns];
    int minDist1[Columns];
    int minDist2[Columns];
    m_LargeCells.GetValuesAt(blockX, blockZ, Columns, largeValues);
    m_SmallCells.GetValuesAt(blockX, blockZ, Columns, smallValues, minDist1, minDist2);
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
        // The distances are squared: the inner biome covers the part of the cell less than
        // about half as far from its own point as from the nearest other one.
        a_BiomeMap[column] = (minDist1[column] >= minDist2[column] / 4) ? entry->m_Outer : entry->m_Inner;
    }
}

void cBioGenTwoLevel::ReadSettings(cIniFile& a_IniFile)
{
    (void)a_IniFile;
    m_LargeCells.SetCellSize(LargeCellSize);
    m_SmallCells.SetCellSize(SmallCellSize);
}

void cBioGenTwoLevel::DistortCoords(int a_X, int a_Z, int& a_DistortedX, int& a_DistortedZ) const
{
    // X / 8 is rounded to float once; the coarser scales are exact power-of-two multiples of it.
    const float fineX = static_cast<float>(a_X) * FineScale;
    const float fineZ = static_cast<float>(a_Z) * FineScale;
    const float middleX = fineX * MiddleFromFine;
    const float middleZ = fineZ * MiddleFromFine;
    const float coarseX = fineX * CoarseFromFine;
    const float coarseZ = fineZ * CoarseFromFine;

    const double shiftX = static_cast<double>(m_DistortX1.CubicNoise2D(coarseX, coarseZ)) +
                          0.5 * m_DistortX2.CubicNoise2D(middleX, middleZ) +
                          0.08 * m_DistortX3.CubicNoise2D(fineX, fineZ);
    const double shiftZ = static_cast<double>(m_DistortZ1.CubicNoise2D(coarseX, coarseZ)) +
                          0.5 * m_DistortZ2.CubicNoise2D(middleX, middleZ) +
                          0.08 * m_DistortZ3.CubicNoise2D(fineX, fineZ);
    a_DistortedX = WrapSub(a_X, TruncToInt(shiftX * DistortionAmplitude));
    a_DistortedZ = WrapSub(a_Z, TruncToInt(shiftZ * DistortionAmplitude));
}

void cBioGenTwoLevel::DistortNodes(const DistortionNodeBlocks& a_Xs, const DistortionNodeBlocks& a_Zs,
                                   DistortionNodeValues<int>& a_DistortedX,
                                   DistortionNodeValues<int>& a_DistortedZ) const
{
    // The noise arguments of each axis, rounded as DistortCoords rounds them.
    constexpr int Nodes = DistortionNodesPerSide;
    float fineX[Nodes], middleX[Nodes], coarseX[Nodes];
    float fineZ[Nodes], middleZ[Nodes], coarseZ[Nodes];
    for (int k = 0; k < Nodes; k++)
    {
        fineX[k] = static_cast<float>(a_Xs[k]) * FineScale;
        middleX[k] = fineX[k] * MiddleFromFine;
        coarseX[k] = fineX[k] * CoarseFromFine;
        fineZ[k] = static_cast<float>(a_Zs[k]) * FineScale;
        middleZ[k] = fineZ[k] * MiddleFromFine;
        coarseZ[k] = fineZ[k] * CoarseFromFine;
    }
    const cNoiseGridAxes coarseTerm(coarseX, Nodes, coarseZ, Nodes);
    const cNoiseGridAxes middleTerm(middleX, Nodes, middleZ, Nodes);
    const cNoiseGridAxes fineTerm(fineX, Nodes, fineZ, Nodes);
    DistortionNodeValues<float> x1, x2, x3, z1, z2, z3;
    m_DistortX1.CubicNoise2DGrid(coarseTerm, x1.data());
    m_DistortX2.CubicNoise2DGrid(middleTerm, x2.data());
    m_DistortX3.CubicNoise2DGrid(fineTerm, x3.data());
    m_DistortZ1.CubicNoise2DGrid(coarseTerm, z1.data());
    m_DistortZ2.CubicNoise2DGrid(middleTerm, z2.data());
    m_DistortZ3.CubicNoise2DGrid(fineTerm, z3.data());
    for (int j = 0; j < Nodes; j++)
    {
        for (int i = 0; i < Nodes; i++)
        {
            const int node = i + Nodes * j;
            const double shiftX = static_cast<double>(x1[node]) + 0.5 * x2[node] + 0.08 * x3[node];
            const double shiftZ = static_cast<double>(z1[node]) + 0.5 * z2[node] + 0.08 * z3[node];
            a_DistortedX[node] = WrapSub(a_Xs[i], TruncToInt(shiftX * DistortionAmplitude));
            a_DistortedZ[node] = WrapSub(a_Zs[j], TruncToInt(shiftZ * DistortionAmplitude));
        }
    }
}

BiomeType cBioGenTwoLevel::BiomeOfCells(int a_LargeValue, int a_SmallValue, int a_MinDist1, int a_MinDist2)
{
    const sBiomeGroup& group = BiomeGroupTable[(a_LargeValue / GroupValueDivisor) % GroupCount];
    const sBiomeEntry& entry = group.m_Entries[(a_SmallValue / EntryValueDivisor) % group.m_Count];
    return (a_MinDist1 >= a_MinDist2 / 4) ? entry.m_Outer : entry.m_Inner;
}
