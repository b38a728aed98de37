#include "chunks/ChunkCache.h"

#include "chunks/ChunkLoader.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <cstdint>
#include <utility>

ChunkCache::ChunkCache(int a_MaxCost)
{
    m_Cache.setMaxCost(a_MaxCost);
}

int ChunkCache::chunkKey(int a_ChunkX, int a_ChunkZ)
{
    // Shifting the unsigned pattern keeps negative X well-defined; only 16 bits of each survive.
    const std::uint32_t key =
        (static_cast<std::uint32_t>(a_ChunkX) << 16) | (static_cast<std::uint32_t>(a_ChunkZ) & 0xFFFFu);
    return static_cast<int>(key);
}

ChunkPtr ChunkCache::getChunk(int a_ChunkX, int a_ChunkZ)
{
    if (!hasSource())
    {
        return {};
    }
    const int key = chunkKey(a_ChunkX, a_ChunkZ);
    {
        QMutexLocker lock(&m_Mutex);
        // object() also makes the entry the most recently used one.
        if (const ChunkPtr* entry = m_Cache.object(key))
        {
            // An entry that is not loaded yet already has its loader.
            return (*entry)->isLoaded() ? *entry : ChunkPtr();
        }
    }

    auto chunk = std::make_shared<Chunk>();
    {
        QMutexLocker lock(&m_Mutex);
        m_Cache.insert(key, new ChunkPtr(chunk), ChunkCost);
    }
    queueChunkLoad(a_ChunkX, a_ChunkZ, std::move(chunk));
    return {};
}

void ChunkCache::setSource(ChunkSourcePtr a_Source)
{
    m_ChunkSource = std::move(a_Source);
    QMutexLocker lock(&m_Mutex);
    m_Cache.clear();
}

void ChunkCache::gotChunk(int a_ChunkX, int a_ChunkZ)
{
    emit chunkAvailable(a_ChunkX, a_ChunkZ);
}

void ChunkCache::queueChunkLoad(int a_ChunkX, int a_ChunkZ, ChunkPtr a_Chunk)
{
    // The pool owns the loader (auto-delete) and deletes it on the worker thread after run().
    auto* loader = new ChunkLoader(a_ChunkX, a_ChunkZ, std::move(a_Chunk), m_ChunkSource);
    connect(loader, &ChunkLoader::loaded, this, &ChunkCache::gotChunk);
    QThreadPool::globalInstance()->start(loader);
}
