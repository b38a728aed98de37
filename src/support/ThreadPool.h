#pragma once

#include "support/TaskGroup.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

/**
 * A fixed number of threads that run posted jobs in the order they came, for work that arrives one
 * job at a time from other threads. At most a fixed number of jobs wait; beyond it a job is refused.
 */
class ThreadPool
{
public:
    /** Starts the threads; throws std::system_error when none can start. */
    ThreadPool(std::size_t a_Threads, std::size_t a_MaxWaiting);

    /** Runs the waiting jobs to their end, then the threads. */
    ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    /** Queues the job; false, dropping it, when too many wait or the pool stops. */
    bool post(std::function<void()> a_Job);

    /** Runs what waits and ends the threads; post() refuses from then on. Not from a job. */
    void stop();

private:
    void work();

    std::size_t m_MaxWaiting;
    std::mutex m_Mutex;
    std::condition_variable m_Arrived;
    std::deque<std::function<void()>> m_Jobs;
    bool m_Stopping = false;
    TaskGroup m_Threads; ///< last, so that the threads end before what they use
};
