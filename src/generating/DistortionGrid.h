#pragma once

// Coordinate distortion of a chunk, evaluated at a few nodes and filled in linearly: the
// expensive noise runs at 25 points per chunk instead of at all 256 columns.

#include "generating/ChunkNodes.h"
#include "noise/GridInterpolation.h"

#include <array>

/** Spacing of the nodes at which the distortion is evaluated, in blocks. */
constexpr int DistortionNodeSpacing = 4;

/** Side of a distortion grid: the chunk's columns plus the first column of the next chunk. */
constexpr int DistortionGridWidth = ChunkWidth + 1;

/** Grid index of the element for block offset (a_OffsetX, a_OffsetZ); the X offset selects the row. */
constexpr int DistortionGridIndex(int a_OffsetX, int a_OffsetZ)
{
    return DistortionGridWidth * a_OffsetX + a_OffsetZ;
}

/** Nodes along each side of a distortion grid. */
constexpr int DistortionNodesPerSide = ChunkNodesPerSide<DistortionNodeSpacing>;

/** Block coordinates of the node rows or columns of a chunk along one axis. */
using DistortionNodeBlocks = std::array<int, DistortionNodesPerSide>;

/** A value for each node, node (i, j) (i along X) at index i + DistortionNodesPerSide * j. */
template <typename tValue>
using DistortionNodeValues = std::array<tValue, DistortionNodesPerSide * DistortionNodesPerSide>;

/** Fills both grids of the chunk from all nodes at once: a_Distortion.DistortGrid gives the displaced
node positions (node (i, j), i along X, at i + DistortionNodesPerSide * j); the rest is interpolated. */
template <typename tDistortion>
void FillDistortionGridsFromNodes(int a_ChunkX, int a_ChunkZ, IntGrid17& a_GridX, IntGrid17& a_GridZ,
                                  const tDistortion& a_Distortion)
{
    DistortionNodeValues<int> nodeX{};
    DistortionNodeValues<int> nodeZ{};
    const DistortionNodeBlocks xs = ChunkNodeCoords<DistortionNodeSpacing>(a_ChunkX);
    const DistortionNodeBlocks zs = ChunkNodeCoords<DistortionNodeSpacing>(a_ChunkZ);
    a_Distortion.DistortGrid(xs.data(), DistortionNodesPerSide, zs.data(), DistortionNodesPerSide,
                             nodeX.data(), nodeZ.data());
    PlaceChunkNodes<DistortionNodeSpacing>(nodeX.data(), DistortionGridIndex, a_GridX);
    PlaceChunkNodes<DistortionNodeSpacing>(nodeZ.data(), DistortionGridIndex, a_GridZ);
    InterpolateGridInt(a_GridX);
    InterpolateGridInt(a_GridZ);
}

/** The distorted positions of a chunk's columns in map order (x + 16 * z). */
struct sChunkPositions
{
    int m_X[ChunkWidth * ChunkWidth];
    int m_Z[ChunkWidth * ChunkWidth];
};

/** The distorted positions of the columns of chunk (a_ChunkX, a_ChunkZ), from a_Distortion as
FillDistortionGridsFromNodes takes it. */
template <typename tDistortion>
sChunkPositions DistortedColumnPositions(int a_ChunkX, int a_ChunkZ, const tDistortion& a_Distortion)
{
    IntGrid17 distortedX{};
    IntGrid17 distortedZ{};
    FillDistortionGridsFromNodes(a_ChunkX, a_ChunkZ, distortedX, distortedZ, a_Distortion);
    sChunkPositions positions;
    for (int column = 0; column < ChunkWidth * ChunkWidth; column++)
    {
        const int index = DistortionGridIndex(column % ChunkWidth, column / ChunkWidth);
        positions.m_X[column] = distortedX[index];
        positions.m_Z[column] = distortedZ[index];
    }
    return positions;
}
