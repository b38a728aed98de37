/*
 * Stores a chunk's pixels before the flag that publishes them.
 */
#include "chunks/Chunk.h"

void Chunk::setImage(const ChunkImage& a_Image)
{
    m_Image = a_Image;
    m_IsLoaded.store(true, std::memory_order_release);
}
