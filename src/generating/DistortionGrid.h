#pragma once

// Coordinate distortion of a chunk, evaluated at a few nodes and filled in linearly: the
// expensive noise runs at 25 points per chunk instead of at all 256 columns.

#include "generating/ChunkCoords.h"
#include "noise/GridInterpolation.h"

#include <array>
#include <utility>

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
constexpr int DistortionNodesPerSide = DistortionGridWidth / DistortionNodeSpacing + 1;

/** Block coordinates of the node rows or columns of a chunk along one axis. */
using DistortionNodeBlocks = std::array<int, DistortionNodesPerSide>;

/** A value for each node, node (i, j) (i along X) at index i + DistortionNodesPerSide * j. */
template <typename tValue>
using DistortionNodeValues = std::array<tValue, DistortionNodesPerSide * DistortionNodesPerSide>;

/** The block coordinates of the nodes of chunk a_ChunkCoord along one axis. */
inline DistortionNodeBlocks DistortionNodeCoords(int a_ChunkCoord)
{
    DistortionNodeBlocks blocks{};
    for (int k = 0; k < DistortionNodesPerSide; k++)
    {
        blocks[k] = BlockCoord(a_ChunkCoord, DistortionNodeSpacing * k);
    }
    return blocks;
}

/** Fills both grids of the chunk from all nodes at once: a_DistortNodes(nodeXs, nodeZs, dXs, dZs) gets the
node coordinates of each axis and stores the displaced node positions; the rest is interpolated. */
template <typename tDistortNodes>
void FillDistortionGridsFromNodes(int a_ChunkX, int a_ChunkZ, IntGrid17& a_GridX, IntGrid17& a_GridZ,
                                  tDistortNodes&& a_DistortNodes)
{
    DistortionNodeValues<int> nodeX{};
    DistortionNodeValues<int> nodeZ{};
    a_DistortNodes(DistortionNodeCoords(a_ChunkX), DistortionNodeCoords(a_ChunkZ), nodeX, nodeZ);
    for (int i = 0; i < DistortionNodesPerSide; i++)
    {
        for (int j = 0; j < DistortionNodesPerSide; j++)
        {
            const int index = DistortionGridIndex(DistortionNodeSpacing * i, DistortionNodeSpacing * j);
            a_GridX[index] = nodeX[i + DistortionNodesPerSide * j];
            a_GridZ[index] = nodeZ[i + DistortionNodesPerSide * j];
        }
    }
    InterpolateGridInt(a_GridX);
    InterpolateGridInt(a_GridZ);
}

/** The distorted positions of the chunk's columns in map order (x + 16 * z), from a_DistortNodes as
FillDistortionGridsFromNodes takes it. */
template <typename tDistortNodes>
void DistortedColumnPositions(int a_ChunkX, int a_ChunkZ, tDistortNodes&& a_DistortNodes,
                              int (&a_BlockX)[ChunkWidth * ChunkWidth],
                              int (&a_BlockZ)[ChunkWidth * ChunkWidth])
{
    IntGrid17 distortedX{};
    IntGrid17 distortedZ{};
    FillDistortionGridsFromNodes(a_ChunkX, a_ChunkZ, distortedX, distortedZ,
                                 std::forward<tDistortNodes>(a_DistortNodes));
    for (int column = 0; column < ChunkWidth * ChunkWidth; column++)
    {
        const int index = DistortionGridIndex(column % ChunkWidth, column / ChunkWidth);
        a_BlockX[column] = distortedX[index];
        a_BlockZ[column] = distortedZ[index];
    }
}

/** Fills both grids of the chunk with a_Distort(X, Z, dX, dZ) at the nodes and interpolates the rest. */
template <typename DistortFunction>
void FillDistortionGrids(int a_ChunkX, int a_ChunkZ, IntGrid17& a_GridX, IntGrid17& a_GridZ,
                         DistortFunction&& a_Distort)
{
    for (int i = 0; i < DistortionGridWidth; i += DistortionNodeSpacing)
    {
        const int blockX = BlockCoord(a_ChunkX, i);
        for (int j = 0; j < DistortionGridWidth; j += DistortionNodeSpacing)
        {
            const int index = DistortionGridIndex(i, j);
            a_Distort(blockX, BlockCoord(a_ChunkZ, j), a_GridX[index], a_GridZ[index]);
        }
    }
    InterpolateGridInt(a_GridX);
    InterpolateGridInt(a_GridZ);
}
