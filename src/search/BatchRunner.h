#pragma once

// A fixed set of worker threads that carry out one batch of work units after another, so that a
// search made of several batches starts its threads once. The calling thread works as one of them.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace search
{

class BatchRunner
{
public:
    using Work = std::function<void(std::size_t a_Unit, std::size_t a_Worker)>;

    /** a_Workers workers (at least one): the calling thread and a_Workers - 1 threads. */
    explicit BatchRunner(std::size_t a_Workers);
    ~BatchRunner();

    BatchRunner(const BatchRunner&) = delete;
    BatchRunner& operator=(const BatchRunner&) = delete;

    std::size_t workers() const { return m_Workers; }

    /** Runs a_Work(unit, worker) for units 0 .. a_Units - 1, taken in order by the free workers; returns
     * when all are done. Worker indices are below workers(), each used by one thread at a time; worker
     * 0 is the calling thread. */
    void run(std::size_t a_Units, const Work& a_Work);

private:
    void serve(std::size_t a_Worker);

    /** Carries out units of the current batch while there are any; called and returns with m_Lock held. */
    void workOn(std::unique_lock<std::mutex>& a_Guard, std::size_t a_Worker);

    const std::size_t m_Workers;
    std::vector<std::thread> m_Threads; ///< workers 1 and up

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    const Work* m_Work = nullptr;
    std::size_t m_Units = 0;
    std::size_t m_NextUnit = 0;
    std::size_t m_Running = 0; ///< units taken and not finished
    bool m_Stopping = false;
};

} // namespace search
