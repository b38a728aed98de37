#pragma once

#include "chunks/Chunk.h"

#include <memory>

/** Produces the contents of chunks; called on thread-pool worker threads. */
class ChunkSource
{
public:
    virtual ~ChunkSource() = default;

    /** Writes the complete image of chunk (a_ChunkX, a_ChunkZ) into a_DestChunk and marks it loaded;
     * thread-safe. */
    virtual void fillChunk(int a_ChunkX, int a_ChunkZ, ChunkPtr a_DestChunk) = 0;
};

/** Sources are shared by the cache and every loader created while they were current. */
using ChunkSourcePtr = std::shared_ptr<ChunkSource>;
