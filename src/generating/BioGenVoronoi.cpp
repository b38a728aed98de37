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
    for (int z = 0; z < ChunkWidth; z++)
    {
        const int blockZ = BlockCoord(a_ChunkZ, z);
        for (int x = 0; x < ChunkWidth; x++)
        {
            a_BiomeMap[x + ChunkWidth * z] =
                BiomeForCellValue(m_CellGrid.GetValueAt(BlockCoord(a_ChunkX, x), blockZ));
        }
    }
}

void cBioGenVoronoi::ReadSettings(cIniFile& a_IniFile)
{
    m_CellGrid.SetCellSize(
        ReadBoundedInt(a_IniFile, "VoronoiCellSize", DefaultCellSize, 1, cVoronoiCellGrid::MaxCellSize));
    ParseBiomeList(a_IniFile.GetOrSetString("Generator", "VoronoiBiomes", ""));
}
