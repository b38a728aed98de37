#include "generating/BioGenDistortedVoronoi.h"

#include "generating/BoundedSetting.h"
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
    constexpr int Columns = ChunkWidth * ChunkWidth;
    int blockX[Columns];
    int blockZ[Columns];
    DistortedColumnPositions(
        a_ChunkX, a_ChunkZ,
        [this](const DistortionNodeBlocks& a_Xs, const DistortionNodeBlocks& a_Zs,
               DistortionNodeValues<int>& a_DistX, DistortionNodeValues<int>& a_DistZ)
        { DistortNodes(a_Xs, a_Zs, a_DistX, a_DistZ); },
        blockX, blockZ);
    int values[Columns];
    m_CellGrid.GetValuesAt(blockX, blockZ, Columns, values);
    FillBiomesForCellValues(values, a_BiomeMap);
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

void cBioGenDistortedVoronoi::DistortNodes(const DistortionNodeBlocks& a_Xs, const DistortionNodeBlocks& a_Zs,
                                           DistortionNodeValues<int>& a_DistortedX,
                                           DistortionNodeValues<int>& a_DistortedZ) const
{
    // The noise arguments of each axis, rounded as DistortCoords rounds them.
    constexpr int Nodes = DistortionNodesPerSide;
    const float cf = static_cast<float>(m_CellSize);
    float x1[Nodes], x2[Nodes], x16[Nodes];
    float z1[Nodes], z2[Nodes], z16[Nodes];
    for (int k = 0; k < Nodes; k++)
    {
        const float xf = static_cast<float>(a_Xs[k]);
        const float zf = static_cast<float>(a_Zs[k]);
        x1[k] = xf / cf;
        x2[k] = (2 * xf) / cf;
        x16[k] = (16 * xf) / cf;
        z1[k] = zf / cf;
        z2[k] = (2 * zf) / cf;
        z16[k] = (16 * zf) / cf;
    }
    const cNoiseGridAxes mainTerm(x1, Nodes, z1, Nodes);
    const cNoiseGridAxes middleTerm(x2, Nodes, z2, Nodes);
    const cNoiseGridAxes fineTerm(x16, Nodes, z16, Nodes);
    DistortionNodeValues<float> nx1, nx2, nx3, nz1, nz2, nz3;
    m_DistortNoise.CubicNoise3DGrid(mainTerm, SliceX1, nx1.data());
    m_DistortNoise.CubicNoise3DGrid(middleTerm, SliceX2, nx2.data());
    m_DistortNoise.CubicNoise3DGrid(fineTerm, SliceX3, nx3.data());
    m_DistortNoise.CubicNoise3DGrid(mainTerm, SliceZ1, nz1.data());
    m_DistortNoise.CubicNoise3DGrid(middleTerm, SliceZ2, nz2.data());
    m_DistortNoise.CubicNoise3DGrid(fineTerm, SliceZ3, nz3.data());
    const double amplitude = -0.5 * m_CellSize;
    for (int j = 0; j < Nodes; j++)
    {
        for (int i = 0; i < Nodes; i++)
        {
            const int node = i + Nodes * j;
            const double noiseX = static_cast<double>(nx1[node]) + 0.5 * nx2[node] + 0.08 * nx3[node];
            const double noiseZ = static_cast<double>(nz1[node]) + 0.5 * nz2[node] + 0.08 * nz3[node];
            a_DistortedX[node] = WrapSub(a_Xs[i], TruncToInt(noiseX * amplitude));
            a_DistortedZ[node] = WrapSub(a_Zs[j], TruncToInt(noiseZ * amplitude));
        }
    }
}
