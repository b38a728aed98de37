#pragma once

// The nearest block columns of a biome: exact, searched outwards until nothing unchecked can be closer.

#include "generating/BiomeDef.h"
#include "search/BiomeSet.h"
#include "support/JobControl.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace search
{

class ColumnSampler;

/** What to find: the columns of some biomes nearest to a block. */
struct FindRequest
{
    static constexpr int MaxCount = 10000;

    BiomeSet m_Biomes;
    int m_FromX = 0;
    int m_FromZ = 0;
    int m_Count = 1; ///< how many results, each at least m_MinGap from the earlier ones
    int m_MinGap = 256;
    int m_MaxRadius = 100000; ///< no result lies farther from the start
    int m_Step = 1;           ///< only columns at multiples of the step along X and Z are candidates

    /** Why the request cannot be searched, or empty when it can. */
    std::string validate() const;
};

/** One result. */
struct FoundColumn
{
    int m_X;
    int m_Z;
    BiomeType m_Biome;
    std::uint64_t m_DistanceSquared;

    bool operator==(const FoundColumn& a_Other) const
    {
        return (m_X == a_Other.m_X) && (m_Z == a_Other.m_Z) && (m_Biome == a_Other.m_Biome) &&
               (m_DistanceSquared == a_Other.m_DistanceSquared);
    }
};

/** A limit on one search; a search that reaches it stops and says it is incomplete. */
struct SearchBudget
{
    std::uint64_t m_MaxColumns = UINT64_MAX; ///< the most columns to sample
};

struct FindOutcome
{
    std::vector<FoundColumn> m_Found; ///< nearest first
    bool m_Complete = true;           ///< false when the budget stopped the search early
    std::uint64_t m_ColumnsSampled = 0;
    /** The biomes looked for, when the generator can make none of them and nothing was searched. */
    BiomeSet m_CannotOccur;
};

/**
 * Finds, for a valid request, up to m_Count columns in order of distance from the start (ties to the
 * smaller Z, then the smaller X): each the nearest candidate of the biomes that lies at least
 * m_MinGap from every earlier result. The search runs on one thread per sampler; the results are
 * the same for every number of them. a_Job hears a few times a second, on the calling thread, the
 * radius within which every candidate is checked or being checked, of m_MaxRadius; once it asks to
 * stop (a request or a deadline), no region starts. A search that stops early, or reaches a_Budget,
 * says it is incomplete. A request that does not validate() finds nothing and is incomplete.
 */
FindOutcome findNearest(const FindRequest& a_Request, const std::vector<ColumnSampler*>& a_Samplers,
                        const JobControl& a_Job = {}, const SearchBudget& a_Budget = {});

/** The side, in candidates, of the regions that the search samples at once for the given step. */
int findRegionSide(int a_Step);

} // namespace search
