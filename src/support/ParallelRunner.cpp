#include "support/ParallelRunner.h"

#include "support/TaskGroup.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{

constexpr std::chrono::milliseconds ProgressInterval{200};

} // namespace

bool runInParallel(std::size_t a_UnitCount, std::size_t a_WorkerCount,
                   const std::function<void(std::size_t a_Unit, std::size_t a_Worker)>& a_Work,
                   const JobControl& a_Job)
{
    std::atomic<std::size_t> nextUnit{0};
    std::atomic<std::size_t> doneUnits{0};
    std::mutex lock;
    std::condition_variable allDone;
    std::size_t runningWorkers = 0;

    const auto work = [&](std::size_t a_Worker)
    {
        for (std::size_t unit = nextUnit++; unit < a_UnitCount; unit = nextUnit++)
        {
            if (a_Job.stopRequested())
            {
                break;
            }
            a_Work(unit, a_Worker);
            ++doneUnits;
        }
        std::lock_guard<std::mutex> guard(lock);
        --runningWorkers;
        allDone.notify_all();
    };

    TaskGroup threads;
    {
        // Each worker counts itself out under the lock, so it must be counted in before it can run.
        std::lock_guard<std::mutex> guard(lock);
        runningWorkers = threads.startEach(a_WorkerCount, work);
    }
    if (threads.empty())
    {
        // No thread could start: the caller does every unit. With some, they share all units.
        ++runningWorkers;
        work(0);
    }

    {
        std::unique_lock<std::mutex> guard(lock);
        while (!allDone.wait_for(guard, ProgressInterval, [&] { return runningWorkers == 0; }))
        {
            guard.unlock();
            a_Job.progress(doneUnits, a_UnitCount);
            guard.lock();
        }
    }
    threads.join();
    const bool complete = (doneUnits == a_UnitCount);
    a_Job.progress(doneUnits, a_UnitCount);
    a_Job.finished();
    return complete;
}
