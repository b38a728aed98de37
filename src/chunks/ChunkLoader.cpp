#include "chunks/ChunkLoader.h"

#include "chunks/ThreadSanitizerHints.h"

#include <utility>

ChunkLoader::ChunkLoader(int a_ChunkX, int a_ChunkZ, ChunkPtr a_Chunk, ChunkSourcePtr a_ChunkSource)
    : m_ChunkX(a_ChunkX), m_ChunkZ(a_ChunkZ), m_Chunk(std::move(a_Chunk)),
      m_ChunkSource(std::move(a_ChunkSource))
{
    // The pool's queue hands the finished loader to a worker, inside a library the sanitizer cannot see.
    HappensBefore(this);
}

void ChunkLoader::run()
{
    HappensAfter(this);
    ChunkPtr chunk = m_Chunk;
    if (m_ChunkSource)
    {
        m_ChunkSource->fillChunk(m_ChunkX, m_ChunkZ, std::move(chunk));
    }
    emit loaded(m_ChunkX, m_ChunkZ);
}
