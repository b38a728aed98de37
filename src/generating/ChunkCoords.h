#pragma once

// Block coordinates of a chunk's columns. Chunk coordinates may be anywhere in the int range,
// so the block coordinates wrap in 32 bits instead of overflowing.

#include "support/WrappingMath.h"

/** Block columns along each side of a chunk. */
constexpr int ChunkWidth = 16;

/** The block coordinate of column a_Offset (0 .. 16) of chunk a_ChunkCoord along one axis. */
constexpr int BlockCoord(int a_ChunkCoord, int a_Offset)
{
    return WrapAdd(WrapMul(a_ChunkCoord, ChunkWidth), a_Offset);
}
