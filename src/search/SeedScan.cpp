/*
 * Checks the seeds of one shard against a set of conditions and reports matches through a
 * callback. Seeds are addressed by their position in the shard: shardSeedCount() bounds the
 * positions, seedAt() maps one to its seed and positionOf() maps back, for a range and a list
 * alike. scanSeeds() runs validate() first, since the position arithmetic relies on the shard
 * values it admits, then builds one plan per condition. It hands seed-dependent worlds to
 * OrderedScan and answers the others from a single check.
 */
#include "search/SeedScan.h"

#include "search/ConditionPlan.h"
#include "search/DiscRegions.h"
#include "search/OrderedScan.h"
#include "search/SeedChecker.h"

#include <algorithm>

namespace search
{

// Step 8 gives 16 candidates a side, which is 128 blocks; step 1 is capped at 64, and steps above
// 128 get 1, as the quotient is 0.
int seedRegionSide(int a_Step)
{
    // About 128 blocks a side: the grid form shares more between the columns of larger grids, and a
    // condition decided by a near column still samples little beyond it.
    return std::max(1, std::min(64, 128 / std::max(1, a_Step)));
}

bool ConditionEvidence::operator==(const ConditionEvidence& a_Other) const
{
    return (m_Term == a_Other.m_Term) && (m_Holds == a_Other.m_Holds) && (m_Biome == a_Other.m_Biome) &&
           (m_X == a_Other.m_X) && (m_Z == a_Other.m_Z) && (m_DistanceSquared == a_Other.m_DistanceSquared) &&
           (m_Matching == a_Other.m_Matching) && (m_Columns == a_Other.m_Columns);
}

ConditionExpression SeedScanRequest::expression() const
{
    return m_Expression.empty() ? ConditionExpression::allOf(m_Conditions.size()) : m_Expression;
}

std::uint64_t SeedScanRequest::shardSeedCount() const
{
    if (m_SeedList)
    {
        const std::uint64_t listed = m_SeedList->size();
        const std::uint64_t index = static_cast<std::uint64_t>(std::max(0, m_ShardIndex));
        // The shard holds positions index, index + m_ShardCount and so on: 10 listed seeds with
        // index 1 of 3 give (10 - 1 - 1) / 3 + 1 = 3, for positions 1, 4 and 7. The index is
        // compared with the list size first because the unsigned subtraction would wrap.
        return ((m_ShardCount < 1) || (index >= listed))
                   ? 0
                   : (listed - index - 1) / static_cast<std::uint64_t>(m_ShardCount) + 1;
    }
    // Widened to 64 bits, as the span from the lowest to the highest int does not fit in an int.
    const std::int64_t first = static_cast<std::int64_t>(m_FirstSeed) + m_ShardIndex;
    if ((m_ShardCount < 1) || (first > m_LastSeed))
    {
        return 0;
    }
    return static_cast<std::uint64_t>((m_LastSeed - first) / m_ShardCount) + 1;
}

int SeedScanRequest::seedAt(std::uint64_t a_Position) const
{
    if (m_SeedList)
    {
        return (*m_SeedList)[static_cast<std::uint64_t>(m_ShardIndex) +
                             a_Position * static_cast<std::uint64_t>(m_ShardCount)];
    }
    return static_cast<int>(static_cast<std::int64_t>(m_FirstSeed) + m_ShardIndex +
                            static_cast<std::int64_t>(a_Position) * m_ShardCount);
}

// Inverse of seedAt() for seeds that belong to this shard; others are not detected. In the list 5,
// 8, 12, 20, 31 with shard index 1 of 2, seed 20 has index 3 and so position (3 - 1) / 2 = 1.
std::uint64_t SeedScanRequest::positionOf(int a_Seed) const
{
    if (m_SeedList)
    {
        const auto index =
            std::lower_bound(m_SeedList->begin(), m_SeedList->end(), a_Seed) - m_SeedList->begin();
        return static_cast<std::uint64_t>(index - m_ShardIndex) / static_cast<std::uint64_t>(m_ShardCount);
    }
    return static_cast<std::uint64_t>((static_cast<std::int64_t>(a_Seed) - m_FirstSeed - m_ShardIndex) /
                                      m_ShardCount);
}

std::string SeedScanRequest::validate() const
{
    if (m_Conditions.empty())
    {
        return "no condition given";
    }
    if (!m_SeedList && (m_FirstSeed > m_LastSeed))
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
        // An upper bound across the disc, with 2 added for partly covered edges: radius 1000 at
        // step 8 gives 2000 / 128 + 2 = 17, so 289 regions.
        const std::uint64_t regionsAcross = 2 * static_cast<std::uint64_t>(condition.m_Radius) / side + 2;
        if (regionsAcross * regionsAcross > MaxRegionsPerCondition)
        {
            return prefix + "the disc holds too many columns at step " + std::to_string(m_Step) +
                   "; use a larger step or a smaller radius";
        }
        const std::uint64_t across =
            2 * static_cast<std::uint64_t>(condition.m_Radius) / static_cast<std::uint64_t>(m_Step) + 1;
        if ((condition.m_Kind == ConditionKind::Patch) && (across * across > MaxPatchColumns))
        {
            return prefix + "a patch's disc holds too many columns at step " + std::to_string(m_Step) +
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
                          const std::function<void(const SeedMatch&)>& a_OnMatch, const JobControl& a_Job,
                          const SeedScanBudget& a_Budget)
{
    // The reason is dropped here and the default outcome has m_Complete false, so a caller who
    // wants the message calls validate() itself.
    if (!a_Request.validate().empty())
    {
        a_Job.finished();
        return {}; // nothing that leaves the int range or can never be decided is ever scanned
    }
    std::vector<ConditionPlan> plans;
    plans.reserve(a_Request.m_Conditions.size());
    for (const SeedCondition& condition : a_Request.m_Conditions)
    {
        plans.emplace_back(condition, a_Request.m_Step);
    }
    const ConditionExpression expression = a_Request.expression();
    const std::uint64_t seeds = std::min(a_Request.shardSeedCount(), a_Budget.m_MaxSeeds);
    if (!a_SeedIndependent)
    {
        SeedScanOutcome outcome =
            OrderedScan(a_Request, plans, expression, a_Build, seeds, a_Threads, a_Job).run(a_OnMatch);
        // A budget smaller than the shard leaves the scan incomplete even when all budgeted seeds
        // were checked, unless the match limit was reached.
        outcome.m_Complete =
            outcome.m_Complete && (outcome.m_LimitReached || (seeds == a_Request.shardSeedCount()));
        a_Job.finished();
        return outcome;
    }

    // Every seed gives the same world: one check answers for all.
    SeedScanOutcome outcome;
    if (seeds == 0)
    {
        outcome.m_Complete = true;
        a_Job.finished();
        return outcome;
    }
    SeedChecker checker(plans, expression, a_Build);
    const std::optional<SeedMatch> match = checker.check(a_Request.seedAt(0));
    std::uint64_t position = 0;
    // The one result is repeated for each seed with the same evidence, until the seeds or the
    // limit run out. A stop request is polled only at multiples of UnitSeeds, position 0 included.
    for (; match && (position < seeds) && (outcome.m_Matches < a_Request.m_Limit); ++position)
    {
        if ((position % OrderedScan::UnitSeeds == 0) && a_Job.stopRequested())
        {
            break;
        }
        a_OnMatch({a_Request.seedAt(position), match->m_Evidence});
        ++outcome.m_Matches;
    }
    // Without a match the loop never runs, yet the single check settles all seeds. With a match,
    // position is the number of seeds reported: a limit of 3 leaves it at 3.
    outcome.m_SeedsChecked = match ? position : seeds;
    outcome.m_LimitReached = outcome.m_Matches >= a_Request.m_Limit;
    outcome.m_Complete = outcome.m_LimitReached || (outcome.m_SeedsChecked == a_Request.shardSeedCount());
    a_Job.counted(outcome.m_SeedsChecked, seeds, outcome.m_Matches);
    a_Job.finished();
    return outcome;
}

} // namespace search
