/*
 * Fills a chunk's biome map by looking up the cell value at each column's undistorted block
 * position and turning the values into listed biomes. ReadSettings supplies both the cell size and
 * the biome list, so it has to run before generation.
 */
#include "generating/BioGenVoronoi.h"

#include "generating/BoundedSetting.h"
#include "generating/ChunkCoords.h"
#include "support/IniFile.h"

namespace
{
constexpr int DefaultCellSize = 64;
} // namespace

cBioGenVoronoi::cBioGenVoronoi(int a_Seed)
    : m_CellGrid(WrapAdd(a_Seed, 1), WrapAdd(a_Seed, 2), WrapAdd(a_Seed, 3))
{
}

void cBioGenVoronoi::GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap)
{
    constexpr int Columns = ChunkWidth * ChunkWidth;
    int blockX[Columns];
    int blockZ[Columns];
    for (int column = 0; column < Columns; column++)
    {
        // X runs fastest, matching the map's order: with a ChunkWidth of 16, column 35 is X 3, Z 2
        // within the chunk.
        blockX[column] = BlockCoord(a_ChunkX, column % ChunkWidth);
        blockZ[column] = BlockCoord(a_ChunkZ, column / ChunkWidth);
    }
    int values[Columns];
    m_CellGrid.GetValuesAt(blockX, blockZ, Columns, values);
    FillBiomesForCellValues(values, a_BiomeMap);
}

void cBioGenVoronoi::ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings)
{
    m_CellGrid.SetCellSize(ReadBoundedInt(a_IniFile, a_Warnings, "VoronoiCellSize", DefaultCellSize, 1,
                                          cVoronoiCellGrid::MaxCellSize));
    ParseBiomeList(a_IniFile.GetOrSetString("Generator", "VoronoiBiomes", ""), a_Warnings);
}
