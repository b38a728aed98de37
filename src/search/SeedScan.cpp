#include "search/SeedScan.h"

#include "generating/BiomeGen.h"
#include "search/DiscRegions.h"
#include "search/GeneratorSampler.h"
#include "search/SearchMath.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace search
{

namespace
{

/** Seeds per unit of work: a unit takes about a millisecond, far longer than taking it, and few enough
that the threads finish together. */
constexpr std::uint64_t UnitSeeds = 8;

/** Finished units that may wait for an earlier, slower one, per thread; bounds the memory held. */
constexpr std::uint64_t UnitsAheadPerThread = 32;

constexpr std::chrono::milliseconds ProgressInterval{200};

/** How often a worker reorders its conditions by what they have shown so far. */
constexpr std::uint64_t ReorderInterval = 32;

std::uint64_t squaredDistance(std::int64_t a_X1, std::int64_t a_Z1, std::int64_t a_X2, std::int64_t a_Z2)
{
    const std::int64_t dx = a_X1 - a_X2;
    const std::int64_t dz = a_Z1 - a_Z2;
    return static_cast<std::uint64_t>(dx * dx) + static_cast<std::uint64_t>(dz * dz);
}

/** Shrinks a_Grid to the smallest rectangle of its columns that holds every one of them whose squared
distance from (a_CentreX, a_CentreZ) is at most a_RadiusSquared; false when none is. */
bool trimGridToDisc(ColumnGrid& a_Grid, std::int64_t a_CentreX, std::int64_t a_CentreZ,
                    std::uint64_t a_RadiusSquared)
{
    const std::int64_t step = a_Grid.m_Step;
    int firstI = a_Grid.m_Width;
    int lastI = -1;
    int firstJ = a_Grid.m_Height;
    int lastJ = -1;
    for (int j = 0; j < a_Grid.m_Height; ++j)
    {
        // The row's columns inside the disc: those within the half chord of the centre.
        const std::int64_t z = static_cast<std::int64_t>(a_Grid.m_Z0) + j * step;
        const std::uint64_t dz =
            static_cast<std::uint64_t>((z >= a_CentreZ) ? (z - a_CentreZ) : (a_CentreZ - z));
        if (dz * dz > a_RadiusSquared)
        {
            continue;
        }
        const std::int64_t halfChord = static_cast<std::int64_t>(integerSqrt(a_RadiusSquared - dz * dz));
        const std::int64_t rowFirst =
            std::max<std::int64_t>(0, ceilDiv(a_CentreX - halfChord - a_Grid.m_X0, step));
        const std::int64_t rowLast =
            std::min<std::int64_t>(a_Grid.m_Width - 1, floorDiv(a_CentreX + halfChord - a_Grid.m_X0, step));
        if (rowFirst > rowLast)
        {
            continue;
        }
        firstI = std::min(firstI, static_cast<int>(rowFirst));
        lastI = std::max(lastI, static_cast<int>(rowLast));
        firstJ = std::min(firstJ, j);
        lastJ = j;
    }
    if (lastI < 0)
    {
        return false;
    }
    a_Grid.m_X0 = static_cast<int>(static_cast<std::int64_t>(a_Grid.m_X0) + firstI * step);
    a_Grid.m_Z0 = static_cast<int>(static_cast<std::int64_t>(a_Grid.m_Z0) + firstJ * step);
    a_Grid.m_Width = lastI - firstI + 1;
    a_Grid.m_Height = lastJ - firstJ + 1;
    return true;
}

/** The regions of a condition's disc, nearest first, or the one block of "at": the same for every seed. */
struct ConditionPlan
{
    const SeedCondition* m_Condition;
    std::vector<DiscRegion> m_Regions;
    std::uint64_t m_Columns = 0; ///< candidates inside the disc
    std::uint64_t m_RadiusSquared = 0;
    std::uint64_t m_Needed = 0;  ///< "covers at least": the matching columns that make it hold
    std::uint64_t m_Allowed = 0; ///< "covers at most": the most matching columns it allows

    ConditionPlan(const SeedCondition& a_Condition, int a_Step) : m_Condition(&a_Condition)
    {
        if (!a_Condition.usesDisc())
        {
            m_Regions.push_back({0, 0, {a_Condition.m_X, a_Condition.m_Z, 1, 1, 1}});
            m_Columns = 1;
            return;
        }
        const SearchDisc disc{a_Condition.m_X, a_Condition.m_Z, a_Condition.m_Radius, a_Step};
        m_Columns = disc.columnCount();
        m_RadiusSquared = static_cast<std::uint64_t>(a_Condition.m_Radius) *
                          static_cast<std::uint64_t>(a_Condition.m_Radius);
        // Centred regions put the nearest columns into one region; whole chunks, where they are the
        // source, stay whole with aligned ones.
        DiscRegions walk(disc, seedRegionSide(a_Step),
                         (a_Step >= GeneratorSampler::DenseStepLimit) ? DiscRegions::Alignment::Centred
                                                                      : DiscRegions::Alignment::Multiples);
        std::vector<DiscRegion> batch;
        while (walk.next(batch, SeedScanRequest::MaxRegionsPerCondition))
        {
            m_Regions.insert(m_Regions.end(), batch.begin(), batch.end());
        }
        // Only the columns inside the disc count: each region shrinks to the rectangle that holds
        // its columns inside the disc, and one without any is left out.
        m_Regions.erase(std::remove_if(m_Regions.begin(), m_Regions.end(),
                                       [&](DiscRegion& a_Region) {
                                           return !trimGridToDisc(a_Region.m_Grid, a_Condition.m_X,
                                                                  a_Condition.m_Z, m_RadiusSquared);
                                       }),
                        m_Regions.end());
        std::sort(m_Regions.begin(), m_Regions.end(),
                  [](const DiscRegion& a_A, const DiscRegion& a_B)
                  { return a_A.m_MinDistanceSquared < a_B.m_MinDistanceSquared; });
        const std::uint64_t share = static_cast<std::uint64_t>(a_Condition.m_Share);
        m_Needed = (share * m_Columns + SeedCondition::WholeShare - 1) / SeedCondition::WholeShare;
        m_Allowed = share * m_Columns / SeedCondition::WholeShare;
    }
};

/** Builds a worker's generator once and gives it for each seed. */
class SeedGenerator
{
public:
    explicit SeedGenerator(const GeneratorBuilder& a_Build) : m_Build(a_Build) {}

    cBiomeGen& forSeed(int a_Seed)
    {
        if ((m_Generator == nullptr) || !m_Generator->Reseed(a_Seed))
        {
            m_Generator = m_Build(a_Seed);
        }
        return *m_Generator;
    }

private:
    const GeneratorBuilder& m_Build;
    std::unique_ptr<cBiomeGen> m_Generator;
};

/** The sampled regions of one condition for the seed being checked, so that the evidence of a match
reuses what deciding it sampled. Discs of more than MaxColumns columns are sampled anew each time. */
class RegionCache
{
public:
    static constexpr std::size_t MaxColumns = 1u << 16;

    explicit RegionCache(const ConditionPlan& a_Plan)
    {
        std::size_t columns = 0;
        for (const DiscRegion& region : a_Plan.m_Regions)
        {
            m_Offsets.push_back(columns);
            columns += static_cast<std::size_t>(region.m_Grid.count());
        }
        if (columns <= MaxColumns)
        {
            m_Biomes.resize(columns);
            m_SampledFor.assign(a_Plan.m_Regions.size(), 0);
        }
        else
        {
            m_Biomes.resize(ColumnSampler::MaxGridColumns);
            m_Offsets.assign(a_Plan.m_Regions.size(), 0);
        }
    }

    /** Whether the biomes of region a_Index are held for check number a_Check. */
    bool holds(std::size_t a_Index, std::uint64_t a_Check) const
    {
        return !m_SampledFor.empty() && (m_SampledFor[a_Index] == a_Check);
    }

    /** The biomes of region a_Index for check number a_Check (from 1), sampled when not held yet. */
    const BiomeType* biomes(const ConditionPlan& a_Plan, std::size_t a_Index, std::uint64_t a_Check,
                            ColumnSampler& a_Sampler, std::uint64_t& a_Columns)
    {
        BiomeType* biomes = m_Biomes.data() + m_Offsets[a_Index];
        if (holds(a_Index, a_Check))
        {
            return biomes;
        }
        const ColumnGrid& grid = a_Plan.m_Regions[a_Index].m_Grid;
        a_Sampler.sampleGrid(grid, biomes);
        a_Columns += static_cast<std::uint64_t>(grid.count());
        if (!m_SampledFor.empty())
        {
            m_SampledFor[a_Index] = a_Check;
        }
        return biomes;
    }

private:
    std::vector<BiomeType> m_Biomes;
    std::vector<std::size_t> m_Offsets; ///< where each region's biomes start
    std::vector<std::uint64_t>
        m_SampledFor; ///< the check each region was last sampled for; empty without a cache
};

/** One thread's checks: its generator, sampler and sampled regions, and its order of the conditions. */
class SeedChecker
{
public:
    SeedChecker(const std::vector<ConditionPlan>& a_Plans, const GeneratorBuilder& a_Build)
        : m_Plans(a_Plans), m_Generator(a_Build), m_Stats(a_Plans.size())
    {
        // At first the cheapest conditions go first; what each shows then decides the order.
        for (std::size_t k = 0; k < a_Plans.size(); ++k)
        {
            m_Caches.emplace_back(a_Plans[k]);
            m_Order.push_back(k);
        }
        std::stable_sort(m_Order.begin(), m_Order.end(),
                         [&](std::size_t a_A, std::size_t a_B)
                         { return a_Plans[a_A].m_Columns < a_Plans[a_B].m_Columns; });
    }

    /** The evidence of every condition when all hold for the seed. */
    std::optional<SeedMatch> check(int a_Seed)
    {
        cBiomeGen& generator = m_Generator.forSeed(a_Seed);
        if (!m_Sampler)
        {
            m_Sampler = std::make_unique<GeneratorSampler>(generator);
        }
        m_Sampler->setGenerator(generator);
        if (++m_Checked % ReorderInterval == 0)
        {
            reorder();
        }
        for (const std::size_t index : m_Order)
        {
            Stats& stats = m_Stats[index];
            ++stats.m_Checks;
            if (!decide(index, stats.m_Columns))
            {
                ++stats.m_Failures;
                return std::nullopt;
            }
        }
        SeedMatch match{a_Seed, {}};
        for (std::size_t index = 0; index < m_Plans.size(); ++index)
        {
            match.m_Evidence.push_back(evidence(index));
        }
        return match;
    }

private:
    struct Stats
    {
        std::uint64_t m_Checks = 0;
        std::uint64_t m_Failures = 0;
        std::uint64_t m_Columns = 0;
    };

    /** The conditions most likely to fail per column sampled go first. */
    void reorder()
    {
        const auto score = [&](std::size_t a_Index)
        {
            const Stats& stats = m_Stats[a_Index];
            const double checks = static_cast<double>(stats.m_Checks);
            const double failureRate = (static_cast<double>(stats.m_Failures) + 1.0) / (checks + 2.0);
            const double cost = (static_cast<double>(stats.m_Columns) + 1.0) / (checks + 1.0);
            return failureRate / cost;
        };
        std::stable_sort(m_Order.begin(), m_Order.end(),
                         [&](std::size_t a_A, std::size_t a_B) { return score(a_A) > score(a_B); });
    }

    const BiomeType* sample(std::size_t a_Plan, std::size_t a_Region, std::uint64_t& a_Columns)
    {
        return m_Caches[a_Plan].biomes(m_Plans[a_Plan], a_Region, m_Checked, *m_Sampler, a_Columns);
    }

    /** Calls a_Visit(biome, x, z) for every column of region a_Region inside the disc, until it returns
     * false. */
    template <typename Visit>
    bool visitColumns(std::size_t a_Plan, std::size_t a_Region, std::uint64_t& a_Columns, Visit a_Visit)
    {
        const ConditionPlan& plan = m_Plans[a_Plan];
        const DiscRegion& region = plan.m_Regions[a_Region];
        const BiomeType* biomes = sample(a_Plan, a_Region, a_Columns);
        return visitGrid(plan, region.m_Grid, biomes, region.m_MaxDistanceSquared <= plan.m_RadiusSquared,
                         a_Visit);
    }

    /** visitColumns for at least the columns of region a_Region within sqrt(a_DistanceSquared) of the
     * disc's centre: a region not sampled for this check yet samples only the rectangle around these. */
    template <typename Visit>
    void visitWithin(std::size_t a_Plan, std::size_t a_Region, std::uint64_t a_DistanceSquared,
                     std::uint64_t& a_Columns, Visit a_Visit)
    {
        if (m_Caches[a_Plan].holds(a_Region, m_Checked))
        {
            visitColumns(a_Plan, a_Region, a_Columns, a_Visit);
            return;
        }
        const ConditionPlan& plan = m_Plans[a_Plan];
        ColumnGrid grid = plan.m_Regions[a_Region].m_Grid;
        if (!trimGridToDisc(grid, plan.m_Condition->m_X, plan.m_Condition->m_Z, a_DistanceSquared))
        {
            return;
        }
        m_Sampler->sampleGrid(grid, m_Scratch.data());
        a_Columns += static_cast<std::uint64_t>(grid.count());
        visitGrid(plan, grid, m_Scratch.data(), false, a_Visit);
    }

    /** Calls a_Visit(biome, x, z) for every column of a_Grid inside the disc (all of them when
     * a_Inside), until it returns false. */
    template <typename Visit>
    static bool visitGrid(const ConditionPlan& a_Plan, const ColumnGrid& a_Grid, const BiomeType* a_Biomes,
                          bool a_Inside, Visit a_Visit)
    {
        const SeedCondition& condition = *a_Plan.m_Condition;
        for (int j = 0; j < a_Grid.m_Height; ++j)
        {
            const std::int64_t z =
                static_cast<std::int64_t>(a_Grid.m_Z0) + static_cast<std::int64_t>(j) * a_Grid.m_Step;
            for (int i = 0; i < a_Grid.m_Width; ++i)
            {
                const std::int64_t x =
                    static_cast<std::int64_t>(a_Grid.m_X0) + static_cast<std::int64_t>(i) * a_Grid.m_Step;
                if (!a_Inside &&
                    (squaredDistance(x, z, condition.m_X, condition.m_Z) > a_Plan.m_RadiusSquared))
                {
                    continue;
                }
                if (!a_Visit(a_Biomes[i + j * a_Grid.m_Width], x, z))
                {
                    return false;
                }
            }
        }
        return true;
    }

    /** Whether the condition holds, sampling only until that is decided. */
    bool decide(std::size_t a_Plan, std::uint64_t& a_Columns)
    {
        const ConditionPlan& plan = m_Plans[a_Plan];
        const SeedCondition& condition = *plan.m_Condition;
        const BiomeSet& biomes = condition.m_Biomes;
        const std::size_t regions = plan.m_Regions.size();
        switch (condition.m_Kind)
        {
        case ConditionKind::At:
            return biomes.contains(sample(a_Plan, 0, a_Columns)[0]);
        case ConditionKind::Within:
        case ConditionKind::NoneWithin:
        {
            bool found = false;
            for (std::size_t k = 0; (k < regions) && !found; ++k)
            {
                found = !visitColumns(a_Plan, k, a_Columns,
                                      [&](BiomeType a_Biome, std::int64_t, std::int64_t)
                                      { return !biomes.contains(a_Biome); });
            }
            return found == (condition.m_Kind == ConditionKind::Within);
        }
        case ConditionKind::CoversAtLeast:
        case ConditionKind::CoversAtMost:
        {
            const bool atLeast = condition.m_Kind == ConditionKind::CoversAtLeast;
            std::uint64_t matching = 0;
            std::uint64_t remaining = plan.m_Columns;
            for (std::size_t k = 0; k < regions; ++k)
            {
                const bool decided =
                    atLeast ? (matching >= plan.m_Needed) || (matching + remaining < plan.m_Needed)
                            : (matching > plan.m_Allowed) || (matching + remaining <= plan.m_Allowed);
                if (decided)
                {
                    break;
                }
                visitColumns(a_Plan, k, a_Columns,
                             [&](BiomeType a_Biome, std::int64_t, std::int64_t)
                             {
                                 matching += biomes.contains(a_Biome) ? 1 : 0;
                                 --remaining;
                                 return true;
                             });
            }
            return atLeast ? (matching >= plan.m_Needed) : (matching <= plan.m_Allowed);
        }
        }
        return false;
    }

    /** The full evidence of a condition that holds: the nearest match, or the exact count. */
    ConditionEvidence evidence(std::size_t a_Plan)
    {
        const ConditionPlan& plan = m_Plans[a_Plan];
        const SeedCondition& condition = *plan.m_Condition;
        const std::size_t regions = plan.m_Regions.size();
        ConditionEvidence evidence;
        evidence.m_Columns = plan.m_Columns;
        std::uint64_t columns = 0;
        switch (condition.m_Kind)
        {
        case ConditionKind::At:
            evidence.m_Biome = sample(a_Plan, 0, columns)[0];
            evidence.m_X = condition.m_X;
            evidence.m_Z = condition.m_Z;
            evidence.m_Matching = 1;
            break;
        case ConditionKind::Within:
        {
            // Nearest first, ties to the smaller Z, then X; a region whose nearest column is farther
            // than the best so far cannot improve on it, and of one that can, only the columns as near
            // as the best can.
            std::optional<std::uint64_t> best;
            const auto nearer = [&](BiomeType a_Biome, std::int64_t a_X, std::int64_t a_Z)
            {
                if (!condition.m_Biomes.contains(a_Biome))
                {
                    return true;
                }
                const std::uint64_t distance = squaredDistance(a_X, a_Z, condition.m_X, condition.m_Z);
                const bool closer =
                    !best || (distance < *best) ||
                    ((distance == *best) &&
                     ((a_Z < evidence.m_Z) || ((a_Z == evidence.m_Z) && (a_X < evidence.m_X))));
                if (closer)
                {
                    best = distance;
                    evidence.m_Biome = a_Biome;
                    evidence.m_X = static_cast<int>(a_X);
                    evidence.m_Z = static_cast<int>(a_Z);
                    evidence.m_DistanceSquared = distance;
                }
                return true;
            };
            for (std::size_t k = 0; k < regions; ++k)
            {
                if (!best)
                {
                    visitColumns(a_Plan, k, columns, nearer);
                }
                else if (plan.m_Regions[k].m_MinDistanceSquared <= *best)
                {
                    visitWithin(a_Plan, k, *best, columns, nearer);
                }
                else
                {
                    break;
                }
            }
            evidence.m_Matching = 1;
            break;
        }
        case ConditionKind::NoneWithin:
        case ConditionKind::CoversAtLeast:
        case ConditionKind::CoversAtMost:
            for (std::size_t k = 0; k < regions; ++k)
            {
                visitColumns(a_Plan, k, columns,
                             [&](BiomeType a_Biome, std::int64_t, std::int64_t)
                             {
                                 evidence.m_Matching += condition.m_Biomes.contains(a_Biome) ? 1 : 0;
                                 return true;
                             });
            }
            break;
        }
        return evidence;
    }

    const std::vector<ConditionPlan>& m_Plans;
    SeedGenerator m_Generator;
    std::unique_ptr<GeneratorSampler> m_Sampler;
    std::vector<RegionCache> m_Caches; ///< per condition
    /** The biomes of the part of a region that the evidence alone needs; the caches do not keep them. */
    std::vector<BiomeType> m_Scratch = std::vector<BiomeType>(ColumnSampler::MaxGridColumns);
    std::vector<Stats> m_Stats;
    std::vector<std::size_t> m_Order;
    std::uint64_t m_Checked = 0;
};

/** The seed at position a_Position of the request's shard. */
int seedAt(const SeedScanRequest& a_Request, std::uint64_t a_Position)
{
    return static_cast<int>(static_cast<std::int64_t>(a_Request.m_FirstSeed) + a_Request.m_ShardIndex +
                            static_cast<std::int64_t>(a_Position) * a_Request.m_ShardCount);
}

bool overDeadline(const SeedScanControl& a_Control)
{
    return a_Control.m_Deadline && (std::chrono::steady_clock::now() >= *a_Control.m_Deadline);
}

bool cancelled(const SeedScanControl& a_Control)
{
    return ((a_Control.m_Cancel != nullptr) && a_Control.m_Cancel->load(std::memory_order_relaxed)) ||
           overDeadline(a_Control);
}

/** Runs the units of a scan on worker threads and hands their matches out in order on the calling thread. */
class OrderedScan
{
public:
    OrderedScan(const SeedScanRequest& a_Request, const std::vector<ConditionPlan>& a_Plans,
                const GeneratorBuilder& a_Build, std::uint64_t a_Seeds, std::size_t a_Threads,
                const SeedScanControl& a_Control)
        : m_Request(a_Request), m_Plans(a_Plans), m_Build(a_Build), m_Seeds(a_Seeds),
          m_Units((a_Seeds + UnitSeeds - 1) / UnitSeeds), m_Threads(std::max<std::size_t>(1, a_Threads)),
          m_Control(a_Control)
    {
    }

    SeedScanOutcome run(const std::function<void(const SeedMatch&)>& a_OnMatch)
    {
        std::vector<std::thread> threads;
        for (std::size_t k = 0; k < m_Threads; ++k)
        {
            try
            {
                threads.emplace_back([this] { work(); });
            }
            catch (const std::system_error&)
            {
                break; // the threads already running share all units
            }
        }
        SeedScanOutcome outcome;
        if (threads.empty())
        {
            threads.emplace_back([this] { work(); }); // at least one; throws if none can start
        }
        auto lastProgress = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> guard(m_Lock);
        while (!m_Stop)
        {
            m_Emittable.wait_for(guard, ProgressInterval);
            while (!m_Stop && (m_Finished.count(m_NextToEmit) != 0))
            {
                std::vector<SeedMatch> matches = std::move(m_Finished[m_NextToEmit]);
                m_Finished.erase(m_NextToEmit);
                guard.unlock();
                for (const SeedMatch& match : matches)
                {
                    if (outcome.m_Matches < m_Request.m_Limit)
                    {
                        a_OnMatch(match);
                        ++outcome.m_Matches;
                        outcome.m_SeedsChecked = positionOf(match.m_Seed) + 1;
                    }
                }
                guard.lock();
                ++m_NextToEmit;
                if (outcome.m_Matches >= m_Request.m_Limit)
                {
                    outcome.m_LimitReached = true;
                    outcome.m_Complete = true;
                    m_Stop = true;
                }
                else
                {
                    outcome.m_SeedsChecked = std::min(m_Seeds, m_NextToEmit * UnitSeeds);
                }
                m_WindowMoved.notify_all();
            }
            if (m_NextToEmit == m_Units)
            {
                outcome.m_Complete = true;
                m_Stop = true;
            }
            if (cancelled(m_Control))
            {
                m_Stop = true;
            }
            const auto now = std::chrono::steady_clock::now();
            if (m_Control.m_Progress && (now - lastProgress >= ProgressInterval))
            {
                lastProgress = now;
                const SeedScanProgress progress{m_SeedsDone, m_Seeds, outcome.m_Matches};
                guard.unlock();
                m_Control.m_Progress(progress);
                guard.lock();
            }
        }
        m_WindowMoved.notify_all();
        guard.unlock();
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        if (m_Control.m_Progress)
        {
            m_Control.m_Progress({outcome.m_SeedsChecked, m_Seeds, outcome.m_Matches});
        }
        return outcome;
    }

private:
    std::uint64_t positionOf(int a_Seed) const
    {
        return static_cast<std::uint64_t>(
            (static_cast<std::int64_t>(a_Seed) - m_Request.m_FirstSeed - m_Request.m_ShardIndex) /
            m_Request.m_ShardCount);
    }

    void work()
    {
        SeedChecker checker(m_Plans, m_Build);
        const std::uint64_t window = UnitsAheadPerThread * m_Threads;
        for (;;)
        {
            std::uint64_t unit = 0;
            {
                std::unique_lock<std::mutex> guard(m_Lock);
                m_WindowMoved.wait(
                    guard, [&]
                    { return m_Stop || (m_NextUnit >= m_Units) || (m_NextUnit < m_NextToEmit + window); });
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
                if (m_Stop.load(std::memory_order_relaxed))
                {
                    return;
                }
                std::optional<SeedMatch> match = checker.check(seedAt(m_Request, position));
                if (match)
                {
                    matches.push_back(std::move(*match));
                }
            }
            std::lock_guard<std::mutex> guard(m_Lock);
            m_SeedsDone += end - unit * UnitSeeds;
            m_Finished.emplace(unit, std::move(matches));
            if (unit == m_NextToEmit)
            {
                m_Emittable.notify_one(); // later units wait for this one to be handed out
            }
        }
    }

    const SeedScanRequest& m_Request;
    const std::vector<ConditionPlan>& m_Plans;
    const GeneratorBuilder& m_Build;
    const std::uint64_t m_Seeds;
    const std::uint64_t m_Units;
    const std::size_t m_Threads;
    const SeedScanControl& m_Control;

    std::mutex m_Lock;
    std::condition_variable m_Emittable;                        ///< the next unit to hand out has finished
    std::condition_variable m_WindowMoved;                      ///< units were handed out, or the scan stops
    std::map<std::uint64_t, std::vector<SeedMatch>> m_Finished; ///< finished units not handed out yet
    std::uint64_t m_NextUnit = 0;
    std::uint64_t m_NextToEmit = 0;
    std::uint64_t m_SeedsDone = 0;
    std::atomic<bool> m_Stop{false};
};

} // namespace

int seedRegionSide(int a_Step)
{
    // About 128 blocks a side: the grid form shares more between the columns of larger grids, and a
    // condition decided by a near column still samples little beyond it.
    return std::max(1, std::min(64, 128 / std::max(1, a_Step)));
}

bool ConditionEvidence::operator==(const ConditionEvidence& a_Other) const
{
    return (m_Biome == a_Other.m_Biome) && (m_X == a_Other.m_X) && (m_Z == a_Other.m_Z) &&
           (m_DistanceSquared == a_Other.m_DistanceSquared) && (m_Matching == a_Other.m_Matching) &&
           (m_Columns == a_Other.m_Columns);
}

std::uint64_t SeedScanRequest::shardSeedCount() const
{
    const std::int64_t first = static_cast<std::int64_t>(m_FirstSeed) + m_ShardIndex;
    if ((m_ShardCount < 1) || (first > m_LastSeed))
    {
        return 0;
    }
    return static_cast<std::uint64_t>((m_LastSeed - first) / m_ShardCount) + 1;
}

std::string SeedScanRequest::validate() const
{
    if (m_Conditions.empty())
    {
        return "no condition given";
    }
    if (m_FirstSeed > m_LastSeed)
    {
        return "the seed range " + std::to_string(m_FirstSeed) + ":" + std::to_string(m_LastSeed) +
               " is empty: its first seed is greater than its last";
    }
    if (m_Step < 1)
    {
        return "the step must be at least 1";
    }
    if (m_Limit < 1)
    {
        return "the limit must be at least 1";
    }
    if ((m_ShardCount < 1) || (m_ShardIndex < 0) || (m_ShardIndex >= m_ShardCount))
    {
        return "shard " + std::to_string(m_ShardIndex) + "/" + std::to_string(m_ShardCount) +
               ": the count must be at least 1 and the index 0 to count - 1";
    }
    for (const SeedCondition& condition : m_Conditions)
    {
        if (!condition.usesDisc())
        {
            continue;
        }
        const std::string prefix = "condition \"" + condition.m_Text + "\": ";
        const SearchDisc disc{condition.m_X, condition.m_Z, condition.m_Radius, m_Step};
        if (!disc.fitsIntRange())
        {
            return prefix + "a radius of " + std::to_string(condition.m_Radius) + " around " +
                   std::to_string(condition.m_X) + "," + std::to_string(condition.m_Z) +
                   " leaves the int range of block coordinates";
        }
        const std::uint64_t side =
            static_cast<std::uint64_t>(seedRegionSide(m_Step)) * static_cast<std::uint64_t>(m_Step);
        const std::uint64_t regionsAcross = 2 * static_cast<std::uint64_t>(condition.m_Radius) / side + 2;
        if (regionsAcross * regionsAcross > MaxRegionsPerCondition)
        {
            return prefix + "the disc holds too many columns at step " + std::to_string(m_Step) +
                   "; use a larger step or a smaller radius";
        }
        if (disc.columnCount() == 0)
        {
            return prefix + "can never be decided: no column at multiples of " + std::to_string(m_Step) +
                   " lies within " + std::to_string(condition.m_Radius) + " blocks of " +
                   std::to_string(condition.m_X) + "," + std::to_string(condition.m_Z);
        }
    }
    return {};
}

SeedScanOutcome scanSeeds(const SeedScanRequest& a_Request, const GeneratorBuilder& a_Build,
                          bool a_SeedIndependent, std::size_t a_Threads,
                          const std::function<void(const SeedMatch&)>& a_OnMatch,
                          const SeedScanControl& a_Control)
{
    if (!a_Request.validate().empty())
    {
        return {}; // nothing that leaves the int range or can never be decided is ever scanned
    }
    std::vector<ConditionPlan> plans;
    plans.reserve(a_Request.m_Conditions.size());
    for (const SeedCondition& condition : a_Request.m_Conditions)
    {
        plans.emplace_back(condition, a_Request.m_Step);
    }
    const std::uint64_t seeds = std::min(a_Request.shardSeedCount(), a_Control.m_MaxSeeds);
    if (!a_SeedIndependent)
    {
        SeedScanOutcome outcome =
            OrderedScan(a_Request, plans, a_Build, seeds, a_Threads, a_Control).run(a_OnMatch);
        outcome.m_Complete =
            outcome.m_Complete && (outcome.m_LimitReached || (seeds == a_Request.shardSeedCount()));
        return outcome;
    }

    // Every seed gives the same world: one check answers for all.
    SeedScanOutcome outcome;
    if (seeds == 0)
    {
        outcome.m_Complete = true;
        return outcome;
    }
    SeedChecker checker(plans, a_Build);
    const std::optional<SeedMatch> match = checker.check(seedAt(a_Request, 0));
    std::uint64_t position = 0;
    for (; match && (position < seeds) && (outcome.m_Matches < a_Request.m_Limit); ++position)
    {
        if ((position % UnitSeeds == 0) && cancelled(a_Control))
        {
            break;
        }
        a_OnMatch({seedAt(a_Request, position), match->m_Evidence});
        ++outcome.m_Matches;
    }
    outcome.m_SeedsChecked = match ? position : seeds;
    outcome.m_LimitReached = outcome.m_Matches >= a_Request.m_Limit;
    outcome.m_Complete = outcome.m_LimitReached || (outcome.m_SeedsChecked == a_Request.shardSeedCount());
    if (a_Control.m_Progress)
    {
        a_Control.m_Progress({outcome.m_SeedsChecked, seeds, outcome.m_Matches});
    }
    return outcome;
}

} // namespace search
