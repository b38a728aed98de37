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
} // namespace

cBioGenDistortedVoronoi::cBioGenDistortedVoronoi(int a_Seed)
    : m_DistortNoise(a_Seed), m_CellGrid(WrapAdd(a_Seed, 1), WrapAdd(a_Seed, 2), WrapAdd(a_Seed, 3))
{
}

void cBioGenDistortedVoronoi::GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap)
{
    IntGrid17 distortedX{};
    IntGrid17 distortedZ{};
    FillDistortionGrids(a_ChunkX, a_ChunkZ, distortedX, distortedZ,
                        [this](int a_X, int a_Z, int& a_DistX, int& a_DistZ)
                        { DistortCoords(a_X, a_Z, a_DistX, a_DistZ); });
    for (int z = 0; z < ChunkWidth; z++)
    {
        for (int x = 0; x < ChunkWidth; x++)
        {
            const int index = DistortionGridIndex(x, z);
            a_BiomeMap[x + ChunkWidth * z] =
                BiomeForCellValue(m_CellGrid.GetValueAt(distortedX[index], distortedZ[index]));
        }
    }
}

void cBioGenDistortedVoronoi::ReadSettings(cIniFile& a_IniFile)
{
    m_CellSize = ReadBoundedInt(a_IniFile, "DistortedVoronoiCellSize", DefaultCellSize, 1,
                                cVoronoiCellGrid::MaxCellSize);
    m_CellGrid.SetCellSize(m_CellSize);
    ParseBiomeList(a_IniFile.GetOrSetString("Generator", "DistortedVoronoiBiomes", ""));
}

void cBioGenDistortedVoronoi::DistortCoords(int a_X, int a_Z, int& a_DistortedX, int& a_DistortedZ) const
{
    // Every noise argument is a float quotient of float operands.
    const float xf = static_cast<float>(a_X);
    const float zf = static_cast<float>(a_Z);
    const float cf = static_cast<float>(m_CellSize);
    const float x1 = xf / cf;
    const float z1 = zf / cf;
    const float x2 = (2 * xf) / cf;
    const float z2 = (2 * zf) / cf;
    const float x16 = (16 * xf) / cf;
    const float z16 = (16 * zf) / cf;

    const double noiseX = static_cast<double>(m_DistortNoise.CubicNoise3D(x1, z1, SliceX1)) +
                          0.5 * m_DistortNoise.CubicNoise3D(x2, z2, SliceX2) +
                          0.08 * m_DistortNoise.CubicNoise3D(x16, z16, SliceX3);
    const double noiseZ = static_cast<double>(m_DistortNoise.CubicNoise3D(x1, z1, SliceZ1)) +
                          0.5 * m_DistortNoise.CubicNoise3D(x2, z2, SliceZ2) +
                          0.08 * m_DistortNoise.CubicNoise3D(x16, z16, SliceZ3);

    const double amplitude = -0.5 * m_CellSize;
    a_DistortedX = WrapSub(a_X, TruncToInt(noiseX * amplitude));
    a_DistortedZ = WrapSub(a_Z, TruncToInt(noiseZ * amplitude));
}
