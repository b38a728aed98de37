#include "search/NearestBiome.h"

#include "search/BatchRunner.h"
#include "search/ColumnSampler.h"
#include "search/DiscRegions.h"
#include "search/RegionFeed.h"
#include "search/SearchMath.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>

namespace search
{

namespace
{

/** Regions read from the walk at once; a band of the walk usually fits. */
constexpr std::size_t BatchRegions = 1u << 16;

/** How often the calling thread reports progress. */
constexpr std::chrono::milliseconds ProgressInterval{100};

/** The order of results: distance, then Z, then X. */
bool before(const FoundColumn& a_A, const FoundColumn& a_B)
{
    if (a_A.m_DistanceSquared != a_B.m_DistanceSquared)
    {
        return a_A.m_DistanceSquared < a_B.m_DistanceSquared;
    }
    return (a_A.m_Z != a_B.m_Z) ? (a_A.m_Z < a_B.m_Z) : (a_A.m_X < a_B.m_X);
}

/** One pass of the search: the first candidate after a_After that keeps the gap to a_Found. */
class NearestPass
{
public:
    NearestPass(const FindRequest& a_Request, const std::vector<ColumnSampler*>& a_Samplers,
                const JobControl& a_Job, const SearchBudget& a_Budget,
                const std::vector<FoundColumn>& a_Found, const std::optional<FoundColumn>& a_After,
                std::uint64_t& a_ColumnsSampled)
        : m_Request(a_Request), m_Samplers(a_Samplers), m_Job(a_Job), m_Budget(a_Budget), m_Found(a_Found),
          m_After(a_After), m_ColumnsSampled(a_ColumnsSampled),
          m_RadiusSquared(static_cast<std::uint64_t>(a_Request.m_MaxRadius) *
                          static_cast<std::uint64_t>(a_Request.m_MaxRadius)),
          m_GapSquared(static_cast<std::uint64_t>(a_Request.m_MinGap) *
                       static_cast<std::uint64_t>(a_Request.m_MinGap)),
          m_Biomes(a_Samplers.size(), std::vector<BiomeType>(ColumnSampler::MaxGridColumns))
    {
    }

    /** The result, or nothing when no candidate within the radius qualifies or the budget ran out. */
    std::optional<FoundColumn> run(DiscRegions& a_Walk, BatchRunner& a_Workers)
    {
        a_Walk.restart(m_After ? m_After->m_DistanceSquared : 0);
        RegionFeed feed(a_Walk, BatchRegions);
        const auto maxRadius = static_cast<std::size_t>(m_Request.m_MaxRadius);
        const auto reportProgress = [&]
        {
            m_Job.progress(std::min<std::size_t>(integerSqrt(feed.untakenBound()), maxRadius),
                           std::max<std::size_t>(maxRadius, 1));
        };
        // Every worker takes regions, nearest first, until none left can hold a better candidate than
        // the best so far. Progress comes from the calling thread: between regions when it is the
        // only worker, else while it waits.
        auto lastProgress = std::chrono::steady_clock::now();
        const bool allRan = a_Workers.run(
            a_Workers.workers(),
            [&](std::size_t, std::size_t a_Worker)
            {
                DiscRegion region;
                while (!m_Stopped && feed.take(m_BestDistance.load(std::memory_order_relaxed), region))
                {
                    searchRegion(region, a_Worker);
                    if (!a_Workers.runsOnCaller() || (m_Job.m_Progress == nullptr))
                    {
                        continue;
                    }
                    const auto now = std::chrono::steady_clock::now();
                    if (now - lastProgress >= ProgressInterval)
                    {
                        lastProgress = now;
                        reportProgress();
                    }
                }
            },
            m_Job.m_Stop, reportProgress, ProgressInterval);
        m_ColumnsSampled += m_PassColumns.load();
        if (!allRan)
        {
            m_Stopped = true;
        }
        if (m_Stopped)
        {
            return std::nullopt;
        }
        return m_Best;
    }

    bool stopped() const { return m_Stopped; }

private:
    void searchRegion(const DiscRegion& a_Region, std::size_t a_Worker)
    {
        // Regions that cannot hold a better candidate than the best so far are left out; the best only
        // improves, so every thread count leaves out only regions that cannot hold the result.
        if ((a_Region.m_MinDistanceSquared > m_BestDistance.load(std::memory_order_relaxed)) ||
            (m_After && (a_Region.m_MaxDistanceSquared < m_After->m_DistanceSquared)) || m_Stopped)
        {
            return;
        }
        const ColumnGrid& grid = a_Region.m_Grid;
        if (m_Job.stopRequested())
        {
            m_Stopped = true;
            return;
        }
        const std::uint64_t sampled = m_PassColumns.fetch_add(static_cast<std::uint64_t>(grid.count())) +
                                      m_ColumnsSampled + static_cast<std::uint64_t>(grid.count());
        if (sampled > m_Budget.m_MaxColumns)
        {
            m_PassColumns.fetch_sub(static_cast<std::uint64_t>(grid.count()));
            m_Stopped = true;
            return;
        }
        BiomeType* biomes = m_Biomes[a_Worker].data();
        m_Samplers[a_Worker]->sampleGrid(grid, biomes);

        std::optional<FoundColumn> best;
        for (int j = 0; j < grid.m_Height; ++j)
        {
            const std::int64_t z =
                static_cast<std::int64_t>(grid.m_Z0) + static_cast<std::int64_t>(j) * grid.m_Step;
            for (int i = 0; i < grid.m_Width; ++i)
            {
                const BiomeType biome = biomes[i + j * grid.m_Width];
                if (!m_Request.m_Biomes.contains(biome))
                {
                    continue;
                }
                const std::int64_t x =
                    static_cast<std::int64_t>(grid.m_X0) + static_cast<std::int64_t>(i) * grid.m_Step;
                const FoundColumn candidate{static_cast<int>(x), static_cast<int>(z), biome,
                                            squaredDistance(x, z, m_Request.m_FromX, m_Request.m_FromZ)};
                if ((candidate.m_DistanceSquared > m_RadiusSquared) || (best && !before(candidate, *best)) ||
                    (m_After && !before(*m_After, candidate)) || !keepsGap(candidate))
                {
                    continue;
                }
                best = candidate;
            }
        }
        if (best)
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            if (!m_Best || before(*best, *m_Best))
            {
                m_Best = best;
                m_BestDistance.store(best->m_DistanceSquared, std::memory_order_relaxed);
            }
        }
    }

    bool keepsGap(const FoundColumn& a_Candidate) const
    {
        return std::all_of(m_Found.begin(), m_Found.end(),
                           [&](const FoundColumn& a_Earlier) {
                               return squaredDistance(a_Earlier.m_X, a_Earlier.m_Z, a_Candidate.m_X,
                                                      a_Candidate.m_Z) >= m_GapSquared;
                           });
    }

    const FindRequest& m_Request;
    const std::vector<ColumnSampler*>& m_Samplers;
    const JobControl& m_Job;
    const SearchBudget& m_Budget;
    const std::vector<FoundColumn>& m_Found;
    const std::optional<FoundColumn>& m_After;
    std::uint64_t& m_ColumnsSampled;
    const std::uint64_t m_RadiusSquared;
    const std::uint64_t m_GapSquared;
    std::vector<std::vector<BiomeType>> m_Biomes; ///< per worker

    std::mutex m_Lock;
    std::optional<FoundColumn> m_Best;
    std::atomic<std::uint64_t> m_BestDistance{std::numeric_limits<std::uint64_t>::max()};
    std::atomic<std::uint64_t> m_PassColumns{0};
    std::atomic<bool> m_Stopped{false};
};

} // namespace

int findRegionSide(int a_Step)
{
    // At every column, 32 blocks a side: 2 x 2 whole chunks, small enough that the regions the threads
    // still work on when the result is found, and the corners beyond it, cost little. Sparser grids
    // keep at least 4 x 4 columns, since each call of the grid form has a cost of its own.
    return (a_Step <= 1) ? 32 : std::max(4, std::min(64, 64 / a_Step));
}

std::string FindRequest::validate() const
{
    if (m_Biomes.empty())
    {
        return "the biome list is empty";
    }
    if ((m_Count < 1) || (m_Count > MaxCount))
    {
        return "the count must be 1 to " + std::to_string(MaxCount);
    }
    if (m_MinGap < 0)
    {
        return "the minimum gap cannot be negative";
    }
    if (m_Step < 1)
    {
        return "the step must be at least 1";
    }
    if (m_MaxRadius < 0)
    {
        return "the maximum radius cannot be negative";
    }
    const SearchDisc disc{m_FromX, m_FromZ, m_MaxRadius, m_Step};
    if (!disc.fitsIntRange())
    {
        const std::int64_t fits =
            std::min({static_cast<std::int64_t>(m_FromX) - std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max() - static_cast<std::int64_t>(m_FromX),
                      static_cast<std::int64_t>(m_FromZ) - std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max() - static_cast<std::int64_t>(m_FromZ)});
        return "a radius of " + std::to_string(m_MaxRadius) + " around " + std::to_string(m_FromX) + "," +
               std::to_string(m_FromZ) + " leaves the int range of block coordinates (at most " +
               std::to_string(fits) + " fits)";
    }
    return {};
}

FindOutcome findNearest(const FindRequest& a_Request, const std::vector<ColumnSampler*>& a_Samplers,
                        const JobControl& a_Job, const SearchBudget& a_Budget)
{
    FindOutcome outcome;
    if (!a_Request.validate().empty() || a_Samplers.empty())
    {
        outcome.m_Complete = false; // nothing that leaves the int range is ever searched
        a_Job.finished();
        return outcome;
    }
    DiscRegions walk({a_Request.m_FromX, a_Request.m_FromZ, a_Request.m_MaxRadius, a_Request.m_Step},
                     findRegionSide(a_Request.m_Step));
    std::optional<FoundColumn> after;
    BatchRunner workers(a_Samplers.size());
    while (outcome.m_Found.size() < static_cast<std::size_t>(a_Request.m_Count))
    {
        NearestPass pass(a_Request, a_Samplers, a_Job, a_Budget, outcome.m_Found, after,
                         outcome.m_ColumnsSampled);
        const std::optional<FoundColumn> next = pass.run(walk, workers);
        if (pass.stopped())
        {
            outcome.m_Complete = false;
            break;
        }
        if (!next)
        {
            break;
        }
        outcome.m_Found.push_back(*next);
        after = next;
    }
    a_Job.finished();
    return outcome;
}

} // namespace search
