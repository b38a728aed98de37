#pragma once

#include "chunks/Chunk.h"
#include "chunks/ChunkReportQueue.h"
#include "chunks/ChunkSource.h"

#include <QCache>
#include <QMutex>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

class ChunkLoadQueue;

/**
 * The chunks a view has asked for, produced in the background. A request answers at once: with the
 * finished chunk, or with nothing while exactly one loader produces it on the global thread pool;
 * the loaders of the current source run one after another, in the order of the requests.
 * chunkAvailable() then reports the chunk on the GUI thread. Replacing the source, or destroying
 * the cache, drops the loaders that have not started yet; chunks of a replaced source are not
 * reported (a report only makes the view ask again, and the new source's entries are reported on
 * their own). All public operations belong to the GUI thread.
 */
class ChunkCache : public QObject
{
    Q_OBJECT

public:
    /** What one entry costs: the size of its chunk. */
    static constexpr int ChunkCost = static_cast<int>(sizeof(Chunk));

    /** The total cost the cache holds before evicting its least recently used entries (2^30). */
    static constexpr int DefaultMaxCost = 1 << 30;

    /** An empty cache without a source; a smaller a_MaxCost only serves to observe eviction. */
    explicit ChunkCache(int a_MaxCost = DefaultMaxCost);

    /** Drops the waiting loaders; the one still running finishes unheard. */
    ~ChunkCache() override;

    /** The finished chunk, or an empty pointer while it is being produced (or when no source is set). */
    ChunkPtr getChunk(int a_ChunkX, int a_ChunkZ);

    /** Makes a_Source the current source and empties the cache; loaders of the old source stop. */
    void setSource(ChunkSourcePtr a_Source);

    /** Whether a source has been set. */
    bool hasSource() const { return m_ChunkSource != nullptr; }

    /** The cache key of a chunk: the low 16 bits of X above the low 16 bits of Z. */
    static int chunkKey(int a_ChunkX, int a_ChunkZ);

signals:
    /** A loader for this chunk has finished; asking getChunk() again now may find it. */
    void chunkAvailable(int a_ChunkX, int a_ChunkZ);

protected slots:
    /** Relays a loader's report on the GUI thread. */
    void gotChunk(int a_ChunkX, int a_ChunkZ);

private:
    /** Starts the background production of one chunk from the current source. */
    void queueChunkLoad(int a_ChunkX, int a_ChunkZ, ChunkPtr a_Chunk);

    /** Relays the waiting reports of the current source, oldest first; called queued, by name. */
    Q_INVOKABLE void deliverReports();

    QCache<int, ChunkPtr> m_Cache;
    QMutex m_Mutex;
    ChunkSourcePtr m_ChunkSource;

    /** Counts the sources set so far; reports of an earlier one are not relayed. */
    std::uint64_t m_Generation = 0;
    std::shared_ptr<ChunkReportQueue> m_Reports;
    std::shared_ptr<ChunkLoadQueue> m_Loads;
    std::vector<ChunkReport> m_SpareReports;
};
