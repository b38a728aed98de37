#pragma once

#include "chunks/Chunk.h"
#include "chunks/ChunkSource.h"

/**
 * The production of one chunk that the cache has missed: its coordinates and the chunk that waits
 * in the cache for its pixels. Exactly one loader exists per miss; a ChunkLoadQueue runs it.
 */
class ChunkLoader
{
public:
    /** Keeps the coordinates and the chunk to fill. */
    ChunkLoader(int a_ChunkX, int a_ChunkZ, ChunkPtr a_Chunk);

    /** Fills the chunk from a_Source on the calling thread. */
    void run(ChunkSource& a_Source) const;

    int chunkX() const { return m_ChunkX; }
    int chunkZ() const { return m_ChunkZ; }

private:
    int m_ChunkX;
    int m_ChunkZ;
    ChunkPtr m_Chunk;
};
