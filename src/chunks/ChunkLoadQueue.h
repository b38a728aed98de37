#pragma once

#include "chunks/ChunkLoader.h"
#include "chunks/ChunkReportQueue.h"
#include "chunks/ChunkSource.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

class QThreadPool;

/**
 * The loaders of one source, run one after another, in the order they were queued, by a single task
 * on the thread pool: the source generates serially anyway, so one worker that works through the
 * queue avoids waking a thread per chunk and having threads queue up on the source's lock. The
 * task exists only while loaders wait; each finished chunk is reported with this queue's
 * generation. Once cancelled (its source replaced, or its cache gone), no further loader starts:
 * the waiting ones are dropped and the task, if it has not started yet, is taken back from the pool.
 * Held by the cache and by its running task, so the source lives until the chunk being filled is done.
 */
class ChunkLoadQueue : public std::enable_shared_from_this<ChunkLoadQueue>
{
public:
    ChunkLoadQueue(ChunkSourcePtr a_Source, std::shared_ptr<ChunkReportQueue> a_Reports,
                   std::uint64_t a_Generation, QThreadPool& a_Pool);
    ~ChunkLoadQueue();

    ChunkLoadQueue(const ChunkLoadQueue&) = delete;
    ChunkLoadQueue& operator=(const ChunkLoadQueue&) = delete;

    /** Queues a loader and makes sure a task works on the queue; ignored once cancelled. */
    void enqueue(ChunkLoader a_Loader);

    /** Drops every loader that has not started; the one being run finishes, reported with this generation. */
    void cancel();

private:
    class Task;

    /** The task's body, on a worker: runs loaders until the queue is empty or cancelled. */
    void runLoaders();

    const ChunkSourcePtr m_Source;
    const std::shared_ptr<ChunkReportQueue> m_Reports;
    const std::uint64_t m_Generation;
    QThreadPool& m_Pool;

    std::mutex m_Mutex;
    std::deque<ChunkLoader> m_Waiting;
    bool m_TaskActive = false;        ///< a task is queued in the pool or running
    Task* m_TaskNotStarted = nullptr; ///< the queued task until it starts; only then may it be taken back
    bool m_Cancelled = false;
};
