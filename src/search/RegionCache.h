#pragma once

#include "search/ColumnSampler.h"
#include "search/ConditionPlan.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace search
{

/** The sampled regions of one condition for the seed being checked, so that the evidence of a match
reuses what deciding it sampled. Discs of more than MaxColumns columns are sampled anew each time. */
class RegionCache
{
public:
    static constexpr std::size_t MaxColumns = 1u << 16;

    explicit RegionCache(const ConditionPlan& a_Plan);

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

} // namespace search
