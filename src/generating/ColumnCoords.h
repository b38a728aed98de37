#pragma once

// Where a block column lies in its chunk. Every generator computes a chunk from the wrapped block
// coordinates 16 * chunk + offset, so the chunk floor(X / 16) and the offset X - 16 * chunk
// describe a column exactly, even for chunk coordinates whose block coordinates wrap.

#include "generating/ChunkCoords.h"
#include "support/FloorDivision.h"

#include <cstdint>

/** The chunk coordinate that holds block coordinate a_Block along one axis: floor(a_Block / 16). */
constexpr int ChunkOfBlock(int a_Block)
{
    return floorDivInt(a_Block, ChunkWidth);
}

/** The offset 0 .. 15 of block coordinate a_Block within its chunk. */
constexpr int OffsetInChunk(int a_Block)
{
    return static_cast<int>(static_cast<std::uint32_t>(a_Block) & (ChunkWidth - 1));
}

/** The first block coordinate of the chunk that holds a_Block. */
constexpr int ChunkOrigin(int a_Block)
{
    return WrapSub(a_Block, OffsetInChunk(a_Block));
}
