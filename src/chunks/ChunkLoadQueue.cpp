#include "chunks/ChunkLoadQueue.h"

#include "chunks/ThreadSanitizerHints.h"

#include <QRunnable>
#include <QThreadPool>

#include <utility>

/** The pool's unit of work: keeps the queue alive while it waits in the pool and while it runs. */
class ChunkLoadQueue::Task : public QRunnable
{
public:
    explicit Task(std::shared_ptr<ChunkLoadQueue> a_Queue) : m_Queue(std::move(a_Queue))
    {
        // The pool hands the task to a worker inside a library that the sanitizer cannot see.
        HappensBefore(this);
    }

    void run() override
    {
        HappensAfter(this);
        m_Queue->runLoaders();
    }

private:
    const std::shared_ptr<ChunkLoadQueue> m_Queue;
};

ChunkLoadQueue::ChunkLoadQueue(ChunkSourcePtr a_Source, std::shared_ptr<ChunkReportQueue> a_Reports,
                               std::uint64_t a_Generation, QThreadPool& a_Pool)
    : m_Source(std::move(a_Source)), m_Reports(std::move(a_Reports)), m_Generation(a_Generation),
      m_Pool(a_Pool)
{
}

ChunkLoadQueue::~ChunkLoadQueue() = default;

void ChunkLoadQueue::enqueue(ChunkLoader a_Loader)
{
    Task* task = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Cancelled || !m_Source)
        {
            return;
        }
        m_Waiting.push_back(std::move(a_Loader));
        if (m_TaskActive)
        {
            return;
        }
        m_TaskActive = true;
        task = new Task(shared_from_this());
        m_TaskNotStarted = task;
    }
    // The pool owns the task (auto-delete) and deletes it on the worker after run().
    m_Pool.start(task);
}

void ChunkLoadQueue::cancel()
{
    std::deque<ChunkLoader> dropped;
    Task* takenBack = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Cancelled = true;
        dropped.swap(m_Waiting);
        // While m_TaskNotStarted is set the task has not begun run(), so the pool still owns it
        // and the pointer is valid. A task the pool has already handed to a worker is not found
        // there; it starts, sees the cancellation and returns at once.
        if ((m_TaskNotStarted != nullptr) && m_Pool.tryTake(m_TaskNotStarted))
        {
            takenBack = m_TaskNotStarted;
            m_TaskNotStarted = nullptr;
            m_TaskActive = false;
        }
    }
    // Ours now: the pool deletes only what it runs. The caller still holds this queue.
    delete takenBack;
}

void ChunkLoadQueue::runLoaders()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_TaskNotStarted = nullptr;
    while (!m_Cancelled && !m_Waiting.empty())
    {
        const ChunkLoader loader = std::move(m_Waiting.front());
        m_Waiting.pop_front();
        lock.unlock();
        loader.run(*m_Source);
        lock.lock();
        const bool moreToCome = !m_Cancelled && !m_Waiting.empty();
        lock.unlock();
        m_Reports->add({m_Generation, loader.chunkX(), loader.chunkZ()}, moreToCome);
        lock.lock();
    }
    m_TaskActive = false;
}
