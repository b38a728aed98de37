#include "generating/BioGenDistortedVoronoi.h"

#include "generating/BoundedSetting.h"
#include "generating/DistortionGrid.h"
#include "support/IniFile.h"

namespace
{
constexpr int DefaultCellSize = 96;

// The third noise coordinate picks six unrelated slices of the one 3-D noise.
constexpr float SliceX1 = 1000.0f;
constexpr float SliceX2 = 2000.0f;
constexpr float SliceX3 = 3000.0f;
constexpr float SliceZ1 = 4000.0f;
constexpr float SliceZ2 = 5000.0f;
constexpr float SliceZ3 = 6000.0f;

// The fine octave weighs a little less than a tenth.
constexpr sOctaveWeights DistortionWeights = {0.5, 0.08};
} // namespace

cBioGenDistortedVoronoi::cBioGenDistortedVoronoi(int a_Seed)
    // Until the settings are read the cell size is 0, and so is the distortion's amplitude.
    : m_Distortion(cFloatQuotientArgs(0), cOctaveNoiseSlices(cValueNoise(a_Seed), SliceX1, SliceX2, SliceX3),
                   cOctaveNoiseSlices(cValueNoise(a_Seed), SliceZ1, SliceZ2, SliceZ3), DistortionWeights,
                   -0.0),
      m_CellGrid(WrapAdd(a_Seed, 1), WrapAdd(a_Seed, 2), WrapAdd(a_Seed, 3))
{
}

void cBioGenDistortedVoronoi::GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap)
{
    constexpr int Columns = ChunkWidth * ChunkWidth;
    const sChunkPositions positions = DistortedColumnPositions(a_ChunkX, a_ChunkZ, m_Distortion);
    int values[Columns];
    m_CellGrid.GetValuesAt(positions.m_X, positions.m_Z, Columns, values);
    FillBiomesForCellValues(values, a_BiomeMap);
}

void cBioGenDistortedVoronoi::ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings)
{
    const int cellSize = ReadBoundedInt(a_IniFile, a_Warnings, "DistortedVoronoiCellSize", DefaultCellSize, 1,
                                        cVoronoiCellGrid::MaxCellSize);
    m_CellGrid.SetCellSize(cellSize);
    // The distortion reaches half a cell either way.
    m_Distortion.Rescale(cFloatQuotientArgs(cellSize), -0.5 * cellSize);
    ParseBiomeList(a_IniFile.GetOrSetString("Generator", "DistortedVoronoiBiomes", ""), a_Warnings);
}
