#pragma once

#include "search/ColumnSampler.h"
#include "search/ConditionPlan.h"
#include "search/GeneratorSampler.h"
#include "search/RegionCache.h"
#include "search/SeedGenerator.h"
#include "search/SeedScan.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace search
{

/** One thread's checks: its generator, sampler and sampled regions, and its order of the conditions. */
class SeedChecker
{
public:
    SeedChecker(const std::vector<ConditionPlan>& a_Plans, const GeneratorBuilder& a_Build);

    /** The evidence of every condition when all hold for the seed. */
    std::optional<SeedMatch> check(int a_Seed);

private:
    struct Stats
    {
        std::uint64_t m_Checks = 0;
        std::uint64_t m_Failures = 0;
        std::uint64_t m_Columns = 0;
    };

    /** The conditions most likely to fail per column sampled go first. */
    void reorder();

    const BiomeType* sample(std::size_t a_Plan, std::size_t a_Region, std::uint64_t& a_Columns);

    /** Calls a_Visit(biome, x, z) for every column of region a_Region inside the disc, until it returns
     * false. */
    template <typename Visit>
    bool visitColumns(std::size_t a_Plan, std::size_t a_Region, std::uint64_t& a_Columns, Visit a_Visit);

    /** visitColumns for at least the columns of region a_Region within sqrt(a_DistanceSquared) of the
     * disc's centre: a region not sampled for this check yet samples only the rectangle around these. */
    template <typename Visit>
    void visitWithin(std::size_t a_Plan, std::size_t a_Region, std::uint64_t a_DistanceSquared,
                     std::uint64_t& a_Columns, Visit a_Visit);

    /** Calls a_Visit(biome, x, z) for every column of a_Grid inside the disc (all of them when
     * a_Inside), until it returns false. */
    template <typename Visit>
    static bool visitGrid(const ConditionPlan& a_Plan, const ColumnGrid& a_Grid, const BiomeType* a_Biomes,
                          bool a_Inside, Visit a_Visit);

    /** Whether the condition holds, sampling only until that is decided. */
    bool decide(std::size_t a_Plan, std::uint64_t& a_Columns);

    /** The full evidence of a condition that holds: the nearest match, or the exact count. */
    ConditionEvidence evidence(std::size_t a_Plan);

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

} // namespace search
