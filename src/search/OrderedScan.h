#pragma once

#include "search/ConditionPlan.h"
#include "search/SeedScan.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace search
{

/** Runs the units of a scan on worker threads and hands their matches out in order on the calling thread. */
class OrderedScan
{
public:
    /** Seeds per unit of work: a unit takes about a millisecond, far longer than taking it, and few
     * enough that the threads finish together. */
    static constexpr std::uint64_t UnitSeeds = 8;

    OrderedScan(const SeedScanRequest& a_Request, const std::vector<ConditionPlan>& a_Plans,
                const ConditionExpression& a_Expression, const GeneratorBuilder& a_Build,
                std::uint64_t a_Seeds, std::size_t a_Threads, const JobControl& a_Job);

    /** Checks the first a_Seeds seeds of the shard, a_OnMatch hearing the matches in ascending order. */
    SeedScanOutcome run(const std::function<void(const SeedMatch&)>& a_OnMatch);

private:
    /** Hands out the finished units in order, from the next not handed out, until one is missing or
     * the scan stops; called with a_Guard locked, which is let go while a_OnMatch runs. */
    void emitFinished(std::unique_lock<std::mutex>& a_Guard, SeedScanOutcome& a_Outcome,
                      const std::function<void(const SeedMatch&)>& a_OnMatch);

    /** One worker: takes the next unit while it lies within the window of units not handed out. */
    void work();

    const SeedScanRequest& m_Request;
    const std::vector<ConditionPlan>& m_Plans;
    const ConditionExpression& m_Expression;
    const GeneratorBuilder& m_Build;
    const std::uint64_t m_Seeds;
    const std::uint64_t m_Units;
    const std::size_t m_Threads;
    const JobControl& m_Job;

    std::mutex m_Lock;
    std::condition_variable m_Emittable;                        ///< the next unit to hand out has finished
    std::condition_variable m_WindowMoved;                      ///< units were handed out, or the scan stops
    std::map<std::uint64_t, std::vector<SeedMatch>> m_Finished; ///< finished units not handed out yet
    std::uint64_t m_NextUnit = 0;
    std::uint64_t m_NextToEmit = 0;
    std::uint64_t m_SeedsDone = 0;
    std::atomic<bool> m_Stop{false};
};

} // namespace search
