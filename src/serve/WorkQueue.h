#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/**
 * A few threads for the requests that take a while but are no tiles (a block's biome, a whole
 * picture), so that they never hold up the threads that serve the connections. At most a fixed
 * number of jobs wait; beyond it a job is refused.
 */
class WorkQueue
{
public:
    WorkQueue(std::size_t a_Threads, std::size_t a_MaxWaiting);

    /** Runs the waiting jobs to their end, then the threads. */
    ~WorkQueue();

    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    /** Queues the job; false, dropping it, when too many wait or the queue stops. */
    bool post(std::function<void()> a_Job);

    /** Runs what waits and ends the threads; post() refuses from then on. */
    void stop();

private:
    void work();

    std::size_t m_MaxWaiting;
    std::mutex m_Mutex;
    std::condition_variable m_Arrived;
    std::deque<std::function<void()>> m_Jobs;
    bool m_Stopping = false;
    std::vector<std::thread> m_Threads;
};
