/*
 * Spreads the seeds of a scan over worker threads while the calling thread hands out the matches
 * in seed order. Workers take units by number from m_NextUnit, check their seeds without the lock
 * and leave the matches in m_Finished; run() waits for unit m_NextToEmit, passes its matches to
 * the callback and moves on. m_Lock guards the counters and the map, and m_Stop ends both sides.
 * Workers may run only a window ahead of m_NextToEmit, so a slow unit or callback holds them back.
 */
#include "search/OrderedScan.h"

#include "search/SeedChecker.h"
#include "support/TaskGroup.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace search
{

namespace
{

/** Finished units that may wait for an earlier, slower one, per thread; bounds the memory held. */
constexpr std::uint64_t UnitsAheadPerThread = 32;

constexpr std::chrono::milliseconds ProgressInterval{200};

} // namespace

// The request, plans, expression, builder and job are kept as references and must outlive the
// scan. Units are rounded up: 20 seeds make (20 + 7) / 8 = 3 units, the last with 4 seeds.
OrderedScan::OrderedScan(const SeedScanRequest& a_Request, const std::vector<ConditionPlan>& a_Plans,
                         const ConditionExpression& a_Expression, const GeneratorBuilder& a_Build,
                         std::uint64_t a_Seeds, std::size_t a_Threads, const JobControl& a_Job)
    : m_Request(a_Request), m_Plans(a_Plans), m_Expression(a_Expression), m_Build(a_Build), m_Seeds(a_Seeds),
      m_Units((a_Seeds + UnitSeeds - 1) / UnitSeeds), m_Threads(std::max<std::size_t>(1, a_Threads)),
      m_Job(a_Job)
{
}

SeedScanOutcome OrderedScan::run(const std::function<void(const SeedMatch&)>& a_OnMatch)
{
    // The threads that start share all units; the calling thread only hands out matches, so at least
    // one must start.
    TaskGroup threads;
    if (threads.startEach(m_Threads, [this](std::size_t) { work(); }) == 0)
    {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "no thread could start for the seed scan");
    }
    SeedScanOutcome outcome;
    auto lastProgress = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> guard(m_Lock);
    while (!m_Stop)
    {
        // The timeout lets stop requests and progress be looked at while no unit finishes, and
        // picks up a finish signalled while this thread was not waiting.
        m_Emittable.wait_for(guard, ProgressInterval);
        emitFinished(guard, outcome, a_OnMatch);
        if (m_NextToEmit == m_Units)
        {
            outcome.m_Complete = true;
            m_Stop = true;
        }
        if (m_Job.stopRequested())
        {
            m_Stop = true;
        }
        const auto now = std::chrono::steady_clock::now();
        if ((m_Job.m_Progress != nullptr) && (now - lastProgress >= ProgressInterval))
        {
            lastProgress = now;
            const std::uint64_t seedsDone = m_SeedsDone;
            guard.unlock();
            m_Job.counted(seedsDone, m_Seeds, outcome.m_Matches);
            guard.lock();
        }
    }
    // Workers may be asleep on the window; without this wake-up join() would wait for them
    // forever.
    m_WindowMoved.notify_all();
    guard.unlock();
    threads.join();
    m_Job.counted(outcome.m_SeedsChecked, m_Seeds, outcome.m_Matches);
    return outcome;
}

void OrderedScan::emitFinished(std::unique_lock<std::mutex>& a_Guard, SeedScanOutcome& a_Outcome,
                               const std::function<void(const SeedMatch&)>& a_OnMatch)
{
    while (!m_Stop && (m_Finished.count(m_NextToEmit) != 0))
    {
        std::vector<SeedMatch> matches = std::move(m_Finished[m_NextToEmit]);
        m_Finished.erase(m_NextToEmit);
        a_Guard.unlock();
        for (const SeedMatch& match : matches)
        {
            if (a_Outcome.m_Matches < m_Request.m_Limit)
            {
                a_OnMatch(match);
                ++a_Outcome.m_Matches;
                // When the limit falls inside a unit, only seeds up to the last match count: a
                // match at position 21 gives 22, though its unit ends at 24.
                a_Outcome.m_SeedsChecked = m_Request.positionOf(match.m_Seed) + 1;
            }
        }
        a_Guard.lock();
        ++m_NextToEmit;
        if (a_Outcome.m_Matches >= m_Request.m_Limit)
        {
            a_Outcome.m_LimitReached = true;
            a_Outcome.m_Complete = true;
            m_Stop = true;
        }
        else
        {
            a_Outcome.m_SeedsChecked = std::min(m_Seeds, m_NextToEmit * UnitSeeds);
        }
        m_WindowMoved.notify_all();
    }
}

void OrderedScan::work()
{
    SeedChecker checker(m_Plans, m_Expression, m_Build);
    const std::uint64_t window = UnitsAheadPerThread * m_Threads;
    for (;;)
    {
        std::uint64_t unit = 0;
        {
            std::unique_lock<std::mutex> guard(m_Lock);
            // With 4 threads the window is 128 units: while unit 10 is not handed out, units up to
            // 137 may be taken.
            m_WindowMoved.wait(
                guard,
                [&] { return m_Stop || (m_NextUnit >= m_Units) || (m_NextUnit < m_NextToEmit + window); });
            if (m_Stop || (m_NextUnit >= m_Units))
            {
                return;
            }
            unit = m_NextUnit++;
        }
        std::vector<SeedMatch> matches;
        const std::uint64_t end = std::min(m_Seeds, (unit + 1) * UnitSeeds);
        for (std::uint64_t position = unit * UnitSeeds; position < end; ++position)
        {
            // The half-checked unit is dropped unrecorded, since nothing more is handed out once
            // m_Stop is set.
            if (m_Stop.load(std::memory_order_relaxed))
            {
                return;
            }
            std::optional<SeedMatch> match = checker.check(m_Request.seedAt(position));
            if (match)
            {
                matches.push_back(std::move(*match));
            }
        }
        std::lock_guard<std::mutex> guard(m_Lock);
        // Counts units in whatever order they finish, so progress can run ahead of the seeds
        // handed out.
        m_SeedsDone += end - unit * UnitSeeds;
        m_Finished.emplace(unit, std::move(matches));
        if (unit == m_NextToEmit)
        {
            m_Emittable.notify_one(); // later units wait for this one to be handed out
        }
    }
}

} // namespace search
