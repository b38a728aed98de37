#pragma once

// Seeds that meet conditions: every seed of a range (or of one shard of it) is checked against all
// conditions, on several threads, and the matches come out in ascending order with their evidence.

#include "search/ConditionExpression.h"
#include "search/SeedConditions.h"
#include "support/JobControl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class cBiomeGen;

namespace search
{

struct SeedScanRequest
{
    /** A disc of a condition may hold at most this many regions of sampled columns. */
    static constexpr std::uint64_t MaxRegionsPerCondition = 1u << 20;

    /** A patch's disc may hold at most this many candidate columns around it. */
    static constexpr std::uint64_t MaxPatchColumns = 1u << 24;

    std::vector<SeedCondition> m_Conditions;
    ConditionExpression m_Expression; ///< how the conditions combine; when empty, all must hold
    int m_FirstSeed = 0;
    int m_LastSeed = 0; ///< included
    /** When given, the seeds to check in place of the range: ascending, each once. */
    std::optional<std::vector<int>> m_SeedList;
    int m_Step = 8;                     ///< the discs' columns are the multiples of the step
    std::uint64_t m_Limit = UINT64_MAX; ///< stop after this many matches, the smallest seeds
    int m_ShardIndex =
        0; ///< check only the seeds at positions m_ShardIndex, + m_ShardCount, ... of the range or list
    int m_ShardCount = 1;

    /** Why the scan cannot run, or empty. Conditions that can never hold are refused here. */
    std::string validate() const;

    /** The expression, or all conditions required when it is empty. */
    ConditionExpression expression() const;

    /** How many seeds the shard holds. */
    std::uint64_t shardSeedCount() const;

    /** The seed at position a_Position of the shard, and the position of a seed of the shard. */
    int seedAt(std::uint64_t a_Position) const;
    std::uint64_t positionOf(int a_Seed) const;
};

/** What shows that a condition holds for a seed. */
struct ConditionEvidence
{
    BiomeType m_Biome = NoBiome; ///< "within", "at", "patch": the biome found
    int m_X = 0;                 ///< "within", "at", "patch": its block
    int m_Z = 0;
    std::uint64_t m_DistanceSquared = 0; ///< "within": from the disc's centre (the nearest match)
    std::uint64_t m_Matching = 0;        ///< the disc kinds: sampled columns of the biomes, of the largest
                                         ///< patch, or the count of distinct biomes ...
    std::uint64_t m_Columns = 0;         ///< ... of this many in the disc
    std::size_t m_Term = 0;              ///< the index of the condition in the request
    bool m_Holds = true;                 ///< whether the condition holds (an expression may need it not to)

    bool operator==(const ConditionEvidence& a_Other) const;
};

struct SeedMatch
{
    int m_Seed;
    /** The conditions that decided the match, in the request's order: all of them when all must hold. */
    std::vector<ConditionEvidence> m_Evidence;

    bool operator==(const SeedMatch& a_Other) const
    {
        return (m_Seed == a_Other.m_Seed) && (m_Evidence == a_Other.m_Evidence);
    }
};

/** A limit on a scan, which then stops and says it is incomplete. */
struct SeedScanBudget
{
    std::uint64_t m_MaxSeeds = UINT64_MAX; ///< check at most this many seeds
};

struct SeedScanOutcome
{
    std::uint64_t m_SeedsChecked = 0; ///< the seeds before the stop, all checked
    std::uint64_t m_Matches = 0;
    bool m_Complete = false; ///< every seed of the shard was checked, or the limit was reached
    bool m_LimitReached = false;
};

/** Builds the generator of the world's settings for a seed; called from several threads at once. */
using GeneratorBuilder = std::function<std::unique_ptr<cBiomeGen>(int a_Seed)>;

/**
 * Scans the seeds of a valid request on a_Threads threads, each of which builds its generator once
 * and re-seeds it where the generator allows. a_OnMatch is called on the calling thread for every
 * match in ascending seed order; the matches and their evidence are the same for every thread count.
 * With a_SeedIndependent the world looks the same for every seed, so one seed is checked for all.
 * a_Job hears a few times a second, on the calling thread, the seeds checked of those to check and
 * the matches (counted()); once it asks to stop (a request or a deadline), the scan ends early.
 */
SeedScanOutcome scanSeeds(const SeedScanRequest& a_Request, const GeneratorBuilder& a_Build,
                          bool a_SeedIndependent, std::size_t a_Threads,
                          const std::function<void(const SeedMatch&)>& a_OnMatch,
                          const JobControl& a_Job = {}, const SeedScanBudget& a_Budget = {});

/** The side, in candidates, of the regions a seed condition samples at once for the given step. */
int seedRegionSide(int a_Step);

} // namespace search
