/*
 * Lays out the buffer for a condition's sampled biomes: a range per region up to MaxColumns
 * columns, one shared range beyond.
 */
#include "search/RegionCache.h"

namespace search
{

RegionCache::RegionCache(const ConditionPlan& a_Plan)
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
        // Check numbers start at 1, so 0 marks a region as not sampled yet.
        m_SampledFor.assign(a_Plan.m_Regions.size(), 0);
    }
    else
    {
        // With m_SampledFor left empty holds() stays false, and the regions overwrite one another
        // from offset 0.
        m_Biomes.resize(ColumnSampler::MaxGridColumns);
        m_Offsets.assign(a_Plan.m_Regions.size(), 0);
    }
}

} // namespace search
