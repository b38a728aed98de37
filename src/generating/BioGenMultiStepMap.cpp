#include "generating/BioGenMultiStepMap.h"

#include "generating/BoundedSetting.h"
#include "generating/ChunkNodes.h"
#include "generating/DistortionGrid.h"
#include "generating/MultiStepMapShared.h"
#include "generating/NearestCellSearch.h"
#include "noise/ExactModulo.h"
#include "noise/NearestPointSearch.h"
#include "support/IniFile.h"

#include <algorithm>
#include <array>
#include <climits>

namespace
{

using MultiStepClimate::ClimateLevel;
using MultiStepClimate::ClimateLevelsPerTableStep;
using MultiStepClimate::FreezingTemperature;
using MultiStepClimate::LandBiomeTable;
using MultiStepClimate::LandBiomeTableWidth;

// Half the ocean cell size scales the distortion, so it must stay at least 1; 16 * size * size,
// the distance a nearest-cell search starts from, must fit in an int.
constexpr int MinOceanCellSize = 2;
constexpr int MaxOceanCellSize = 8191;

// Hash inputs of the ocean cells: the noise seed is spread by 57^3 as in the 3-D lattice hash.
constexpr int CellHashSeedFactor = 185193;
constexpr int LandHashOffset = 57000;

// A cell is land when its hash, divided by 11, falls into the lowest 91 of 256 buckets.
constexpr int LandKindBuckets = 256;
constexpr int MaxLandBucket = 90;

// Mushroom island thresholds are this fraction of m_MushroomIslandSize * cs * cs.
constexpr int IslandRadiusDivisor = 1024;
constexpr int ShoreRadiusDivisor = 2048;

// With fewer land columns than this, the river noise is evaluated per column instead of as grids.
constexpr int MinLandColumnsForRiverGrid = 12;

// The climate grid of a chunk: one element more than the chunk along each axis.
constexpr int ClimateGridWidth = ChunkWidth + 1;

constexpr int OceanCellIndex(int a_I, int a_J)
{
    return 9 * a_I + a_J;
}

constexpr int ClimateIndex(int a_X, int a_Z)
{
    return ClimateGridWidth * a_Z + a_X;
}

/** The kind a column takes from its nearest cell at squared distance a_Distance: mushroom cells
give island, shore or ocean by distance. */
BiomeType KindAtDistance(BiomeType a_Kind, std::uint64_t a_Distance, std::uint64_t a_IslandLimit,
                         std::uint64_t a_ShoreLimit)
{
    if (a_Kind != biMushroomIsland)
    {
        return a_Kind;
    }
    if (a_Distance > a_IslandLimit)
    {
        return biOcean;
    }
    return (a_Distance > a_ShoreLimit) ? biMushroomShore : biMushroomIsland;
}

/** The seed of the world's noise number a_Number, 1 .. 6. */
int NoiseSeed(int a_WorldSeed, int a_Number)
{
    return WrapAdd(a_WorldSeed, 1000 * a_Number);
}

/** Three noises by their numbers, coarsest octave first. */
cOctaveNoise2D Octaves(int a_WorldSeed, int a_Main, int a_Middle, int a_Fine)
{
    return cOctaveNoise2D(NoiseSeed(a_WorldSeed, a_Main), NoiseSeed(a_WorldSeed, a_Middle),
                          NoiseSeed(a_WorldSeed, a_Fine));
}

/** A cell hash seed: the noise seed spread as in the 3-D lattice hash. */
int CellHashSeed(int a_NoiseSeed)
{
    return WrapMul(a_NoiseSeed, CellHashSeedFactor);
}

} // namespace

cBioGenMultiStepMap::cBioGenMultiStepMap(int a_Seed)
    : m_OceanDistortion(OceanDistortionArgs(m_OceanCellSize), Octaves(a_Seed, 3, 2, 1),
                        Octaves(a_Seed, 6, 5, 4), MultiStepOctaveWeights,
                        OceanDistortionAmplitude(m_OceanCellSize)),
      m_RiverNoise(Octaves(a_Seed, 1, 3, 5), MultiStepOctaveWeights),
      m_TemperatureNoise(Octaves(a_Seed, 1, 2, 3), MultiStepOctaveWeights),
      m_HumidityNoise(Octaves(a_Seed, 4, 5, 6), MultiStepOctaveWeights),
      m_CellPointSeedX(CellHashSeed(NoiseSeed(a_Seed, 2))),
      m_CellPointSeedZ(CellHashSeed(NoiseSeed(a_Seed, 4))),
      m_CellKindSeed(WrapAdd(CellHashSeed(NoiseSeed(a_Seed, 6)), LandHashOffset)),
      m_RiverArgs(ColumnNoiseArgs(m_RiverCellSize)), m_ClimateArgs(ColumnNoiseArgs(m_LandBiomeSize))
{
}

void cBioGenMultiStepMap::GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap)
{
    MarkOceanLandAndMushroom(a_ChunkX, a_ChunkZ, a_BiomeMap);
    CarveRivers(a_ChunkX, a_ChunkZ, a_BiomeMap);
    IntGrid17 temperature{};
    IntGrid17 humidity{};
    ComputeClimate(a_ChunkX, a_ChunkZ, temperature, humidity);
    FreezeWater(temperature, a_BiomeMap);
    FillLandBiomes(temperature, humidity, a_BiomeMap);
}

void cBioGenMultiStepMap::ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings)
{
    ForgetGridOceanCells();
    m_OceanCellSize = ReadBoundedInt(a_IniFile, a_Warnings, "MultiStepMapOceanCellSize", m_OceanCellSize,
                                     MinOceanCellSize, MaxOceanCellSize);

    // The island area m_MushroomIslandSize * cs * cs must fit in an int.
    const int cellArea = m_OceanCellSize * m_OceanCellSize;
    m_MushroomIslandSize = ReadBoundedInt(a_IniFile, a_Warnings, "MultiStepMapMushroomIslandSize",
                                          m_MushroomIslandSize, 0, INT_MAX / cellArea);

    m_RiverCellSize = ReadBoundedInt(a_IniFile, a_Warnings, "MultiStepMapRiverCellSize", m_RiverCellSize, 1);
    m_RiverWidth = a_IniFile.GetOrSetFloat("Generator", "MultiStepMapRiverWidth", m_RiverWidth);

    // An integer in the file, although the scale is used as a float.
    m_LandBiomeSize = static_cast<float>(ReadBoundedInt(a_IniFile, a_Warnings, "MultiStepMapLandBiomeSize",
                                                        static_cast<int>(m_LandBiomeSize), 1));

    m_OceanDistortion.Rescale(OceanDistortionArgs(m_OceanCellSize),
                              OceanDistortionAmplitude(m_OceanCellSize));
    m_RiverArgs = ColumnNoiseArgs(m_RiverCellSize);
    m_ClimateArgs = ColumnNoiseArgs(m_LandBiomeSize);
}

BiomeIdSet cBioGenMultiStepMap::PossibleBiomes() const
{
    BiomeIdSet biomes;
    for (const BiomeType biome : {biOcean, biFrozenOcean, biMushroomIsland, biMushroomShore, biPlains})
    {
        biomes.set(static_cast<std::size_t>(biome));
    }
    for (const BiomeType biome : LandBiomeTable)
    {
        biomes.set(static_cast<std::size_t>(biome));
    }
    // The band 0 < noise < width is empty for a width of 0 or less, and for NaN.
    if (m_RiverWidth > 0)
    {
        biomes.set(static_cast<std::size_t>(biRiver));
        biomes.set(static_cast<std::size_t>(biFrozenRiver));
    }
    return biomes;
}

void cBioGenMultiStepMap::MarkOceanLandAndMushroom(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) const
{
    IntGrid17 distortedX{};
    IntGrid17 distortedZ{};
    FillDistortionGridsFromNodes(a_ChunkX, a_ChunkZ, distortedX, distortedZ, m_OceanDistortion);

    sOceanCells cells;
    ComputeOceanCells(BlockCoord(a_ChunkX, 0) / m_OceanCellSize, BlockCoord(a_ChunkZ, 0) / m_OceanCellSize,
                      cells);
    MarkMushroomIslands(cells);
    NearestCellBiomes(cells, distortedX, distortedZ, a_BiomeMap);
}

void cBioGenMultiStepMap::MarkMushroomIslands(sOceanCells& a_Cells)
{
    // Marking in place keeps two marked cells from touching.
    for (int i = 1; i < sOceanCells::Span - 1; i++)
    {
        for (int j = 1; j < sOceanCells::Span - 1; j++)
        {
            bool isWideOcean = true;
            for (int di = -1; di <= 1; di++)
            {
                for (int dj = -1; dj <= 1; dj++)
                {
                    isWideOcean = isWideOcean && (a_Cells.m_Kind[OceanCellIndex(i + di, j + dj)] == biOcean);
                }
            }
            if (isWideOcean)
            {
                a_Cells.m_Kind[OceanCellIndex(i, j)] = biMushroomIsland;
            }
        }
    }
}

BiomeType cBioGenMultiStepMap::NearestCellBiome(const sOceanCells& a_Cells, int a_X, int a_Z)
{
    // No point nearer than the start leaves Plains.
    const sNearestOceanCell nearest = FindNearestOceanCell<sOceanCells::Span>(
        a_X, a_Z, a_Cells.m_CellX, a_Cells.m_CellZ, a_Cells.m_CellSize, a_Cells.m_SearchStart,
        [&a_Cells](int a_I, int a_J, int& a_PointX, int& a_PointZ)
        {
            a_PointX = a_Cells.m_PointX[OceanCellIndex(a_I, a_J)];
            a_PointZ = a_Cells.m_PointZ[OceanCellIndex(a_I, a_J)];
        });
    if (nearest.m_Cell < 0)
    {
        return biPlains;
    }
    return OceanCellBiome(a_Cells, a_Cells.m_Kind[nearest.m_Cell], nearest.m_Distance);
}

BiomeType cBioGenMultiStepMap::OceanCellBiome(const sOceanCells& a_Cells, BiomeType a_Kind,
                                              std::uint64_t a_Distance)
{
    return KindAtDistance(a_Kind, a_Distance, a_Cells.m_IslandLimit, a_Cells.m_ShoreLimit);
}

namespace
{

/** The biomes of a_Count positions that share one window of ocean cells: the inner cells in search
order, narrowed to those that can be nearest at some position, then each position's nearest among
them (the first in order on equal distances). a_PositionAt(k, x, z) gives position k. */
template <typename tCells, typename tPositionAt>
void NearestCellBiomesOf(const tCells& a_Cells, int a_Count, tPositionAt&& a_PositionAt, BiomeType* a_Biomes)
{
    constexpr int Span = tCells::Span;
    constexpr int Inner = Span - 2;
    constexpr int CandidateCount = Inner * Inner;
    int pointsX[CandidateCount];
    int pointsZ[CandidateCount];
    for (int i = 0; i < Inner; i++)
    {
        for (int j = 0; j < Inner; j++)
        {
            pointsX[Inner * i + j] = a_Cells.m_PointX[OceanCellIndex(i + 1, j + 1)];
            pointsZ[Inner * i + j] = a_Cells.m_PointZ[OceanCellIndex(i + 1, j + 1)];
        }
    }
    int firstX = 0;
    int firstZ = 0;
    a_PositionAt(0, firstX, firstZ);
    cPositionBox box(firstX, firstZ);
    for (int k = 0; k < a_Count; k++)
    {
        int x = 0;
        int z = 0;
        a_PositionAt(k, x, z);
        box.Add(x, z);
    }
    int kept[CandidateCount];
    const int keptCount =
        SelectCandidates(box, pointsX, pointsZ, CandidateCount, 1, a_Cells.m_SearchStart, kept);
    int keptX[CandidateCount];
    int keptZ[CandidateCount];
    BiomeType keptKind[CandidateCount];
    for (int c = 0; c < keptCount; c++)
    {
        keptX[c] = pointsX[kept[c]];
        keptZ[c] = pointsZ[kept[c]];
        keptKind[c] = a_Cells.m_Kind[OceanCellIndex(kept[c] / Inner + 1, kept[c] % Inner + 1)];
    }

    for (int k = 0; k < a_Count; k++)
    {
        int x = 0;
        int z = 0;
        a_PositionAt(k, x, z);
        std::uint64_t best = a_Cells.m_SearchStart;
        int nearest = -1;
        for (int c = 0; c < keptCount; c++)
        {
            const std::uint64_t distance = ExactSquaredDistance(keptX[c], keptZ[c], x, z);
            if (distance < best)
            {
                best = distance;
                nearest = c;
            }
        }
        a_Biomes[k] = (nearest < 0) ? biPlains
                                    : KindAtDistance(keptKind[nearest], best, a_Cells.m_IslandLimit,
                                                     a_Cells.m_ShoreLimit);
    }
}

} // namespace

void cBioGenMultiStepMap::NearestCellBiomes(const sOceanCells& a_Cells, const IntGrid17& a_DistortedX,
                                            const IntGrid17& a_DistortedZ, BiomeMap& a_BiomeMap)
{
    NearestCellBiomesOf(
        a_Cells, ChunkWidth * ChunkWidth,
        [&](int a_Column, int& a_X, int& a_Z)
        {
            const int index = DistortionGridIndex(a_Column % ChunkWidth, a_Column / ChunkWidth);
            a_X = a_DistortedX[index];
            a_Z = a_DistortedZ[index];
        },
        a_BiomeMap.data());
}

void cBioGenMultiStepMap::NearestCellBiomesAt(const sOceanCells& a_Cells, const int* a_Xs, const int* a_Zs,
                                              int a_Count, BiomeType* a_Biomes)
{
    NearestCellBiomesOf(
        a_Cells, a_Count,
        [&](int a_K, int& a_X, int& a_Z)
        {
            a_X = a_Xs[a_K];
            a_Z = a_Zs[a_K];
        },
        a_Biomes);
}

void cBioGenMultiStepMap::SetOceanWindow(int a_CellX, int a_CellZ, sOceanCells& a_Cells) const
{
    const int cellSize = m_OceanCellSize;
    // The settings are clamped so that these products fit; they wrap as all cell arithmetic does.
    const int islandArea = WrapMul(WrapMul(m_MushroomIslandSize, cellSize), cellSize);
    a_Cells.m_IslandLimit = static_cast<std::uint64_t>(islandArea / IslandRadiusDivisor);
    a_Cells.m_ShoreLimit = static_cast<std::uint64_t>(islandArea / ShoreRadiusDivisor);
    a_Cells.m_SearchStart = static_cast<std::uint64_t>(WrapMul(WrapMul(16, cellSize), cellSize));
    a_Cells.m_CellX = a_CellX;
    a_Cells.m_CellZ = a_CellZ;
    a_Cells.m_CellSize = cellSize;
}

void cBioGenMultiStepMap::ComputeOceanCells(int a_CellX, int a_CellZ, sOceanCells& a_Cells) const
{
    SetOceanWindow(a_CellX, a_CellZ, a_Cells);
    // Row i of the window, its cells along Z, lies at OceanCellIndex(i, 0) onwards.
    constexpr int Reach = sOceanCells::Span / 2;
    int cellZs[sOceanCells::Span];
    for (int j = 0; j < sOceanCells::Span; j++)
    {
        cellZs[j] = WrapAdd(a_CellZ, j - Reach);
    }
    for (int i = 0; i < sOceanCells::Span; i++)
    {
        const int row = OceanCellIndex(i, 0);
        ComputeOceanCellRow(WrapAdd(a_CellX, i - Reach), cellZs, sOceanCells::Span, &a_Cells.m_PointX[row],
                            &a_Cells.m_PointZ[row], &a_Cells.m_Kind[row]);
    }
}

void cBioGenMultiStepMap::CarveRivers(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) const
{
    const int landColumns = static_cast<int>(std::count(a_BiomeMap.begin(), a_BiomeMap.end(), NoBiome));
    if (landColumns == 0)
    {
        return;
    }
    int blockX[ChunkWidth];
    int blockZ[ChunkWidth];
    for (int k = 0; k < ChunkWidth; k++)
    {
        blockX[k] = BlockCoord(a_ChunkX, k);
        blockZ[k] = BlockCoord(a_ChunkZ, k);
    }
    if (landColumns < MinLandColumnsForRiverGrid)
    {
        for (int column = 0; column < ChunkWidth * ChunkWidth; column++)
        {
            if ((a_BiomeMap[column] == NoBiome) &&
                IsRiver(m_RiverNoise.At(m_RiverArgs(blockX[column % ChunkWidth]),
                                        m_RiverArgs(blockZ[column / ChunkWidth]))))
            {
                a_BiomeMap[column] = biRiver;
            }
        }
        return;
    }

    // The grids give each column exactly the per-column noise; ocean columns just do not use theirs.
    double noise[ChunkWidth * ChunkWidth];
    m_RiverNoise.Grid(cOctaveGridAxes(m_RiverArgs, blockX, ChunkWidth, blockZ, ChunkWidth), noise);
    for (int column = 0; column < ChunkWidth * ChunkWidth; column++)
    {
        if ((a_BiomeMap[column] == NoBiome) && IsRiver(noise[column]))
        {
            a_BiomeMap[column] = biRiver;
        }
    }
}

void cBioGenMultiStepMap::ComputeClimate(int a_ChunkX, int a_ChunkZ, IntGrid17& a_Temperature,
                                         IntGrid17& a_Humidity) const
{
    DoubleGrid17 temperature{};
    DoubleGrid17 humidity{};
    constexpr int Nodes = ChunkNodesPerSide<ClimateNodeSpacing>;
    const std::array<int, Nodes> blockX = ChunkNodeCoords<ClimateNodeSpacing>(a_ChunkX);
    const std::array<int, Nodes> blockZ = ChunkNodeCoords<ClimateNodeSpacing>(a_ChunkZ);
    const cOctaveGridAxes axes(m_ClimateArgs, blockX.data(), Nodes, blockZ.data(), Nodes);
    double nodeTemperature[Nodes * Nodes];
    double nodeHumidity[Nodes * Nodes];
    m_TemperatureNoise.Grid(axes, nodeTemperature);
    m_HumidityNoise.Grid(axes, nodeHumidity);
    PlaceChunkNodes<ClimateNodeSpacing>(nodeTemperature, ClimateIndex, temperature);
    PlaceChunkNodes<ClimateNodeSpacing>(nodeHumidity, ClimateIndex, humidity);
    InterpolateGridDouble(temperature);
    InterpolateGridDouble(humidity);
    for (size_t k = 0; k < temperature.size(); k++)
    {
        a_Temperature[k] = ClimateLevel(temperature[k]);
        a_Humidity[k] = ClimateLevel(humidity[k]);
    }
}

void cBioGenMultiStepMap::FreezeWater(const IntGrid17& a_Temperature, BiomeMap& a_BiomeMap) const
{
    for (int z = 0; z < ChunkWidth; z++)
    {
        for (int x = 0; x < ChunkWidth; x++)
        {
            if (a_Temperature[ClimateIndex(x, z)] > FreezingTemperature)
            {
                continue;
            }
            BiomeType& biome = a_BiomeMap[x + ChunkWidth * z];
            if (biome == biOcean)
            {
                biome = biFrozenOcean;
            }
            else if (biome == biRiver)
            {
                biome = biFrozenRiver;
            }
        }
    }
}

void cBioGenMultiStepMap::FillLandBiomes(const IntGrid17& a_Temperature, const IntGrid17& a_Humidity,
                                         BiomeMap& a_BiomeMap) const
{
    for (int z = 0; z < ChunkWidth; z++)
    {
        for (int x = 0; x < ChunkWidth; x++)
        {
            BiomeType& biome = a_BiomeMap[x + ChunkWidth * z];
            if (biome != NoBiome)
            {
                continue;
            }
            const int row = a_Humidity[ClimateIndex(x, z)] / ClimateLevelsPerTableStep;
            const int column = a_Temperature[ClimateIndex(x, z)] / ClimateLevelsPerTableStep;
            biome = LandBiomeTable[LandBiomeTableWidth * row + column];
        }
    }
}

void cBioGenMultiStepMap::ComputeOceanCell(int a_CellX, int a_CellZ, int& a_PointX, int& a_PointZ,
                                           BiomeType& a_Kind) const
{
    // One cell of ComputeOceanCells, for callers that gather the cells of many windows.
    ComputeOceanCellRow(a_CellX, &a_CellZ, 1, &a_PointX, &a_PointZ, &a_Kind);
}

void cBioGenMultiStepMap::ComputeOceanCellRow(int a_CellX, const int* a_CellZs, int a_Count, int* a_PointX,
                                              int* a_PointZ, BiomeType* a_Kind) const
{
    // The coefficients spread neighbouring cells over unrelated hash inputs. The terms of X are
    // hoisted, and the jitters' remainders by the cell size multiplied out (the hashes shifted by 3
    // are never negative).
    const int cellSize = m_OceanCellSize;
    const cExactModulo jitter(static_cast<std::uint32_t>(cellSize));
    const int termX = WrapAdd(m_CellPointSeedX, WrapMul(a_CellX, 913));
    const int termZ = WrapAdd(m_CellPointSeedZ, WrapMul(a_CellX, 1825));
    const int termKind = WrapAdd(m_CellKindSeed, WrapMul(a_CellX, 58));
    const int pointX = WrapMul(a_CellX, cellSize);
    for (int k = 0; k < a_Count; k++)
    {
        const int cellZ = a_CellZs[k];
        const int hashX = cValueNoise::HashInt(WrapAdd(termX, WrapMul(cellZ, 5073)));
        const int hashZ = cValueNoise::HashInt(WrapAdd(termZ, WrapMul(cellZ, 2337)));
        const int hashKind = cValueNoise::HashInt(WrapAdd(termKind, WrapMul(cellZ, 3192)));
        a_PointX[k] = WrapAdd(pointX, static_cast<int>(jitter(static_cast<std::uint32_t>(hashX >> 3))));
        a_PointZ[k] = WrapAdd(WrapMul(cellZ, cellSize),
                              static_cast<int>(jitter(static_cast<std::uint32_t>(hashZ >> 3))));
        a_Kind[k] = ((hashKind / 11) % LandKindBuckets <= MaxLandBucket) ? NoBiome : biOcean;
    }
}
