#pragma once

// Coordinate distortion of a chunk, evaluated at a few nodes and filled in linearly: the
// expensive noise runs at 25 points per chunk instead of at all 256 columns.

#include "generating/ChunkCoords.h"
#include "noise/GridInterpolation.h"

/** Spacing of the nodes at which the distortion is evaluated, in blocks. */
constexpr int DistortionNodeSpacing = 4;

/** Side of a distortion grid: the chunk's columns plus the first column of the next chunk. */
constexpr int DistortionGridWidth = ChunkWidth + 1;

/** Grid index of the element for block offset (a_OffsetX, a_OffsetZ); the X offset selects the row. */
constexpr int DistortionGridIndex(int a_OffsetX, int a_OffsetZ)
{
    return DistortionGridWidth * a_OffsetX + a_OffsetZ;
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
