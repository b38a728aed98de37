#include "search/SeedChecker.h"

#include "generating/BiomeGen.h"
#include "search/SearchMath.h"

#include <algorithm>

namespace search
{

namespace
{

/** How often a worker reorders its conditions by what they have shown so far. */
constexpr std::uint64_t ReorderInterval = 32;

} // namespace

SeedChecker::SeedChecker(const std::vector<ConditionPlan>& a_Plans, const GeneratorBuilder& a_Build)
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

std::optional<SeedMatch> SeedChecker::check(int a_Seed)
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

void SeedChecker::reorder()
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

const BiomeType* SeedChecker::sample(std::size_t a_Plan, std::size_t a_Region, std::uint64_t& a_Columns)
{
    return m_Caches[a_Plan].biomes(m_Plans[a_Plan], a_Region, m_Checked, *m_Sampler, a_Columns);
}

template <typename Visit>
bool SeedChecker::visitColumns(std::size_t a_Plan, std::size_t a_Region, std::uint64_t& a_Columns,
                               Visit a_Visit)
{
    const ConditionPlan& plan = m_Plans[a_Plan];
    const DiscRegion& region = plan.m_Regions[a_Region];
    const BiomeType* biomes = sample(a_Plan, a_Region, a_Columns);
    return visitGrid(plan, region.m_Grid, biomes, region.m_MaxDistanceSquared <= plan.m_RadiusSquared,
                     a_Visit);
}

template <typename Visit>
void SeedChecker::visitWithin(std::size_t a_Plan, std::size_t a_Region, std::uint64_t a_DistanceSquared,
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

template <typename Visit>
bool SeedChecker::visitGrid(const ConditionPlan& a_Plan, const ColumnGrid& a_Grid, const BiomeType* a_Biomes,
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
            if (!a_Inside && (squaredDistance(x, z, condition.m_X, condition.m_Z) > a_Plan.m_RadiusSquared))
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

bool SeedChecker::decide(std::size_t a_Plan, std::uint64_t& a_Columns)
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

ConditionEvidence SeedChecker::evidence(std::size_t a_Plan)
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
            const bool closer = !best || (distance < *best) ||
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

} // namespace search
