#pragma once

// A fixed set of worker threads that carry out one batch of work units after another, so that a
// search made of many small batches starts its threads once.

#include "support/StopToken.h"
#include "support/TaskGroup.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace search
{

class BatchRunner
{
public:
    using Work = std::function<void(std::size_t a_Unit, std::size_t a_Worker)>;

    /** a_Workers workers (at least one). With one, batches run on the calling thread. The threads
     * start with the first batch, which each takes up as soon as it runs: starting a thread costs
     * about as much as a small batch, so none waits for the others to start. */
    explicit BatchRunner(std::size_t a_Workers);
    ~BatchRunner();

    BatchRunner(const BatchRunner&) = delete;
    BatchRunner& operator=(const BatchRunner&) = delete;

    std::size_t workers() const { return m_Workers; }

    /** Whether batches run on the calling thread (one worker, or no thread could start). */
    bool runsOnCaller() const { return m_OnCaller.load(std::memory_order_relaxed); }

    /** Runs a_Work(unit, worker) for units 0 .. a_Units - 1, taken in order by the free workers; returns
     * true when all are done, or false once a_Stop asks, when those already taken are. Worker indices are
     * below workers(), each used by one thread at a time. While the threads work, the calling thread calls
     * a_Waiting, when given, every a_Interval. */
    bool run(std::size_t a_Units, const Work& a_Work, const StopToken& a_Stop = {},
             const std::function<void()>& a_Waiting = {},
             std::chrono::milliseconds a_Interval = std::chrono::milliseconds(100));

private:
    /** Starts the threads, once; they take up the batch already published. */
    void startThreads();

    /** Runs the published batch's units on the calling thread, as worker 0. */
    void runOnCaller(std::unique_lock<std::mutex>& a_Guard);

    void serve(std::size_t a_Worker);

    const std::size_t m_Workers;
    TaskGroup m_Threads; ///< touched only by the calling thread
    bool m_ThreadsStarted = false;
    std::atomic<bool> m_OnCaller;

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    const Work* m_Work = nullptr;
    const StopToken* m_Stop = nullptr;
    std::size_t m_Units = 0;
    std::size_t m_NextUnit = 0;
    std::size_t m_Running = 0; ///< units taken and not finished
    bool m_Dropped = false;    ///< the batch's untaken units were dropped on a stop request
    bool m_Stopping = false;
};

} // namespace search
