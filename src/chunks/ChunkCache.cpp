#include "chunks/ChunkCache.h"

#include "chunks/ChunkLoadQueue.h"
#include "chunks/ChunkLoader.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <cstdint>
#include <utility>

ChunkCache::ChunkCache(int a_MaxCost) : m_Reports(std::make_shared<ChunkReportQueue>())
{
    m_Cache.setMaxCost(a_MaxCost);
    m_Reports->attach(this, "deliverReports");
}

ChunkCache::~ChunkCache()
{
    // First stop the reports, so that no worker addresses this object once its destruction goes
    // on; then stop the loaders. A worker still filling a chunk keeps what it needs on its own.
    m_Reports->detach();
    if (m_Loads)
    {
        m_Loads->cancel();
    }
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
    if (m_Loads)
    {
        m_Loads->cancel();
    }
    m_ChunkSource = std::move(a_Source);
    ++m_Generation;
    m_Loads = m_ChunkSource ? std::make_shared<ChunkLoadQueue>(m_ChunkSource, m_Reports, m_Generation,
                                                               *QThreadPool::globalInstance())
                            : nullptr;
    QMutexLocker lock(&m_Mutex);
    m_Cache.clear();
}

void ChunkCache::gotChunk(int a_ChunkX, int a_ChunkZ)
{
    emit chunkAvailable(a_ChunkX, a_ChunkZ);
}

void ChunkCache::queueChunkLoad(int a_ChunkX, int a_ChunkZ, ChunkPtr a_Chunk)
{
    m_Loads->enqueue(ChunkLoader(a_ChunkX, a_ChunkZ, std::move(a_Chunk)));
}

void ChunkCache::deliverReports()
{
    // A receiver may run a nested event loop and so come back here; each call works on its own batch.
    std::vector<ChunkReport> batch;
    batch.swap(m_SpareReports);
    m_Reports->takeAll(batch);
    for (const ChunkReport& report : batch)
    {
        if (report.m_Generation == m_Generation)
        {
            gotChunk(report.m_ChunkX, report.m_ChunkZ);
        }
    }
    batch.clear();
    m_SpareReports.swap(batch);
}
