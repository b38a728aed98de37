/*
 * Holds one chunk with its coordinates until a worker has the source fill it.
 */
#include "chunks/ChunkLoader.h"

#include <utility>

ChunkLoader::ChunkLoader(int a_ChunkX, int a_ChunkZ, ChunkPtr a_Chunk)
    : m_ChunkX(a_ChunkX), m_ChunkZ(a_ChunkZ), m_Chunk(std::move(a_Chunk))
{
}

void ChunkLoader::run(ChunkSource& a_Source) const
{
    a_Source.fillChunk(m_ChunkX, m_ChunkZ, m_Chunk);
}
