/*
 * Runs posted jobs in order of arrival on a fixed set of threads that sleep until a job or a stop
 * arrives.
 */
#include "serve/WorkQueue.h"

WorkQueue::WorkQueue(std::size_t a_Threads, std::size_t a_MaxWaiting) : m_MaxWaiting(a_MaxWaiting)
{
    for (std::size_t thread = 0; thread < a_Threads; ++thread)
    {
        m_Threads.emplace_back([this] { work(); });
    }
}

WorkQueue::~WorkQueue()
{
    stop();
}

bool WorkQueue::post(std::function<void()> a_Job)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Counts only jobs not yet started: with 2 threads and a limit of 4, up to 6 can be held at
    // once.
    if (m_Stopping || (m_Jobs.size() >= m_MaxWaiting))
    {
        return false;
    }
    m_Jobs.push_back(std::move(a_Job));
    m_Arrived.notify_one();
    return true;
}

void WorkQueue::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        m_Arrived.notify_all();
    }
    for (std::thread& thread : m_Threads)
    {
        // Lets the destructor call stop() again after an explicit stop().
        if (thread.joinable())
        {
            thread.join();
        }
    }
}

void WorkQueue::work()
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
        // Runs without the lock, so other threads can post and take jobs meanwhile.
        job();
    }
}
