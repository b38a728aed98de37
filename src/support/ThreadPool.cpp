/*
 * Worker threads loop in work(), taking jobs from a shared queue; m_Mutex guards the queue and the
 * stop flag, and m_Arrived wakes sleeping workers when a job or the stop arrives. stop() sets the
 * flag, then waits until the workers have drained the queue.
 */
#include "support/ThreadPool.h"

#include <system_error>

ThreadPool::ThreadPool(std::size_t a_Threads, std::size_t a_MaxWaiting) : m_MaxWaiting(a_MaxWaiting)
{
    // Fewer threads than asked for still run every job; none would leave the jobs waiting forever.
    if ((m_Threads.startEach(a_Threads, [this](std::size_t) { work(); }) == 0) && (a_Threads > 0))
    {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "no thread could start");
    }
}

ThreadPool::~ThreadPool()
{
    stop();
}

bool ThreadPool::post(std::function<void()> a_Job)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Stopping || (m_Jobs.size() >= m_MaxWaiting))
    {
        return false;
    }
    m_Jobs.push_back(std::move(a_Job));
    m_Arrived.notify_one();
    return true;
}

void ThreadPool::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        m_Arrived.notify_all();
    }
    // Joins after the lock is released, because the workers need the mutex to take the remaining
    // jobs and to leave.
    m_Threads.join();
}

void ThreadPool::work()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Arrived.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
            // Jobs already accepted still run (and answer) when stopping.
            if (m_Jobs.empty())
            {
                return;
            }
            job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
        }
        // Runs unlocked, so other workers and post() can go on meanwhile.
        job();
    }
}
